#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a user's machine would get: the executables, and on
# Linux the desktop entry and the icons at their pixel sizes (on Windows the icon is inside the executables).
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

check_executable() {
  local name=$1
  if [ "$system" = windows ]; then
    name=$name.exe
    # Windows runs what has a DOS header ("MZ") with a PE header, whatever the file's mode bits say.
    if [ ! -e "$tmp/bin/$name" ]; then fail "bin/$name is missing"
    elif [ "$(head -c 2 "$tmp/bin/$name")" != MZ ]; then fail "bin/$name is not a Windows executable"
    fi
    return
  fi
  if [ ! -e "$tmp/bin/$name" ]; then fail "bin/$name is missing"
  elif [ ! -x "$tmp/bin/$name" ]; then fail "bin/$name is not executable"
  fi
}

check_executable melvora-cli
[ "$expect" = gui ] && check_executable melvora

if [ "$system" = windows ]; then
  # Nothing of the Linux desktop belongs on Windows.
  [ -e "$tmp/share/applications" ] && fail "share/applications is installed on Windows"
  [ -e "$tmp/share/icons" ] && fail "share/icons is installed on Windows"
  if [ ${#problems[@]} -gt 0 ]; then
    printf 'check_install_tree: %s\n' "${problems[@]}" >&2
    exit 1
  fi
  echo "check_install_tree: the install tree holds everything ($expect, windows)"
  exit 0
fi

desktop=$tmp/share/applications/melvora.desktop
if [ ! -f "$desktop" ]; then
  fail "share/applications/melvora.desktop is missing"
else
  grep -qxF 'Name=멜보라 시뮬' "$desktop" || fail "share/applications/melvora.desktop has no line Name=멜보라 시뮬"
  grep -qxF 'Exec=melvora' "$desktop" || fail "share/applications/melvora.desktop has no line Exec=melvora"
  grep -qxF 'Icon=melvora' "$desktop" || fail "share/applications/melvora.desktop has no line Icon=melvora"
fi

# The eight-byte signature, then the IHDR chunk: length, type, width and height (big-endian), bit depth, colour type.
for size in 16 24 32 48; do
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

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check_install_tree: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check_install_tree: the install tree holds everything ($expect)"
