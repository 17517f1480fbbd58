#!/usr/bin/env bash
# Shows the main window on a virtual X server in English and in Chinese, with
# a virtual keypad plugged in, and keeps a screenshot of each as a test
# artifact: ARTIFACTS/main_window_en.png and main_window_zh.png. Then the
# dialogs, shown by DIALOG_SHOTS: the key set board, the key property dialog,
# the card settings, the about box, a message box of each style and a
# progress box, in both languages; and every window, the main one too, under
# the Fusion style with a dark palette (NAME_dark_en.png, NAME_dark_zh.png).
# Usage: screenshot_test.sh VELNOU DIALOG_SHOTS ARTIFACTS
set -euo pipefail
program=$1
dialog_shots=$2
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d)
server=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Let the server pick a free display and tell us its number.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
display=:$(head -n1 "$work/display")
[[ $display != : ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

shoot() {
    local language=$1 identifier=$2
    local data=$work/data-$language
    mkdir -p "$data/VelnoU"
    printf "$identifier" >"$data/VelnoU/Language.ini"
    : >"$work/keypad"
    # On the virtual X server, whatever platform the caller's tests use.
    env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$work" \
        VELNO_VIRTUAL_KEYPAD="$work/keypad" "$program" >"$work/velnou-$language.log" 2>&1 &
    local velnou=$!
    local window
    window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^VelnoU$' | head -n1)
    # Give the link its first pass, so that the status shows the keypad.
    sleep 1
    DISPLAY=$display import -window "$window" "$artifacts/main_window_$language.png"
    kill "$velnou"
    wait "$velnou" 2>/dev/null || true
    local colours
    colours=$(identify -format '%k' "$artifacts/main_window_$language.png")
    echo "main_window_$language.png: $(identify -format '%wx%h' "$artifacts/main_window_$language.png"), $colours colours"
    # A blank or unpainted window has a handful of colours; the real one has
    # the art, the text and the anti-aliasing.
    [[ $colours -gt 200 ]] || { echo "the $language window looks unpainted"; exit 1; }
}

shoot en '\x09\x04\x00\x00'
shoot zh '\x04\x08\x00\x00'

# A painted dialog has its text anti-aliased and its art; a blank one a
# handful of colours. The dark run's main window finds the same plugged-in
# virtual keypad as the program's did.
for theme in light dark; do
    for language in en zh; do
        run=$theme-$language
        options=()
        [[ $theme == dark ]] && options=(--dark)
        mkdir -p "$work/data-$run"
        : >"$work/keypad"
        env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/data-$run" \
            VELNO_VIRTUAL_KEYPAD="$work/keypad" \
            "$dialog_shots" "${options[@]}" "$language" "$artifacts" >"$work/shots-$run.log" 2>"$work/shots-$run.err" ||
            { echo "dialog_shots $theme $language failed"; cat "$work/shots-$run.log" "$work/shots-$run.err"; exit 1; }
        while read -r shot; do
            colours=$(identify -format '%k' "$shot")
            echo "$(basename "$shot"): $(identify -format '%wx%h' "$shot"), $colours colours"
            [[ $colours -gt 40 ]] || { echo "$(basename "$shot") looks unpainted"; exit 1; }
        done <"$work/shots-$run.log"
    done
done
