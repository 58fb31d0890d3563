#!/usr/bin/env bash
# Builds the Windows packages from a build and tries them as a user would, under wine: the ZIP holds the
# executables, the licence and a read-me; the installer carries its own version record and, in an English session
# (whose ANSI code page has no Hangul), installs silently with a Korean Start-menu folder whose shortcut starts the
# window, a Korean-named uninstaller, and an entry among the installed apps that tells where the program is and its
# size; the installed runner runs, and the uninstaller takes everything away again, registry keys included. Then the
# installer is walked page by page as a user would (PAGES_PROBE, tests/windows/installer_pages.cpp), every page's
# Hangul drawable in its font.
#   check_packages.sh BUILD_DIR gui|nogui PAGES_PROBE EMULATOR...
set -uo pipefail

usage="usage: check_packages.sh BUILD_DIR gui|nogui PAGES_PROBE EMULATOR..."
build=${1:?$usage}
expect=${2:?$usage}
pages_probe=${3:?$usage}
shift 3
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
emulator=("$@")

tmp=$(mktemp -d)
window_pids=()
cleanup() {
  [ ${#window_pids[@]} -gt 0 ] && kill "${window_pids[@]}" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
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
  mkdir "$tmp/zip"
  (cd "$tmp/zip" && cmake -E tar xf "$zip")
  licence=$(find "$tmp/zip" -maxdepth 2 -name LICENSE.txt | head -1)
  readme=$(find "$tmp/zip" -maxdepth 2 -name README.txt | head -1)
  if [ -z "$licence" ]; then
    fail "the ZIP has no LICENSE.txt"
  else
    grep -qF 'Copyright (c) 2026 The 멜보라 시뮬 authors' "$licence" || fail "the ZIP's LICENSE.txt names no authors"
    grep -qF 'MIT License' "$licence" || fail "the ZIP's LICENSE.txt is not the MIT licence"
    grep -q $'\r$' "$licence" || fail "the ZIP's LICENSE.txt has no Windows line ends"
  fi
  if [ -z "$readme" ]; then
    fail "the ZIP has no README.txt"
  else
    grep -qF 'bin\melvora-cli.exe' "$readme" || fail "the ZIP's README.txt does not say what is in bin"
  fi
fi
[ -n "$installer" ] || finish

# The installer's version record (VS_VERSION_INFO), whose texts are UTF-16.
record=$(strings -e l "$installer")
for text in VS_VERSION_INFO ProductVersion 2.0.0.1 LegalCopyright; do
  grep -qxF "$text" <<<"$record" || fail "the installer's version record has no $text"
done

# Everything below runs in an English session: a Unicode installer makes the Korean names whatever the ANSI code
# page. wine takes the session's language from the locale, which glibc must have: made here when missing.
english=(env LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf-\?8'; then
  mkdir -p "$tmp/locale"
  localedef -i en_US -f UTF-8 "$tmp/locale/en_US.UTF-8" >/dev/null 2>&1 ||
    fail "could not make the locale en_US.UTF-8 (package locales)"
  english+=(LOCPATH="$tmp/locale")
fi
emulator=("${english[@]}" "${emulator[@]}")

# The shortcut's target is stored with the ANSI code page too, and wine reads that copy back, so a folder with
# Hangul in it breaks the shortcut in an English session: the program's folder has a Latin name, only what a user
# reads (the Start-menu folder and shortcut) is Korean.
install_dir=$(sed -n 's/^ *InstallDir "\(.*\)"$/\1/p' "$tmp/cpack/_CPack_Packages/win64/NSIS/project.nsi")
LC_ALL=C grep -q '^[ -~]*$' <<<"$install_dir" || fail "the default install folder '$install_dir' is not ASCII"

# Windows paths of the install folder, through wine's Z: drive (with no space: /D= must not be quoted).
target="$tmp/installed"
windows_target="Z:${target//\//\\}"
# wine notes on standard error that Z: has no volume label; shown only when the install fails.
"${emulator[@]}" "$installer" /S "/D=$windows_target" 2>"$tmp/install.log" ||
  fail "the silent install failed (status $?): $(cat "$tmp/install.log")"
for exe in "${executables[@]}"; do
  [ -f "$target/bin/$exe" ] || fail "the installer put no bin/$exe"
done
[ -f "$target/Uninstall.exe" ] || fail "the installer put no Uninstall.exe"
for file in LICENSE.txt README.txt; do
  [ -f "$target/$file" ] || fail "the installer put no $file"
done
version=$("${emulator[@]}" "$target/bin/melvora-cli.exe" --version 2>&1 | tr -d '\r' | head -1)
[ "$version" = "melvora-cli 2.0.0.1 (멜보라 시뮬)" ] || fail "the installed runner says '$version'"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\melvora'
entry=$("${emulator[@]}" reg query "$uninstall_key" 2>&1 | tr -d '\r')
grep -q 'DisplayName' <<<"$entry" || fail "no entry among the installed apps ($uninstall_key): $entry"
# InstallLocation is the folder as the installer was given it; EstimatedSize is what the installed files take, in
# KiB (within a tenth: the installer counts each file in whole KiB).
grep -qF "InstallLocation    REG_SZ    $windows_target" <<<"$entry" ||
  fail "the uninstall entry's InstallLocation is not $windows_target: $entry"
size=$(sed -n 's/.*EstimatedSize *REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p' <<<"$entry")
installed=$(find "$target" -type f -printf '%s\n' | awk '{ total += $1 } END { print int(total / 1024) }')
if [ -z "$size" ]; then
  fail "the uninstall entry has no EstimatedSize: $entry"
elif [ $((16#$size * 10)) -lt $((installed * 9)) ] || [ $((16#$size * 10)) -gt $((installed * 11)) ]; then
  fail "the uninstall entry's EstimatedSize is $((16#$size)) KiB, the installed files take $installed KiB"
fi

prefix=${WINEPREFIX:-}
for arg in "${emulator[@]}"; do [ -d "$arg/drive_c" ] && prefix=$arg; done
if [ -n "$prefix" ]; then
  menu=$(find "$prefix/drive_c" -path '*Start Menu/Programs/멜보라 시뮬' -type d | head -1)
  if [ -z "$menu" ]; then
    fail "no Start-menu folder 멜보라 시뮬"
  else
    [ -f "$menu/멜보라 시뮬 제거.lnk" ] || fail "the Start-menu folder has no 멜보라 시뮬 제거.lnk"
    [ -e "$menu/Uninstall.lnk" ] && fail "the Start-menu folder holds an English Uninstall.lnk"
    [ "$expect" = gui ] && { [ -f "$menu/멜보라 시뮬.lnk" ] || fail "the Start-menu folder has no 멜보라 시뮬.lnk"; }
  fi
fi

# The Start-menu shortcut starts the window, as a user's click would, through the shell. The window stays open, so
# it is looked for among the processes (wine shows a program's Windows path as its command line) and closed. A
# broken shortcut makes the shell show a message and wait: that is cut short.
if [ "$expect" = gui ] && [ -f "${menu:-}/멜보라 시뮬.lnk" ]; then
  timeout 60 "${emulator[@]}" start /unix "$menu/멜보라 시뮬.lnk" >"$tmp/start.log" 2>&1 &
  start_pid=$!
  window_exe="$windows_target\\bin\\melvora.exe"
  # A program's first argument is the path, whole; as a pattern (backslashes doubled), so that grep does not find
  # its own command line.
  pattern=$(sed 's/[]\\.*^$[]/\\&/g' <<<"$window_exe")
  for _ in $(seq 150); do
    mapfile -t window_pids < <(grep -lzx -e "$pattern" /proc/[0-9]*/cmdline 2>/dev/null | cut -d/ -f3)
    [ ${#window_pids[@]} -gt 0 ] && break
    sleep 0.2
  done
  if [ ${#window_pids[@]} -eq 0 ]; then
    kill "$start_pid" 2>/dev/null
    fail "the Start-menu shortcut did not start $window_exe: $(cat "$tmp/start.log")"
  else
    # The uninstaller below cannot remove a program that still runs.
    kill "${window_pids[@]}" 2>/dev/null
    for _ in $(seq 50); do
      alive=0
      for pid in "${window_pids[@]}"; do [ -e "/proc/$pid" ] && alive=1; done
      [ $alive -eq 0 ] && break
      sleep 0.2
    done
    window_pids=()
  fi
  wait "$start_pid" 2>/dev/null
fi

# _?= runs the uninstaller in place, so it is done when it returns.
"${emulator[@]}" "$target/Uninstall.exe" /S "_?=$windows_target" 2>"$tmp/uninstall.log" ||
  fail "the silent uninstall failed (status $?): $(cat "$tmp/uninstall.log")"
for exe in "${executables[@]}"; do
  [ -e "$target/bin/$exe" ] && fail "the uninstaller left bin/$exe"
done
[ -n "${menu:-}" ] && [ -e "$menu" ] && fail "the uninstaller left the Start-menu folder"
"${emulator[@]}" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller left $uninstall_key"
vendor_key='HKLM\Software\멜보라 시뮬 개발팀'
"${emulator[@]}" reg query "$vendor_key" >/dev/null 2>&1 &&
  fail "the uninstaller left $vendor_key: $("${emulator[@]}" reg query "$vendor_key" /s 2>&1 | tr -d '\r')"

# The installer as a user sees it, in the same English session: every page, into a folder of its own, then the
# uninstaller again. A window needs a display; without one (a build machine's bare ctest) this part is left out.
if [ -n "${DISPLAY:-}" ]; then
  pages_target="$tmp/pages"
  windows_pages_target="Z:${pages_target//\//\\}"
  if ! "${emulator[@]}" "$pages_probe" "Z:${installer//\//\\}" "$windows_pages_target" >"$tmp/pages.log" 2>&1; then
    fail "the installer's pages: $(cat "$tmp/pages.log")"
  fi
  [ -f "$pages_target/Uninstall.exe" ] &&
    "${emulator[@]}" "$pages_target/Uninstall.exe" /S "_?=$windows_pages_target" >/dev/null 2>&1
fi
finish
