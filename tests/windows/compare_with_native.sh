#!/usr/bin/env bash
# Runs the Windows runner (under the emulator) and the native one with the same arguments and checks that they
# print the same texts, byte for byte apart from Windows' line ends, and end with the same status.
#   compare_with_native.sh NATIVE_CLI WINDOWS_CLI EMULATOR...
set -uo pipefail

usage="usage: compare_with_native.sh NATIVE_CLI WINDOWS_CLI EMULATOR..."
native=${1:?$usage}
windows=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
emulator=("$@")

# Every option and item kind, statistics whose squares pass 2^64, the per-sample lines, the cost table, bad input.
cases=(
  "--seed 7 --samples 3000 --start 12 --target 22"
  "--seed 1 --samples 2000 --start 10 --target 17 --guard 15 --event sale30 --mvp 10 --pcroom --stats"
  "--seed 4294967295 --samples 500 --kind superior --start 0 --target 12 --starcatch 10 --stats"
  "--seed 99 --samples 4 --level 200 --target 24 --starcatch 0.5 --event 100 --guard 12 --mvp 3 --stats"
  "--seed 5 --samples 50 --level 130 --target 20 --csv"
  "--cost-table --level 160 --event sale30 --mvp 5 --pcroom --guard 12"
  "--cost-table --kind superior"
  "--samples 0"
  "--starcatch 4,5"
  "--level 90 --target 10"
)

problems=0
for arguments in "${cases[@]}"; do
  # shellcheck disable=SC2086  # the arguments are split on purpose
  expected=$("$native" $arguments --quiet 2>&1)
  expected_status=$?
  # shellcheck disable=SC2086
  actual=$("${emulator[@]}" "$windows" $arguments --quiet 2>&1 | tr -d '\r'; exit "${PIPESTATUS[0]}")
  actual_status=$?
  if [ "$actual" != "$expected" ] || [ "$actual_status" != "$expected_status" ]; then
    echo "compare_with_native: $arguments: Windows printed (status $actual_status):" >&2
    diff <(echo "$expected") <(echo "$actual") | head -20 >&2
    echo "  native status $expected_status" >&2
    problems=$((problems + 1))
  fi
done
# Standard output closed (>&-): the same message and status on both systems.
expected=$("$native" --samples 3 --seed 1 --quiet 2>&1 >&-)
expected_status=$?
actual=$("${emulator[@]}" "$windows" --samples 3 --seed 1 --quiet 2>&1 >&- | tr -d '\r'; exit "${PIPESTATUS[0]}")
actual_status=$?
if [ "$actual" != "$expected" ] || [ "$actual_status" != "$expected_status" ]; then
  echo "compare_with_native: with standard output closed, Windows printed (status $actual_status): $actual" >&2
  echo "  native printed (status $expected_status): $expected" >&2
  problems=$((problems + 1))
fi
# A reader that stops after one line (a Unix pipe, which wine reports as ERROR_PIPE_NOT_CONNECTED): no message.
messages=$( { "${emulator[@]}" "$windows" --samples 300000 --seed 1 --csv --quiet 2>&3 | head -1 >/dev/null; } 3>&1)
if [ -n "$messages" ]; then
  echo "compare_with_native: a reader that stopped early got a message on Windows: $messages" >&2
  problems=$((problems + 1))
fi
[ "$problems" -eq 0 ] || exit 1
echo "compare_with_native: ${#cases[@]} runs print the same on Windows as natively"
