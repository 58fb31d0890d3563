#!/usr/bin/env bash
# Installs a Windows build into a temporary prefix and checks what a Windows machine would get: the executables, and
# nothing of the Linux desktop (the icon is inside the executables).
#   check_install_tree.sh BUILD_DIR gui|nogui
set -uo pipefail

usage="usage: check_install_tree.sh BUILD_DIR gui|nogui"
build=${1:?$usage}
expect=${2:?$usage}
case $expect in gui | nogui) ;; *) echo "check_install_tree: expected gui or nogui, got '$expect'" >&2; exit 2 ;; esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! output=$(cmake --install "$build" --prefix "$tmp" 2>&1); then
  echo "$output" >&2
  echo "check_install_tree: cmake --install $build failed" >&2
  exit 1
fi

problems=()
executables=(melvora-cli.exe)
[ "$expect" = gui ] && executables+=(melvora.exe)
for exe in "${executables[@]}"; do
  # Windows runs what starts with a DOS header ("MZ"), whatever the file's mode bits say.
  if [ ! -e "$tmp/bin/$exe" ]; then problems+=("bin/$exe is missing")
  elif [ "$(head -c 2 "$tmp/bin/$exe")" != MZ ]; then problems+=("bin/$exe is not a Windows executable")
  fi
done
[ -e "$tmp/share" ] && problems+=("share/ is installed: $(cd "$tmp" && find share -type f | head -3 | tr '\n' ' ')")

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check_install_tree: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check_install_tree: the install tree holds everything ($expect, Windows)"
