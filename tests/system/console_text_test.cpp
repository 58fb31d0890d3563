/*
 * Feeds byte strings to CompleteUtf8Prefix and checks how many leading bytes it reports as ending
 * on a whole character.
 */
#include "system/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsoleText, CompleteUtf8PrefixHoldsBackOnlyACharacterCutShort) {
    // 메 is EB A9 94 in UTF-8; U+1F4B0 is F0 9F 92 B0.
    struct Case {
        const char* name;
        std::string text;
        std::size_t complete;
    };
    // Only a started character that later bytes could still finish is held back: EB opens three
    // bytes, so "a", EB, A9 gives 1. Bytes that can never become a character count as complete.
    const Case cases[] = {
        {"empty", "", 0},
        {"ASCII", "abc", 3},
        {"whole Hangul", "a\xEB\xA9\x94", 4},
        {"Hangul cut after one byte", "a\xEB", 1},
        {"Hangul cut after two bytes", "a\xEB\xA9", 1},
        {"four bytes cut after three", "x\xF0\x9F\x92", 1},
        {"four bytes whole", "\xF0\x9F\x92\xB0", 4},
        {"two-byte character cut", "ab\xC3", 2},
        {"stray continuation bytes pass", "a\x80\x80\x80\x80", 5},
        {"a byte that leads nothing passes", "a\xFF", 2},
        {"progress line with erase", "\r12 / 100 샘플\033[K", 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console_text::CompleteUtf8Prefix(c.text), c.complete);
    }
}

}  // namespace
