#!/usr/bin/env bash
# Plants one wrong include at a time in a copy of the tree and checks that tools/check-layering names it: an
# arrow the layout table does not allow, a backend reached past the dialog layer, and toolkit or system headers
# outside their rooms. The copy is made once; each case changes one file and puts it back.
set -euo pipefail
source_tree=$1
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$source_tree" && tar --exclude='./build*' --exclude=./.git -cf - .) | (cd "$copy" && tar -xf -)

"$copy/tools/check-layering" "$copy" || { echo "FAIL: the unchanged tree breaks the table"; exit 1; }

failures=0
# file | planted line | what the report must say
while IFS='|' read -r file planted expected; do
  [ -n "$file" ] || continue
  cp "$copy/$file" "$copy/$file.orig"
  printf '%s\n' "$planted" >>"$copy/$file"
  if report=$("$copy/tools/check-layering" "$copy" 2>&1); then
    echo "FAIL: $file with '$planted' passed"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" <<<"$report"; then
    echo "FAIL: $file with '$planted' reported: $report"; failures=$((failures + 1))
  fi
  mv "$copy/$file.orig" "$copy/$file"
done <<'CASES'
engine/run.cpp|#include "ui/main_dialog.h"|engine/run.cpp: engine/ may not include ui/
engine/rules.h|#include "system/memory_query.h"|engine/rules.h: engine/ may not include system/
engine/statistics.cpp|#include "engine/fast/folded_run.h"|engine/statistics.cpp: engine/ may not include engine/fast/
engine/analysis/goal_chain.cpp|#include "engine/fast/folded_tables.h"|engine/analysis/ may not include engine/fast/
engine/fast/folded_run.cpp|#include "texts/result_texts.h"|engine/fast/ may not include texts/
cli/runner.cpp|#include "ui/platform/number_text.h"|cli/runner.cpp: cli/ may not include ui/platform/
texts/spread.cpp|#include "ui/spread_dialog.h"|texts/ may not include ui/
ui/main_dialog.cpp|#include "ui/platform/qt/qt_icon.h"|ui/ may not include ui/platform/qt/
ui/platform/dialog.cpp|#include "engine/run.h"|ui/platform/ may not include engine/
system/console_text.cpp|#include "engine/settings.h"|system/ may not include engine/
engine/attempt.cpp|#include <QString>|engine/ may not include Qt headers
texts/cost_table.cpp|#include <windows.h>|texts/ may not include Windows headers
ui/platform/qt/icon.cpp|#include <windows.h>|ui/platform/qt/ may not include Windows headers
cli/main.cpp|#include <unistd.h>|cli/ may not include POSIX headers
app/main.cpp|#include "nowhere/thing.h"|which is in no room of the table
CASES

[ "$failures" -eq 0 ] || exit 1
echo "every planted include was named"
