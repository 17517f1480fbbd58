#!/usr/bin/env bash
# Checks the built manual pages, one for every source manual.LANG.md: each is
# one self-contained file in its own language, every picture of its source is
# drawn into it, and every entry of the table of contents leads to a heading.
# Usage: manual_test.sh SOURCE_FOLDER PAGE_FOLDER
set -euo pipefail
sources=$1
pages=$2
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

for source in "$sources"/manual.*.md; do
    language=${source##*/manual.}
    language=${language%.md}
    page=$pages/VelnoU-manual-$language.html
    [[ -s $page ]] || { fail "$page: missing"; continue; }
    expected_lang=${language/_/-}
    grep -q "<html lang=\"$expected_lang\">" "$page" || fail "$page: not marked as $expected_lang"
    title=$(head -n1 "$source" | sed 's/^# //')
    grep -qF "<title>$title</title>" "$page" || fail "$page: title is not \"$title\""

    # Self-contained: no picture, style or script is fetched from elsewhere.
    if grep -oE '(src|href)="[^"#][^"]*"' "$page" | grep -v '^src="data:image/png;base64,' | grep -q .; then
        fail "$page: refers to outside files: $(grep -oE '(src|href)="[^"#][^"]*"' "$page" | grep -v '^src="data:' | head -n3 | tr '\n' ' ')"
    fi
    grep -q 'shot:' "$page" && fail "$page: a picture was left undrawn"
    wanted=$(grep -c '](shot:' "$source" || true)
    drawn=$(grep -o '<img src="data:image/png;base64,' "$page" | wc -l)
    [[ $drawn -eq $wanted ]] || fail "$page: $drawn pictures drawn, the source shows $wanted"

    # Every contents entry has its heading, and every chapter its entry.
    while IFS= read -r anchor; do
        grep -q "id=\"$anchor\"" "$page" || fail "$page: the contents link to #$anchor, which is no heading"
    done < <(grep -oE 'href="#[^"]+"' "$page" | sed -E 's/href="#([^"]+)"/\1/')
    chapters=$(grep -c '^## ' "$source" || true)
    linked=$(grep -oE 'href="#c[0-9]+"' "$page" | wc -l)
    [[ $linked -eq $chapters ]] || fail "$page: $linked chapters in the contents, the source has $chapters"
    echo "$page: $drawn pictures, $chapters chapters, $(stat -c %s "$page") bytes"
done

# Every language tells the English story: the same chapters and pictures.
for source in "$sources"/manual.*.md; do
    [[ $source == */manual.en.md ]] && continue
    for kind in '^## ' '](shot:'; do
        en=$(grep -c -- "$kind" "$sources/manual.en.md" || true)
        other=$(grep -c -- "$kind" "$source" || true)
        [[ $en -eq $other ]] || fail "\"$kind\": $en in English, $other in $(basename "$source")"
    done
    diff <(grep -o 'shot:[a-z_]*' "$sources/manual.en.md" | sort) <(grep -o 'shot:[a-z_]*' "$source" | sort) ||
        fail "$(basename "$source") shows other pictures than English"
done

[[ $failures -eq 0 ]] || { echo "$failures problem(s)"; exit 1; }
