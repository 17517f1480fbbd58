#!/usr/bin/env bash
# Checks the shell completion of velnoctl in this folder.
#
# bash: velnoctl.bash is sourced into a non-interactive bash; for each case of
# the table below, COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT are set
# as bash sets them for the command line, _velnoctl is called and COMPREPLY
# is compared, as a set, with the expected words. The completion needs nothing
# from the bash-completion package; the table is run once without it and,
# when the package is installed, once more with it loaded, and then its
# dynamic loader must find the file under the name "velnoctl".
#
# Both must offer velnoctl's commands and each command's options as its row
# in the registry has them (plus -h and --help), and know which options take
# a value. bash's are asked for as above; zsh's are read by running _velnoctl
# with stand-ins for _arguments and _describe that print what they are given.
#
# zsh: _velnoctl must parse (zsh -n) and compinit must take it for velnoctl;
# skipped when zsh is not installed.
#
# Usage: completion_test.sh PATH/TO/velnoctl_commands
# (velnoctl_commands, of tests/cli/, prints the registry: a command a line,
# its name and options, "=" after one that takes a value.)
set -u

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: $0 PATH/TO/velnoctl_commands" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/files/sub" "$tmp/files/-dash"
touch "$tmp/files/a.dat" "$tmp/files/B.DAT" "$tmp/files/c d.dat" "$tmp/files/b.txt" "$tmp/files/sub/in.dat"

# One case a line: mode | command line | expected words, comma-separated.
# The command line is completed at its end. Mode "split" splits words at '='
# as bash does with its default COMP_WORDBREAKS ("--from=w" becomes
# "--from" "=" "w"); mode "whole" keeps "--from=w" one word, as with a
# COMP_WORDBREAKS without '='. Files are those made above.
cases='
split|velnoctl wr|write
split|velnoctl -|-h,--help,--version
split|velnoctl bogus |
split|velnoctl format --|--output,--name,--force,--help
split|velnoctl show -|--force,-h,--help
split|velnoctl pack -|-o,--output,--force,-h,--help
split|velnoctl unpack -|-o,--output,--name,--from,-h,--help
split|velnoctl diff --|--force,--help
split|velnoctl list -|-h,--help
split|velnoctl read --|--output,--name,--wait,--timeout,--progress,--quiet,--help
split|velnoctl write --|--verify,--force,--wait,--timeout,--progress,--quiet,--help
split|velnoctl read -o x.dat --|--name,--wait,--timeout,--progress,--quiet,--help
split|velnoctl read --output=x.dat --|--name,--wait,--timeout,--progress,--quiet,--help
split|velnoctl write a.dat --quiet --|--verify,--force,--wait,--timeout,--help
split|velnoctl read --progress --|--output,--name,--wait,--timeout,--help
split|velnoctl unpack x --from |read,write
split|velnoctl unpack x --from w|write
split|velnoctl unpack x --from=|read,write
split|velnoctl unpack x --from=r|read
whole|velnoctl unpack x --from=w|--from=write
split|velnoctl show |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl format |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl write |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl diff |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl show s|sub
split|velnoctl show sub/|sub/in.dat
split|velnoctl show c|c d.dat
split|velnoctl diff a.dat |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl diff a.dat b.dat |
split|velnoctl show a.dat |
split|velnoctl write a.dat --verify |
split|velnoctl write a.dat --force --|--verify,--wait,--timeout,--progress,--quiet,--help
split|velnoctl s|show,station
split|velnoctl station --|--verify,--count,--log,--force,--timeout,--progress,--quiet,--help
split|velnoctl station |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl station a.dat |
split|velnoctl station a.dat --count |
split|velnoctl station a.dat --count 3 --quiet --|--verify,--log,--force,--timeout,--help
split|velnoctl station a.dat --log |a.dat,B.DAT,c d.dat,b.txt,sub,-dash
split|velnoctl station a.dat --log=b|b.txt
split|velnoctl show --force |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl show -- |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl show -- -|-dash
split|velnoctl pack |a.dat,B.DAT,c d.dat,b.txt,sub,-dash
split|velnoctl unpack |a.dat,B.DAT,c d.dat,b.txt,sub,-dash
split|velnoctl pack a.dat -o |a.dat,B.DAT,c d.dat,b.txt,sub,-dash
split|velnoctl pack a.dat -o b|b.txt
split|velnoctl read -o |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl format a.dat --output |a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl unpack x.img --output=|a.dat,B.DAT,c d.dat,sub,-dash
split|velnoctl unpack --name --from |a.dat,B.DAT,c d.dat,b.txt,sub,-dash
split|velnoctl read --name |
split|velnoctl read --wait |
split|velnoctl write a.dat --timeout |
split|velnoctl read |
split|velnoctl list |
split|velnoctl legend --|--output,--layer,--size,--page,--labels,--force,--help
split|velnoctl legend a.dat --layer |1,2,3,all
split|velnoctl legend a.dat --page=|a4,letter
split|velnoctl legend a.dat --page l|letter
split|velnoctl legend a.dat --size |
split|velnoctl legend a.dat -o b|b.txt
split|velnoctl legend |a.dat,B.DAT,c d.dat,sub,-dash
'

