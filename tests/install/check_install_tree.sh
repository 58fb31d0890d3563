#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a user's machine would get.
# On Linux: the executables, the desktop entry, the icons at their pixel sizes and the scalable one, the AppStream
# metadata, the man pages (which must describe every option the help lists), the runner's bash completion, and the
# copyright and changelog; and that the licence is named wherever a user looks for it.
# On Windows: the executables, and nothing of the Linux desktop (the icon is inside the executables).
#   check_install_tree.sh BUILD_DIR gui|nogui [linux|windows]
set -uo pipefail

usage="usage: check_install_tree.sh BUILD_DIR gui|nogui [linux|windows]"
build=${1:?$usage}
expect=${2:?$usage}
system=${3:-linux}
case $expect in gui | nogui) ;; *) echo "check_install_tree: expected gui or nogui, got '$expect'" >&2; exit 2 ;; esac
case $system in linux | windows) ;; *) echo "check_install_tree: expected linux or windows, got '$system'" >&2; exit 2 ;; esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! output=$(cmake --install "$build" --prefix "$tmp" 2>&1); then
  echo "$output" >&2
  echo "check_install_tree: cmake --install $build failed" >&2
  exit 1
fi

problems=()
fail() { problems+=("$1"); }

check_windows_tree() {
  local executables=(melvora-cli.exe) exe
  [ "$expect" = gui ] && executables+=(melvora.exe)
  for exe in "${executables[@]}"; do
    # Windows runs what starts with a DOS header ("MZ"), whatever the file's mode bits say.
    if [ ! -e "$tmp/bin/$exe" ]; then fail "bin/$exe is missing"
    elif [ "$(head -c 2 "$tmp/bin/$exe")" != MZ ]; then fail "bin/$exe is not a Windows executable"
    fi
  done
  [ -e "$tmp/share" ] && fail "share/ is installed: $(cd "$tmp" && find share -type f | head -3 | tr '\n' ' ')"
}

