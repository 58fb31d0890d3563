#!/usr/bin/env bash
# Builds the packages of one source tree twice, each from its own copy of the sources (so the files' times and the
# folders' paths differ) into its own build folder, with the same SOURCE_DATE_EPOCH, and checks that the two sets of
# packages are the same byte for byte. Each build makes only what ./run makes (the `installable` target), so this
# also shows that `cpack` works after ./run.
#   check_reproducible.sh SOURCE_DIR [CMAKE_ARGUMENTS...]
# SOURCE_DATE_EPOCH is taken from the environment, or else from the last commit, or else a fixed time.
set -uo pipefail

source_dir=${1:?usage: check_reproducible.sh SOURCE_DIR [CMAKE_ARGUMENTS...]}
shift
source_dir=$(cd "$source_dir" && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
  [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=1797382800
fi
export SOURCE_DATE_EPOCH

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)

# One build: copy the sources without build folders or history (the copies' files get the time they are made),
# configure, build what installing needs, and package.
build_once() {
  local name=$1 started=$SECONDS
  mkdir -p "$tmp/$name/src"
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . |
    tar -C "$tmp/$name/src" -xmf - || return 1
  cmake -S "$tmp/$name/src" -B "$tmp/$name/build" -G Ninja -DMELVORA_TESTS=OFF -DMELVORA_BENCH=OFF "$@" \
    >"$tmp/$name.log" 2>&1 &&
    nice -n 10 cmake --build "$tmp/$name/build" -j "$jobs" --target installable >>"$tmp/$name.log" 2>&1 &&
    cpack --config "$tmp/$name/build/CPackConfig.cmake" -B "$tmp/$name/cpack" \
      -D CPACK_OUTPUT_FILE_PREFIX="$tmp/$name/packages" >>"$tmp/$name.log" 2>&1 || {
    tail -30 "$tmp/$name.log" >&2
    echo "check_reproducible: build $name failed" >&2
    return 1
  }
  echo "check_reproducible: build $name took $((SECONDS - started)) s"
}

build_once first "$@" || exit 1
# A second apart at least, so that no file of the second copy has a time of the first.
sleep 1
build_once second "$@" || exit 1

first=$(cd "$tmp/first/packages" && find . -type f -printf '%P\n' | sort)
second=$(cd "$tmp/second/packages" && find . -type f -printf '%P\n' | sort)
if [ -z "$first" ]; then
  echo "check_reproducible: cpack made no package" >&2
  exit 1
fi
if [ "$first" != "$second" ]; then
  printf 'check_reproducible: the builds made different packages:\n%s\n--\n%s\n' "$first" "$second" >&2
  exit 1
fi

# What differs inside a package, to say where a difference comes from: the files, and for a .deb the members'
# times and owners too.
explain() {
  local package=$1 side
  rm -rf "$tmp/explain"
  for side in first second; do
    mkdir -p "$tmp/explain/$side"
    case $package in
      *.deb) dpkg-deb -R "$tmp/$side/packages/$package" "$tmp/explain/$side" ;;
      *.zip) (cd "$tmp/explain/$side" && cmake -E tar xf "$tmp/$side/packages/$package") ;;
    esac
  done
  diff -rq "$tmp/explain/first" "$tmp/explain/second" >&2
  case $package in
    *.deb) diff <(dpkg-deb -c "$tmp/first/packages/$package") <(dpkg-deb -c "$tmp/second/packages/$package") >&2 ;;
  esac
}

status=0
while read -r package; do
  if cmp -s "$tmp/first/packages/$package" "$tmp/second/packages/$package"; then
    echo "check_reproducible: $package is the same in both builds ($(wc -c <"$tmp/first/packages/$package") bytes)"
  else
    echo "check_reproducible: $package differs between the builds ($(cmp -l "$tmp/first/packages/$package" \
      "$tmp/second/packages/$package" 2>/dev/null | wc -l) bytes):" >&2
    explain "$package"
    status=1
  fi
done <<<"$first"
exit $status
