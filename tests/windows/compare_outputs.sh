#!/usr/bin/env bash
# velnoctl.exe under wine and the Linux velnoctl make the same bytes of the
# same fixtures: every file format, show, pack, unpack and diff writes.
#
# Usage: tests/windows/compare_outputs.sh LINUX_VELNOCTL WINDOWS_VELNOCTL_EXE
# The wine environment (WINEPREFIX, WINEDEBUG) comes from the caller.
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
fixtures=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures/cli" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/*.dat "$work"/
cd "$work"
# Each side writes its files under the same names (the name goes into the
# file), in a folder of its own.
mkdir linux windows

# One moment and zone for the date line.
export SOURCE_DATE_EPOCH=1709629507 TZ=UTC
run() { # run SIDE NAME ARGS...: standard output to SIDE.NAME, the exit status after it
    local side=$1 name=$2 program
    shift 2
    [[ $side == linux ]] && program=("$linux") || program=(wine "$windows")
    local status=0
    "${program[@]}" "$@" >"$side.$name" 2>/dev/null || status=$?
    printf '%s\n' "$status" >>"$side.$name"
}

failures=0
checks=0
for dat in *.dat; do
    base=${dat%.dat}
    for side in linux windows; do
        run $side "$base.format" format "$dat"
        run $side "$base.named" format "$dat" --name "keypad.dat"
        run $side "$base.show" show "$dat"
        run $side "$base.pack" pack "$dat"
        run $side "$base.diff" diff "$dat" USER.dat
    done
    # Into files (-o), and the image back into a configuration.
    for side in linux windows; do
        run $side "$base.packed" pack "$dat" -o "$side/$base.img"
        run $side "$base.unpack" unpack "linux/$base.img" --name "keypad.dat"
        run $side "$base.formatted" format "$dat" -o "$side/$base.dat"
    done
    checks=$((checks + 2))
    for file in "$base.img" "$base.dat"; do
        if cmp -s "linux/$file" "windows/$file"; then
            echo "same: -o $file ($(stat -c %s "linux/$file") bytes)"
        else
            echo "DIFFERENT: -o $file"
            failures=$((failures + 1))
        fi
    done
    for kind in format named show pack diff packed unpack formatted; do
        checks=$((checks + 1))
        if cmp -s "linux.$base.$kind" "windows.$base.$kind"; then
            echo "same: $base $kind ($(stat -c %s "linux.$base.$kind") bytes)"
        else
            echo "DIFFERENT: $base $kind"
            cmp "linux.$base.$kind" "windows.$base.$kind" | head -n 3 || true
            failures=$((failures + 1))
        fi
    done
done

# Names beyond ASCII go from the command line to the file system whole
# (UTF-16 on Windows). In the file, the name line is in the system's narrow
# encoding: UTF-8 on Linux, the ANSI code page on Windows (1252 for wine in
# this locale).
export LC_ALL=C.UTF-8
for name in "Grüße.dat" "键盘 布局.dat"; do
    for side in linux windows; do
        run $side "$name.status" format USER.dat -o "$side/$name"
        run $side "$name.show" show "$side/$name"
    done
    checks=$((checks + 3))
    if [[ -f "windows/$name" ]] && cmp -s "linux.$name.status" "windows.$name.status"; then
        echo "same: -o $name (the name kept)"
    else
        echo "DIFFERENT: -o $name: $(ls windows)"
        failures=$((failures + 1))
    fi
    if cmp -s "linux.$name.show" "windows.$name.show"; then
        echo "same: show $name"
    else
        echo "DIFFERENT: show $name"
        failures=$((failures + 1))
    fi
    if iconv -f UTF-8 -t CP1252 "linux/$name" 2>/dev/null | cmp -s - "windows/$name"; then
        echo "same: $name, its name line in code page 1252"
    elif [[ $name == 键* ]] && sed 's/键盘 布局/?? ??/' "linux/$name" | cmp -s - "windows/$name"; then
        echo "same: $name, its name line in code page 1252 without the characters it lacks"
    else
        echo "DIFFERENT: $name in code page 1252"
        failures=$((failures + 1))
    fi
done

echo "compare_outputs: $((checks - failures)) of $checks outputs the same"
[[ $failures -eq 0 ]]