check_linux_tree() {
  check_executable melvora-cli
  [ "$expect" = gui ] && check_executable melvora

  desktop=$tmp/share/applications/melvora.desktop
  if [ ! -f "$desktop" ]; then
    fail "share/applications/melvora.desktop is missing"
  else
    grep -qxF 'Name=멜보라 시뮬' "$desktop" || fail "share/applications/melvora.desktop has no line Name=멜보라 시뮬"
    grep -qxF 'Exec=melvora' "$desktop" || fail "share/applications/melvora.desktop has no line Exec=melvora"
    grep -qxF 'Icon=melvora' "$desktop" || fail "share/applications/melvora.desktop has no line Icon=melvora"
    grep -q '^Keywords=.' "$desktop" || fail "share/applications/melvora.desktop has no Keywords"
    grep -q '^GenericName=.' "$desktop" || fail "share/applications/melvora.desktop has no GenericName"
    # Qt names the window's instance after the program (WM_CLASS "melvora"), which docks match to the entry by.
    grep -qxF 'StartupWMClass=melvora' "$desktop" ||
      fail "share/applications/melvora.desktop has no StartupWMClass=melvora"
    grep -qxF 'TryExec=melvora' "$desktop" || fail "share/applications/melvora.desktop has no TryExec=melvora"
    grep -q '^Categories=.*Game' "$desktop" && fail "share/applications/melvora.desktop files the simulator as a game"
  fi

  metainfo=$tmp/share/metainfo/invalid.melvora.melvora.metainfo.xml
  if [ ! -f "$metainfo" ]; then
    fail "share/metainfo/invalid.melvora.melvora.metainfo.xml is missing"
  else
    # Errors, warnings and pedantic remarks all count; infos do not (the validator does not know the .invalid domain
    # the ID is made from). Nothing in it is fetched: it names no address.
    report=$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1)
    status=$?
    if [ $status -ne 0 ] || grep -qE '^[EWP]: ' <<<"$report"; then
      fail "the AppStream metadata does not validate cleanly (status $status): $report"
    fi
    # What the window's two buttons beyond a run do is said in the description; the metadata links nowhere that
    # does not exist (the project has no home page of its own).
    for part in '<project_license>MIT</project_license>' '<description>' '분포 보기' '정확 계산'; do
      grep -qF -e "$part" "$metainfo" || fail "the AppStream metadata has no $part"
    done
    grep -qE '<url|<image|\.invalid' "$metainfo" &&
      fail "the AppStream metadata links to a place that does not exist: $(grep -E '<url|<image|\.invalid' "$metainfo")"
  fi

  svg=share/icons/hicolor/scalable/apps/melvora.svg
  if [ ! -f "$tmp/$svg" ]; then
    fail "$svg is missing"
  else
    grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$tmp/$svg" || fail "$svg is not an SVG image"
  fi

  completion=share/bash-completion/completions/melvora-cli
  if [ ! -f "$tmp/$completion" ]; then
    fail "$completion is missing"
  elif ! bash -c 'source "$1" && complete -p melvora-cli' _ "$tmp/$completion" >/dev/null 2>&1; then
    fail "$completion does not set up completion for melvora-cli"
  else
    for option in $("$tmp/bin/melvora-cli" --help | grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | tr -d ' ,' | sort -u); do
      grep -qE -e "(^|[ \"])$option([ \"]|\$)" "$tmp/$completion" || fail "$completion does not offer $option"
    done
  fi

  for doc in copyright changelog.gz; do
    [ -f "$tmp/share/doc/melvora/$doc" ] || fail "share/doc/melvora/$doc is missing"
  done
  copyright=$tmp/share/doc/melvora/copyright
  if [ -f "$copyright" ]; then
    for line in 'Copyright: 2026 The 멜보라 시뮬 authors' 'License: Expat' \
      ' Permission is hereby granted, free of charge, to any person obtaining a copy'; do
      grep -qxF -e "$line" "$copyright" || fail "share/doc/melvora/copyright has no line '$line'"
    done
  fi

  # Every program says its version, copyright and licence.
  programs=(melvora-cli)
  [ "$expect" = gui ] && programs+=(melvora)
  for program in "${programs[@]}"; do
    version=$("$tmp/bin/$program" --version 2>&1)
    grep -qxF 'Copyright (c) 2026 The 멜보라 시뮬 authors' <<<"$version" &&
      grep -q '^MIT License' <<<"$version" || fail "$program --version names no copyright and licence: $version"
  done

  # The man page of each program, compressed, naming every option its --help lists.
  man_pages=(melvora-cli)
  [ "$expect" = gui ] && man_pages+=(melvora)
  for program in "${man_pages[@]}"; do
    page=share/man/man1/$program.1.gz
    if [ ! -f "$tmp/$page" ]; then
      fail "$page is missing"
      continue
    fi
    text=$(gzip -dc "$tmp/$page" | sed 's/\\-/-/g') || { fail "$page is not gzip"; continue; }
    for option in $("$tmp/bin/$program" --help | grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | tr -d ' ,' | sort -u); do
      grep -qF -e "$option" <<<"$text" || fail "$page does not describe $option"
    done
    grep -qx '.SH COPYRIGHT' <<<"$text" && grep -qF 'MIT License' <<<"$text" || fail "$page names no licence"
  done
  # The window's page tells of its buttons beyond a run.
  if [ "$expect" = gui ] && [ -f "$tmp/share/man/man1/melvora.1.gz" ]; then
    for button in '분포 보기' '정확 계산'; do
      gzip -dc "$tmp/share/man/man1/melvora.1.gz" | grep -qF -e "$button" ||
        fail "melvora.1 does not tell of \"$button\""
    done
  fi

  # One name everywhere: the desktop entry, the metadata and --version call the program 멜보라 시뮬, never by
  # another Korean name.
  for file in "$desktop" "$metainfo"; do
    [ -f "$file" ] && grep -q '멜보라 시뮬[^ <]' "$file" &&
      fail "$(basename "$file") names the program otherwise: $(grep '멜보라 시뮬[^ <]' "$file")"
  done
  for program in "${programs[@]}"; do
    first=$("$tmp/bin/$program" --version 2>&1 | head -1)
    grep -qxE "$program [0-9.]+ \\(멜보라 시뮬\\)" <<<"$first" || fail "$program --version says '$first'"
  done

  # What the runner's --help says of --stats and of its exit status, word for word in its man page.
  words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
  help_text=$("$tmp/bin/melvora-cli" --help)
  stats_help=$(awk '/^  --stats/ { on = 1; sub(/^  --stats +/, ""); print; next } on && /^  -/ { on = 0 } on' \
    <<<"$help_text" | words)
  status_help=$(sed -n '/^Exit status:/,$p' <<<"$help_text" | sed 's/^Exit status: //' | words)
  if [ -f "$tmp/share/man/man1/melvora-cli.1.gz" ]; then
    man_words=$(gzip -dc "$tmp/share/man/man1/melvora-cli.1.gz" | sed 's/\\-/-/g' | words)
    [ -n "$stats_help" ] && grep -qF -e "$stats_help" <<<"$man_words" ||
      fail "melvora-cli.1 does not describe --stats as --help does: $stats_help"
    [ -n "$status_help" ] && grep -qF -e "$status_help" <<<"$man_words" ||
      fail "melvora-cli.1 does not give the exit status as --help does: $status_help"
  fi

  # The eight-byte signature, then the IHDR chunk: length, type, width and height (big-endian), bit depth, colour type.
  for size in 16 24 32 48 64 128 256; do
    icon=share/icons/hicolor/${size}x${size}/apps/melvora.png
    if [ ! -f "$tmp/$icon" ]; then
      fail "$icon is missing"
      continue
    fi
    read -r -a b < <(od -An -v -tu1 -N26 "$tmp/$icon" | tr -s ' \n' '  ')
    if [ "${#b[@]}" -lt 26 ] || [ "${b[*]:0:8}" != "137 80 78 71 13 10 26 10" ] || [ "${b[*]:12:4}" != "73 72 68 82" ]; then
      fail "$icon is not a PNG"
      continue
    fi
    width=$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))
    height=$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))
    [[ $width -eq $size && $height -eq $size ]] || fail "$icon is ${width}x${height}, not ${size}x${size}"
    [[ ${b[24]} -eq 8 && ${b[25]} -eq 6 ]] || fail "$icon is not 8-bit RGBA (bit depth ${b[24]}, colour type ${b[25]})"
  done
}

if [ "$system" = windows ]; then check_windows_tree; else check_linux_tree; fi

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check_install_tree: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check_install_tree: the install tree holds everything ($expect, $system)"
