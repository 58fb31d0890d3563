#!/usr/bin/env bash
# Builds the Windows packages from a build and tries them as a user would, under wine: the ZIP holds the
# executables; the installer installs them silently with a Start-menu folder and an uninstaller, the installed
# runner runs, and the uninstaller takes everything away again.
#   check_packages.sh BUILD_DIR gui|nogui EMULATOR...
set -uo pipefail

usage="usage: check_packages.sh BUILD_DIR gui|nogui EMULATOR..."
build=${1:?$usage}
expect=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
emulator=("$@")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
problems=()
fail() { problems+=("$1"); }
finish() {
  if [ ${#problems[@]} -gt 0 ]; then
    printf 'check_packages: %s\n' "${problems[@]}" >&2
    exit 1
  fi
  echo "check_packages: the ZIP and the installer hold and install everything ($expect)"
  exit 0
}

if ! output=$(cpack --config "$build/CPackConfig.cmake" -D CPACK_OUTPUT_FILE_PREFIX="$tmp/packages" \
              -B "$tmp/cpack" 2>&1); then
  echo "$output" >&2
  echo "check_packages: cpack failed" >&2
  exit 1
fi

executables=(melvora-cli.exe)
[ "$expect" = gui ] && executables+=(melvora.exe)

zip=$(find "$tmp/packages" -name '*.zip' | head -1)
installer=$(find "$tmp/packages" -name '*.exe' | head -1)
[ -n "$zip" ] || fail "cpack made no ZIP"
[ -n "$installer" ] || fail "cpack made no installer"
if [ -n "$zip" ]; then
  listing=$(cmake -E tar tf "$zip")
  for exe in "${executables[@]}"; do
    grep -q "/bin/$exe\$" <<<"$listing" || fail "the ZIP has no bin/$exe"
  done
fi
[ -n "$installer" ] || finish

# Windows paths of the install folder, through wine's Z: drive.
target="$tmp/installed"
windows_target="Z:${target//\//\\}"
# wine notes on standard error that Z: has no volume label; shown only when the install fails.
"${emulator[@]}" "$installer" /S "/D=$windows_target" 2>"$tmp/install.log" ||
  fail "the silent install failed (status $?): $(cat "$tmp/install.log")"
for exe in "${executables[@]}"; do
  [ -f "$target/bin/$exe" ] || fail "the installer put no bin/$exe"
done
[ -f "$target/Uninstall.exe" ] || fail "the installer put no Uninstall.exe"
version=$("${emulator[@]}" "$target/bin/melvora-cli.exe" --version 2>&1 | tr -d '\r')
[ "$version" = "melvora-cli 2.0.0.1 (멜보라 시뮬레이션)" ] || fail "the installed runner says '$version'"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\melvora'
entry=$("${emulator[@]}" reg query "$uninstall_key" /v DisplayName 2>&1 | tr -d '\r')
grep -q 'DisplayName' <<<"$entry" || fail "no entry among the installed apps ($uninstall_key): $entry"

prefix=${WINEPREFIX:-}
for arg in "${emulator[@]}"; do [ -d "$arg/drive_c" ] && prefix=$arg; done
if [ -n "$prefix" ]; then
  menu=$(find "$prefix/drive_c" -path '*Start Menu/Programs/멜보라 시뮬' -type d | head -1)
  if [ -z "$menu" ]; then
    fail "no Start-menu folder 멜보라 시뮬"
  else
    [ -f "$menu/Uninstall.lnk" ] || fail "the Start-menu folder has no Uninstall.lnk"
    [ "$expect" = gui ] && { [ -f "$menu/멜보라 시뮬.lnk" ] || fail "the Start-menu folder has no 멜보라 시뮬.lnk"; }
  fi
fi

# _?= runs the uninstaller in place, so it is done when it returns.
"${emulator[@]}" "$target/Uninstall.exe" /S "_?=$windows_target" 2>"$tmp/uninstall.log" ||
  fail "the silent uninstall failed (status $?): $(cat "$tmp/uninstall.log")"
for exe in "${executables[@]}"; do
  [ -e "$target/bin/$exe" ] && fail "the uninstaller left bin/$exe"
done
[ -n "${menu:-}" ] && [ -e "$menu" ] && fail "the uninstaller left the Start-menu folder"
"${emulator[@]}" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller left $uninstall_key"
finish
