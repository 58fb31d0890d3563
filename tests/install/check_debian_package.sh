#!/usr/bin/env bash
# Builds the Debian package of a build with cpack, as a packager would after ./run, into a temporary folder, and
# checks what a user's machine would get from it: its control fields (with the Depends that dpkg-shlibdeps found),
# every file the install tree holds, owned by root under /usr, the executables stripped, and no build paths; lintian
# too, with no error or warning, where it is installed (./test release installs it).
#   check_debian_package.sh BUILD_DIR gui|nogui
set -uo pipefail

usage="usage: check_debian_package.sh BUILD_DIR gui|nogui"
build=$(cd "${1:?$usage}" && pwd)
expect=${2:?$usage}
case $expect in gui | nogui) ;; *) echo "check_debian_package: expected gui or nogui, got '$expect'" >&2; exit 2 ;; esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! output=$(cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/cpack" \
  -D CPACK_OUTPUT_FILE_PREFIX="$tmp/packages" 2>&1); then
  echo "$output" >&2
  echo "check_debian_package: cpack failed" >&2
  exit 1
fi
mapfile -t debs < <(find "$tmp/packages" -name '*.deb')
if [ ${#debs[@]} -ne 1 ]; then
  echo "check_debian_package: cpack made ${#debs[@]} packages, not one: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}

problems=()
fail() { problems+=("$1"); }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "melvora_${version}_amd64.deb" ] || fail "the package is named $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1" 2>/dev/null; }
[ "$(field Package)" = melvora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
for name in Maintainer Section Installed-Size Description; do
  [ -n "$(field "$name")" ] || fail "the package has no $name"
done
depends=$(field Depends)
grep -q 'libc6' <<<"$depends" || fail "Depends names no libc6 (dpkg-shlibdeps missing?): '$depends'"
if [ "$expect" = gui ]; then
  grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends names no libqt6widgets6: '$depends'"
fi

# The files, as dpkg-deb lists them: mode, owner/group, size, date, time, path.
dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb cannot list the package"
awk '$2 != "root/root" { print $6 }' "$tmp/contents" >"$tmp/not-root"
[ -s "$tmp/not-root" ] && fail "files not owned by root: $(head -3 "$tmp/not-root" | tr '\n' ' ')"
awk '{ print $6 }' "$tmp/contents" | grep -v '^\./$' | grep -v '^\./usr/' >"$tmp/outside" &&
  fail "files outside /usr: $(head -3 "$tmp/outside" | tr '\n' ' ')"
grep -q ' \./usr/local/' "$tmp/contents" && fail "files under /usr/local"

# Every file of the install tree is in the package, and nothing else.
if ! output=$(DESTDIR="$tmp/tree" cmake --install "$build" --prefix /usr 2>&1); then
  echo "$output" >&2
  fail "cmake --install $build failed"
fi
(cd "$tmp/tree" && find . -type f -printf '%P\n' | sort) >"$tmp/installed"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$tmp/contents" | sort >"$tmp/packaged"
if ! diff -u --label installed --label packaged "$tmp/installed" "$tmp/packaged" >"$tmp/difference"; then
  fail "the package does not hold the install tree: $(tail -n +3 "$tmp/difference" | grep '^[-+]' | head -5 | tr '\n' ' ')"
fi

# The executables as a user gets them: stripped, and without the build folder's path inside.
mkdir -p "$tmp/unpacked"
dpkg-deb -x "$deb" "$tmp/unpacked" || fail "dpkg-deb cannot unpack the package"
programs=(melvora-cli)
[ "$expect" = gui ] && programs+=(melvora)
for program in "${programs[@]}"; do
  exe=$tmp/unpacked/usr/bin/$program
  if [ ! -x "$exe" ]; then
    fail "usr/bin/$program is missing"
    continue
  fi
  file -b "$exe" | grep -q ', stripped' || fail "usr/bin/$program is not stripped: $(file -b "$exe")"
  grep -qaF "$build" "$exe" && fail "usr/bin/$program holds the build folder's path $build"
done
"$tmp/unpacked/usr/bin/melvora-cli" --version >/dev/null 2>&1 || fail "the packaged melvora-cli does not run"

if command -v lintian >/dev/null 2>&1; then
  if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    fail "lintian: $report"
  fi
  lintian_note="lintian clean"
else
  lintian_note="lintian not installed, not run (./test release runs it)"
fi

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check_debian_package: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check_debian_package: $(basename "$deb") holds the install tree ($expect; $lintian_note)"
