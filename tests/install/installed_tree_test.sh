#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and starts the installed
# programs with a bare environment: they must find their private library
# through their own RUNPATH, with no linker cache and no LD_LIBRARY_PATH.
# Usage: installed_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" --component Runtime >/dev/null

fail() { echo "installed tree: $*" >&2; exit 1; }

[[ -x $prefix/bin/velnoctl ]] || fail "no bin/velnoctl"
library=$(find "$prefix" -name 'libVelnoHWI.so.*' -type f)
[[ -n $library ]] || fail "no libVelnoHWI"
[[ $(dirname "$library") == */velnou ]] || fail "libVelnoHWI is not in a private folder: $library"
[[ -z $(find "$prefix" -name 'libVelnoHWI.so' -type l) ]] || fail "a development link was installed with the runtime"

for program in "$prefix"/bin/*; do
    runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [[ $runpath == '$ORIGIN/../'*'/velnou' ]] || fail "$(basename "$program") has RUNPATH '$runpath'"
done

version=$(env -i "$prefix/bin/velnoctl" --version) || fail "the installed velnoctl did not start"
[[ $version == velnoctl* ]] || fail "velnoctl --version said: $version"

# The program itself needs a display; without one it must still load (its
# libraries resolve) and say so.
if [[ -x $prefix/bin/VelnoU ]]; then
    out=$(env -i "$prefix/bin/VelnoU" 2>&1) && fail "VelnoU without a display exited 0"
    [[ $out == *"no display"* ]] || fail "the installed VelnoU did not start: $out"
fi
echo "installed tree: programs start from $prefix"
