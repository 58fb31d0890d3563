#pragma once

// What a screen reader must read for the controls of each dialog, right after the dialog opens. The Qt tests read
// it through QAccessible, the Win32 tests under wine through AccessibleObjectFromWindow; no toolkit here.
#include "res/resource.h"

namespace accessible_cases {

struct NameCase {
    int dialogId;
    int controlId;
    const char* name;
    const char* description;  // nullptr: none
};

inline constexpr NameCase kNameCases[] = {
    // Edits by their labels.
    {res::IDD_MAIN, res::IDC_SAMPLES, "2. 표본 개수", nullptr},
    {res::IDD_MAIN, res::IDC_LEVEL, "3. 아이템 레벨 제한", nullptr},
    {res::IDD_MAIN, res::IDC_STARCATCH, "4. 스타캐치 확률(%p)", nullptr},
    {res::IDD_MAIN, res::IDC_START_STAR, "5. 시작 강화 수치", nullptr},
    {res::IDD_MAIN, res::IDC_TARGET_STAR, "6. 목표 강화 수치", nullptr},
    // Push buttons by their captions.
    {res::IDD_MAIN, res::IDC_START, "강화 시작", nullptr},
    {res::IDD_MAIN, res::IDC_COST_TABLE, "강화 비용 표", nullptr},
    {res::IDD_MAIN, res::IDC_ABOUT, "프로그램 정보", nullptr},
    {res::IDD_MAIN, res::IDC_SPREAD, "분포 보기", nullptr},
    // Radio buttons by their group's label and their captions: the three "미적용" differ.
    {res::IDD_MAIN, res::IDC_KIND_NORMAL, "1. 아이템 종류: 일반템", nullptr},
    {res::IDD_MAIN, res::IDC_KIND_SUPERIOR, "1. 아이템 종류: 타일런트", nullptr},
    {res::IDD_MAIN, res::IDC_EVENT_SALE30, "7. 이벤트 종류: 비용 30% 세일", nullptr},
    {res::IDD_MAIN, res::IDC_EVENT_100, "7. 이벤트 종류: 100% 이벤(5, 10, 15)", nullptr},
    {res::IDD_MAIN, res::IDC_EVENT_NONE, "7. 이벤트 종류: 미적용", nullptr},
    {res::IDD_MAIN, res::IDC_GUARD_12, "8. 파괴 방지: 12성~17성", nullptr},
    {res::IDD_MAIN, res::IDC_GUARD_15, "8. 파괴 방지: 15성~17성", nullptr},
    {res::IDD_MAIN, res::IDC_GUARD_NONE, "8. 파괴 방지: 미적용", nullptr},
    {res::IDD_MAIN, res::IDC_MVP_DIAMOND, "9. mvp 등급: 다이아", nullptr},
    {res::IDD_MAIN, res::IDC_MVP_GOLD, "9. mvp 등급: 골드", nullptr},
    {res::IDD_MAIN, res::IDC_MVP_SILVER, "9. mvp 등급: 실버", nullptr},
    {res::IDD_MAIN, res::IDC_MVP_BRONZE, "9. mvp 등급: 브론즈", nullptr},
    {res::IDD_MAIN, res::IDC_PCROOM_ON, "10. PC방 할인: 적용", nullptr},
    {res::IDD_MAIN, res::IDC_PCROOM_OFF, "10. PC방 할인: 미적용", nullptr},
    // Results by their labels, their values as descriptions; the progress line as it reads; the gauge as a count.
    {res::IDD_MAIN, res::IDC_MESO_MEAN, "11-1. 소비 메소(평균)", "0 메소"},
    {res::IDD_MAIN, res::IDC_MESO_STDDEV, "11-2. 소비 메소(표준편차)", "0 메소"},
    {res::IDD_MAIN, res::IDC_CHANCE_MEAN, "11-3. 찬스 타임(평균)", "0 회"},
    {res::IDD_MAIN, res::IDC_FAIL_MEAN, "11-4. 실패 횟수(평균)", "0 회"},
    {res::IDD_MAIN, res::IDC_DESTROY_MEAN, "11-5. 파괴 횟수(평균)", "0 회"},
    {res::IDD_MAIN, res::IDC_PROGRESS, "강화 0회, 표본 0번째", nullptr},
    {res::IDD_MAIN, res::IDC_GAUGE, "0성 / 25성", nullptr},
    // The spread dialog as its template opens it, with no run's figures yet.
    {res::IDD_SPREAD, res::IDC_SPREAD_CHART, "소비 메소 분포", nullptr},
    {res::IDD_SPREAD, res::IDC_SPREAD_MEAN, "소비 메소(평균)", nullptr},
    {res::IDD_SPREAD, res::IDC_SPREAD_P99, "소비 메소(상위 1% 경계)", nullptr},
    {res::IDD_SPREAD, res::IDC_SPREAD_DESTROY3, "파괴 3회 이상으로 완료한 표본", nullptr},
    {res::IDD_SPREAD, res::IDC_SPREAD_INTERVAL, "소비 메소(평균의 95% 신뢰구간)", nullptr},
    {res::IDD_SPREAD, res::IDC_BUDGET, "예산(메소)", nullptr},
    {res::IDD_SPREAD, res::IDC_BUDGET_APPLY, "계산", nullptr},
    {res::IDD_SPREAD, res::IDC_BUDGET_SHARE, "예산 안에 목표에 닿은 표본", nullptr},
    {res::IDD_SPREAD, res::IDC_SAVE_CSV, "CSV로 저장", nullptr},
    {res::IDD_SPREAD, res::IDCANCEL, "닫기", nullptr},
    {res::IDD_ABOUTBOX, res::IDOK, "확인", nullptr},
};

// Texts set after the dialog opened: the name or description that follows each.
struct FollowCase {
    int controlId;
    const char* text;
    const char* name;
    const char* description;  // nullptr: none
};

inline constexpr FollowCase kFollowCases[] = {
    {res::IDC_MESO_MEAN, "9,505,304,690 메소", "11-1. 소비 메소(평균)", "9,505,304,690 메소"},
    {res::IDC_FAIL_MEAN, "280.538000 회", "11-4. 실패 횟수(평균)", "280.538000 회"},
    {res::IDC_PROGRESS, "강화 1234회, 표본 7번째", "강화 1234회, 표본 7번째", nullptr},
    {res::IDC_GAUGE, "★★★★★  ★★★★★  ★★☆☆☆  \n  ☆☆☆☆☆  ☆☆☆☆☆  ", "12성 / 25성", nullptr},
    {res::IDC_GAUGE, "★★★☆☆  ☆☆☆", "3성 / 8성", nullptr},
};

}  // namespace accessible_cases