# The registry: every command, and the options each takes. The first word
# and each command's options are asked for from it, so that a new command
# needs no case of its own here for those.
registry=$("$1") || { echo "velnoctl_commands failed" >&2; exit 1; }
[[ -n $registry ]] || { echo "velnoctl_commands printed no command" >&2; exit 1; }
all_commands=$(cut -d ' ' -f 1 <<<"$registry" | paste -sd, -)
cases+="split|velnoctl |$all_commands"$'\n'
while read -r command options; do
    words=$(tr -d = <<<"$options" | tr ' ' '\n' | grep -v '^$' | paste -sd, -)
    cases+="split|velnoctl $command -|${words:+$words,}-h,--help"$'\n'
done <<<"$registry"

# The words of the case line $2, split as mode $1 says, one a line; the
# word under the cursor last (empty when the line ends in a space).
split_words() {
    local mode=$1 line=$2 word
    local -a words
    read -r -a words <<<"$line"
    [[ $line == *' ' ]] && words+=("")
    for word in "${words[@]}"; do
        if [[ $mode == split && $word == *=* ]]; then
            printf '%s\n' "${word%%=*}" "="
            [[ -n ${word#*=} ]] && printf '%s\n' "${word#*=}"
        else
            printf '%s\n' "$word"
        fi
    done
}

# Runs the table in a fresh bash; $1 is a file to source before velnoctl.bash
# (or empty). Prints one line for each case that fails.
run_table() {
    local preload=$1 mode line expected got words
    while IFS='|' read -r mode line expected; do
        [[ -n $mode ]] || continue
        words=$(split_words "$mode" "$line"; echo .)  # "." keeps a last empty word
        got=$(cd "$tmp/files" && PRELOAD=$preload SCRIPT=$here/velnoctl.bash LINE=$line WORDS=$words bash --norc --noprofile -c '
            [[ -n $PRELOAD ]] && { source "$PRELOAD" || exit 3; }
            source "$SCRIPT" || exit 3
            mapfile -t COMP_WORDS < <(printf %s "${WORDS%.}")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMP_LINE=$LINE
            COMP_POINT=${#LINE}
            cur=${COMP_WORDS[COMP_CWORD]}
            prev=${COMP_WORDS[COMP_CWORD - 1]}
            _velnoctl velnoctl "$cur" "$prev" || exit 4
            for word in "${COMPREPLY[@]}"; do printf "%s\n" "$word"; done
        ') || { echo "'$line' ($mode): the shell failed"; continue; }
        got=$(sort <<<"$got" | paste -sd, -)
        expected=$(tr , '\n' <<<"$expected" | sort | paste -sd, -)
        [[ $got == "$expected" ]] || echo "'$line' ($mode): expected [$expected], got [$got]"
    done <<<"$cases"
}

# bash, without bash-completion.
registered=$(bash --norc --noprofile -c 'source "$1" && complete -p velnoctl' _ "$here/velnoctl.bash" 2>&1)
[[ $registered == "complete -F _velnoctl velnoctl" ]] || fail "velnoctl.bash registers [$registered]"
while IFS= read -r problem; do
    [[ -n $problem ]] && fail "bash: $problem"
done < <(run_table "")

# bash knows which options take a value.
while read -r command options; do
    for option in $options -h --help; do
        expected=no
        [[ $option == *= ]] && expected=yes
        got=$(bash --norc --noprofile -c 'source "$1" && if _velnoctl_takes_value "$2"; then echo yes; else echo no; fi' \
            _ "$here/velnoctl.bash" "${option%=}" 2>&1)
        [[ $got == "$expected" ]] || fail "bash: does '$command ${option%=}' take a value? expected $expected, got [$got]"
    done
done <<<"$registry"

# bash, with bash-completion loaded, and found by its dynamic loader.
bash_completion=/usr/share/bash-completion/bash_completion
if [[ -r $bash_completion ]]; then
    while IFS= read -r problem; do
        [[ -n $problem ]] && fail "bash with bash-completion: $problem"
    done < <(run_table "$bash_completion")

    mkdir -p "$tmp/user/completions"
    cp "$here/velnoctl.bash" "$tmp/user/completions/velnoctl"
    loaded=$(BASH_COMPLETION_USER_DIR=$tmp/user bash --norc --noprofile -c '
        source "$1" || exit 3
        if declare -F _comp_load >/dev/null; then _comp_load velnoctl
        else __load_completion velnoctl; fi
        complete -p velnoctl' _ "$bash_completion" 2>&1)
    [[ $loaded == "complete -F _velnoctl velnoctl" ]] ||
        fail "bash-completion's loader does not find completions/velnoctl: [$loaded]"
else
    echo "bash-completion is not installed: its part is skipped"
fi

# zsh.
if command -v zsh >/dev/null 2>&1; then
    out=$(zsh -n "$here/_velnoctl" 2>&1) || fail "zsh -n _velnoctl: $out"
    mkdir -p "$tmp/zfunc"
    cp "$here/_velnoctl" "$tmp/zfunc/_velnoctl"
    taken=$(cd "$tmp" && HOME=$tmp zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D; print -r -- ${_comps[velnoctl]-}' _ "$tmp/zfunc" 2>&1)
    [[ $taken == _velnoctl ]] || fail "zsh compinit takes [$taken] for velnoctl"

    # What _velnoctl hands to _arguments and _describe for the words $1...:
    # the commands without a word, else the first word's option specifications.
    zsh_specs() {
        HOME=$tmp SCRIPT=$here/_velnoctl zsh -f -c '
            _arguments() {
                if [[ $1 == -C ]]; then
                    state=$STATE
                    return 0
                fi
                print -rl -- "${@[2,-1]}"
            }
            _describe() { print -rl -- "${(@P)${@[-1]}}"; }
            words=("$@")
            STATE=argument
            (( $# )) || STATE=command
            source "$SCRIPT"' _ "$@" 2>&1
    }
    # The options of specifications such as "(-o --output)-o+[...]:file:..."
    # and "--name=[...]", "=" after one that takes a value, one a line.
    zsh_options() {
        sed -E -n -e 's/^\([^)]*\)//' -e 's/^(--?[a-z][a-z-]*)[+=].*/\1=/p' -e 's/^(--?[a-z][a-z-]*)(\[.*)?$/\1/p'
    }
    got=$(zsh_specs | cut -d : -f 1 | sort | paste -sd, -)
    expected=$(tr , '\n' <<<"$all_commands" | sort | paste -sd, -)
    [[ $got == "$expected" ]] || fail "zsh: the commands: expected [$expected], got [$got]"
    while read -r command options; do
        got=$(zsh_specs "$command" | zsh_options | sort | paste -sd, -)
        expected=$(printf '%s\n' $options -h --help | sort | paste -sd, -)
        [[ $got == "$expected" ]] || fail "zsh: the options of $command: expected [$expected], got [$got]"
    done <<<"$registry"
else
    echo "zsh is not installed: its part is skipped"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "completion: all checks passed"
