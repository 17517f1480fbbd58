#!/usr/bin/env bash
# Checks the manual pages in this folder:
#   - both pages format with groff without a single warning;
#   - velnoctl.1 has a section for every command of velnoctl's registry and
#     of "velnoctl --help", and no section for any other;
#   - each command's section names every option of its row in the registry
#     and every option that "velnoctl COMMAND --help" prints; OPTIONS names
#     the options of "velnoctl --help"; ENVIRONMENT names every variable of
#     its Environment part;
#   - the page names no long option that no help text prints.
# Usage: man_test.sh PATH/TO/velnoctl PATH/TO/velnoctl_commands
# (velnoctl_commands, of tests/cli/, prints the registry.)
# Needs groff (Debian package groff, or groff-base for the formatter alone).
set -u

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    echo "usage: $0 PATH/TO/velnoctl PATH/TO/velnoctl_commands" >&2
    exit 2
fi
velnoctl=$1
registry=$("$2") || { echo "velnoctl_commands failed" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
page=$here/velnoctl.1
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed (Debian package groff)" >&2
    exit 1
fi

# 1. groff reports nothing at all, with every warning turned on.
for manpage in "$here/velnoctl.1" "$here/VelnoU.1"; do
    if ! out=$(groff -man -ww -z "$manpage" 2>&1); then
        fail "groff failed on $(basename "$manpage"): $out"
    elif [ -n "$out" ]; then
        fail "groff warns on $(basename "$manpage"):"$'\n'"$out"
    fi
done

# The page's text with roff's minus and font escapes taken out, so that
# "\fB\-\-name\fR" reads "--name".
plain=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\c$//' "$page")

# The text of one section of the page: from the .SH or .SS line whose title
# is $2 up to the next heading of any level.
section() {
    awk -v macro="$1" -v title="$2" '
        /^\.S[HS]( |$)/ {
            heading = $0
            sub(/^\.S[HS] +/, "", heading)
            gsub(/"/, "", heading)
            inside = ($1 == macro && heading == title)
            next
        }
        inside { print }
    ' <<<"$plain"
}

# Whether the text on standard input names the option $1 as a whole word.
names_option() {
    grep -Eq -- "(^|[^-[:alnum:]])$1([^-[:alnum:]]|\$)"
}

main_help=$("$velnoctl" --help) || { fail "velnoctl --help failed"; main_help=; }

# 2. Commands: the rows of the registry, and the indented lowercase words
# that start a line of the help.
listed=$(grep -Eo '^  [a-z]+( |$)' <<<"$main_help" | tr -d ' ')
if [ -z "$listed" ]; then
    fail "found no command in 'velnoctl --help'"
fi
commands=$(cut -d ' ' -f 1 <<<"$registry")
if [ -z "$commands" ]; then
    fail "found no command in the registry"
fi
for command in $listed; do
    grep -qx -- "$command" <<<"$commands" || fail "'velnoctl --help' lists '$command', which the registry has not"
done
documented=$(grep -E '^\.SS ' "$page" | sed -e 's/^\.SS *//' -e 's/"//g')
for command in $commands; do
    grep -qx -- "$command" <<<"$documented" || fail "velnoctl.1 has no '.SS $command' section"
done
for heading in $documented; do
    grep -qx -- "$heading" <<<"$commands" || fail "velnoctl.1 describes '$heading', which 'velnoctl --help' does not list"
done

# 3. Each command's options, in that command's own section.
all_options=$(grep -Eo -- '--[a-z][a-z-]*' <<<"$main_help")
for command in $commands; do
    if ! help=$("$velnoctl" "$command" --help); then
        fail "velnoctl $command --help failed"
        continue
    fi
    text=$(section .SS "$command")
    options=$(grep -Eo -- '(^|[^-[:alnum:]])--?[a-z][a-z-]*' <<<"$help" | grep -Eo -- '--?[a-z][a-z-]*')
    row=$(awk -v name="$command" '$1 == name { for (i = 2; i <= NF; i++) print $i }' <<<"$registry" | tr -d '=')
    options=$(printf '%s\n%s\n' "$options" "$row" | grep -v '^$' | sort -u)
    for option in $options; do
        case $option in -h | --help) continue ;; esac  # described once, under OPTIONS
        names_option "$option" <<<"$text" || fail "the '$command' section of velnoctl.1 does not name $option"
    done
    all_options+=$'\n'$options
done

# 4. The options of the Options part of "velnoctl --help" under OPTIONS.
main_options=$(awk '/^Options:/ { on = 1; next } on && /^$/ { exit } on' <<<"$main_help" |
    grep -Eo -- '(^|[^-[:alnum:]])--?[a-z][a-z-]*' | grep -Eo -- '--?[a-z][a-z-]*' | sort -u)
if [ -z "$main_options" ]; then
    fail "found no option in the Options part of 'velnoctl --help'"
fi
text=$(section .SH OPTIONS)
for option in $main_options; do
    names_option "$option" <<<"$text" || fail "OPTIONS of velnoctl.1 does not name $option"
done

# 5. The variables of the Environment part under ENVIRONMENT.
variables=$(awk '/^Environment:/ { on = 1; next } on && /^$/ { exit } on' <<<"$main_help" |
    grep -Eo '^  [A-Z][A-Z_]*(, [A-Z][A-Z_]*)*' | tr -d ' ' | tr ',' '\n')
if [ -z "$variables" ]; then
    fail "found no variable in the Environment part of 'velnoctl --help'"
fi
text=$(section .SH ENVIRONMENT)
for variable in $variables; do
    grep -Eq "(^|[^A-Z_])$variable([^A-Z_]|\$)" <<<"$text" || fail "ENVIRONMENT of velnoctl.1 does not name $variable"
done

# 6. No long option the program does not have.
for option in $(grep -Eo -- '(^|[^-[:alnum:]])--[a-z][a-z-]*' <<<"$plain" | grep -Eo -- '--[a-z][a-z-]*' | sort -u); do
    grep -qx -- "$option" <<<"$all_options" || fail "velnoctl.1 names $option, which no help text of velnoctl prints"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "man pages: all checks passed"
