#!/usr/bin/env bash
# Checks the desktop integration of VelnoU.
#   validate_test.sh [BUILD_FOLDER [CMAKE [DATADIR]]]
# Always: desktop-file-validate on the desktop entry (fails on errors),
# appstreamcli on the metainfo (fails on errors and warnings), and that the
# entry, the metainfo, the icon and the udev rule name the same program,
# icon and keypad.
# With BUILD_FOLDER (this folder's build folder): every icon PNG exists, is
# a PNG of its size, and holds the drawing scaled to fill it.
# With CMAKE as well: an install of this folder alone puts every file where
# the desktop looks for it (DATADIR as CMAKE_INSTALL_DATADIR, default share).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-}
cmake=${2:-}
datadir=${3:-share}
id=io.github.velno.VelnoU
entry=$here/$id.desktop
metainfo=$here/$id.metainfo.xml
drawing=$here/icons/$id.svg
rule=$here/../70-velno-keypad.rules
sizes=(16 24 32 48 64 128 256)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need() {
    command -v "$1" >/dev/null || { echo "validate_test: '$1' is missing (Debian package $2)" >&2; exit 1; }
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
[[ -n "$build" ]] && need identify imagemagick

# The value of KEY in the [Desktop Entry] group.
entry_value() {
    awk -v key="$1" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$entry"
}

# --- The validators -------------------------------------------------------
echo "== desktop-file-validate $id.desktop"
if ! desktop-file-validate "$entry"; then
    fail "desktop-file-validate found errors in $id.desktop"
fi
echo "== appstreamcli validate --no-net $id.metainfo.xml"
if ! appstreamcli validate --no-net "$metainfo"; then
    fail "appstreamcli found errors or warnings in $id.metainfo.xml"
fi

# --- The files agree with each other --------------------------------------
echo "== the entry, the metainfo, the icon and the udev rule agree"
[[ "$(entry_value Icon)" == "$id" ]] || fail "Icon= is '$(entry_value Icon)', not the application id $id"
[[ -f "$drawing" ]] || fail "no scalable icon $drawing"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's <id> is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
exec_program=$(entry_value Exec)
exec_program=${exec_program%% *}
grep -q "<binary>$exec_program</binary>" "$metainfo" ||
    fail "Exec= runs '$exec_program', which the metainfo does not provide as a <binary>"
grep -q "<binary>velnoctl</binary>" "$metainfo" || fail "the metainfo does not provide velnoctl"
# The categories, in the same order.
metainfo_categories=$(sed -n 's:.*<category>\(.*\)</category>.*:\1;:p' "$metainfo" | tr -d '\n')
[[ "$metainfo_categories" == "$(entry_value Categories)" ]] ||
    fail "categories differ: entry '$(entry_value Categories)', metainfo '$metainfo_categories'"
# The keypad of the modalias is the one the udev rule opens to the user.
if [[ -f "$rule" ]]; then
    vendor=$(sed -n 's/.*ID_VENDOR_ID}=="\([0-9a-fA-F]*\)".*/\1/p' "$rule" | head -n 1)
    product=$(sed -n 's/.*ID_MODEL_ID}=="\([0-9a-fA-F]*\)".*/\1/p' "$rule" | head -n 1)
    modalias="usb:v${vendor^^}p${product^^}d*"
    grep -qF "<modalias>$modalias</modalias>" "$metainfo" ||
        fail "the metainfo has no <modalias>$modalias</modalias> for the keypad of the udev rule"
else
    fail "no udev rule at $rule to compare the modalias with"
fi
# Both languages wherever the entry speaks.
for key in Name GenericName Comment Keywords; do
    [[ -n "$(entry_value "$key")" ]] || fail "the entry has no $key"
    [[ -n "$(entry_value "${key}[zh_CN]")" ]] || fail "the entry has no ${key}[zh_CN]"
done
for tag in name summary p; do
    grep -q "<$tag xml:lang=\"zh-CN\">" "$metainfo" || fail "the metainfo has no <$tag> in Chinese"
done
grep -q "<screenshots" "$metainfo" && fail "the metainfo lists screenshots, and there are none to show"

# --- The icons as built ---------------------------------------------------
if [[ -n "$build" ]]; then
    echo "== the icons in $build/icons"
    for size in "${sizes[@]}"; do
        png=$build/icons/${size}x${size}/apps/$id.png
        if [[ ! -f "$png" ]]; then
            fail "no icon at $png"
            continue
        fi
        # Format, size and alpha channel, then the box around what is not
        # transparent: the drawing's body spans 3 to 29 of its 32 units, so
        # a picture drawn at the wrong scale or off centre shows here.
        read -r format width height alpha < <(identify -format '%m %w %h %A\n' "$png" 2>/dev/null | head -n 1)
        if [[ "${format:-}" != PNG || "${width:-}" != "$size" || "${height:-}" != "$size" ]]; then
            fail "$png is '${format:-?} ${width:-?}x${height:-?}', not a ${size}x${size} PNG"
            continue
        fi
        [[ "${alpha,,}" == true || "${alpha,,}" == blend ]] || fail "$png has no alpha channel (alpha: $alpha)"
        corner=$(convert "$png" -alpha extract -format '%[fx:p{0,0}]' info:)
        centre=$(convert "$png" -alpha extract -format "%[fx:p{$((size / 2)),$((size / 2))}]" info:)
        [[ "$corner" == 0 ]] || fail "$png: the corner is not transparent (alpha $corner)"
        [[ "$centre" == 1 ]] || fail "$png: the centre is not opaque (alpha $centre)"
        read -r box_w box_h box_x box_y < <(convert "$png" -alpha extract -threshold 0 -format '%@' info: |
            sed 's/[x+]/ /g')
        low=$(( (3 * size) / 32 - 1 )); high=$(( (3 * size + 31) / 32 + 1 ))
        span_low=$(( (26 * size) / 32 - 2 )); span_high=$(( (26 * size + 31) / 32 + 2 ))
        if (( box_x < low || box_x > high || box_y < low || box_y > high ||
              box_w < span_low || box_w > span_high || box_h < span_low || box_h > span_high )); then
            fail "$png: the drawing covers ${box_w}x${box_h}+${box_x}+${box_y}, not about 26/32 of the icon from 3/32 on"
        fi
    done

    # --- An install of this folder alone ----------------------------------
    if [[ -n "$cmake" ]]; then
        echo "== install of $build (component Runtime)"
        stage=$(mktemp -d)
        trap 'rm -rf "$stage"' EXIT
        if DESTDIR=$stage "$cmake" --install "$build" --component Runtime --prefix /usr >/dev/null; then
            if [[ "$datadir" == /* ]]; then share=$stage$datadir; else share=$stage/usr/$datadir; fi
            expected=("$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml"
                      "$share/icons/hicolor/scalable/apps/$id.svg")
            for size in "${sizes[@]}"; do
                expected+=("$share/icons/hicolor/${size}x${size}/apps/$id.png")
            done
            for file in "${expected[@]}"; do
                [[ -f "$file" ]] || fail "the install has no ${file#"$stage"}"
            done
            # Nothing else: no scratch drawings, no @2x pictures.
            installed=$(cd "$stage" && find . -type f | wc -l)
            (( installed == ${#expected[@]} )) ||
                fail "the install holds $installed files, not ${#expected[@]}: $(cd "$stage" && find . -type f | sort | tr '\n' ' ')"
        else
            fail "cmake --install $build --component Runtime failed"
        fi
    fi
fi

if (( failures > 0 )); then
    echo "validate_test: $failures check(s) failed" >&2
    exit 1
fi
echo "validate_test: all checks passed"
