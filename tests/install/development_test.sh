#!/usr/bin/env bash
# Installs the Runtime and Development components into a scratch prefix and
# builds a small program of someone else's against the installed link, once
# with find_package(VelnoHWI) and once with pkg-config; each must find the
# virtual keypad through the link.
# Usage: development_test.sh BUILD_DIR CONSUMER_SOURCE_DIR
set -euo pipefail
build=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "development: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component Runtime >/dev/null
cmake --install "$build" --prefix "$prefix" --component Development >/dev/null

# Without the Development component, a runtime install has no headers.
runtime_only=$work/runtime
cmake --install "$build" --prefix "$runtime_only" --component Runtime >/dev/null
[[ ! -e $runtime_only/include ]] || fail "the Runtime component installs headers"
[[ -z $(find "$runtime_only" -name '*.pc' -o -name 'VelnoHWIConfig.cmake') ]] || fail "the Runtime component installs development files"

touch "$work/keypad"
export VELNO_VIRTUAL_KEYPAD=$work/keypad

cmake -S "$consumer" -B "$work/with-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log"; fail "find_package(VelnoHWI) failed"; }
cmake --build "$work/with-cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the CMake build failed"; }
said=$("$work/with-cmake/consumer") || fail "the program built with CMake said: $said"
echo "find_package: $said"

pc_dir=$(dirname "$(find "$prefix" -name velnohwi.pc)")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs velnohwi)
# shellcheck disable=SC2086 # the flags are words
c++ -std=c++20 -o "$work/with-pkg-config" "$consumer/consumer.cpp" $flags || fail "the pkg-config build failed ($flags)"
said=$("$work/with-pkg-config") || fail "the program built with pkg-config said: $said"
echo "pkg-config: $said"
