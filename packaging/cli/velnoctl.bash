# bash completion for velnoctl                              -*- shell-script -*-
# Installed as .../bash-completion/completions/velnoctl, where bash-completion
# loads it on first use; it may also be sourced directly, as it needs nothing
# from bash-completion.

# The options of each command, as "velnoctl COMMAND --help" lists them.
_velnoctl_options()
{
    case $1 in
        format) echo "-o --output --name --force -h --help" ;;
        show | diff) echo "--force -h --help" ;;
        list) echo "-h --help" ;;
        pack) echo "-o --output --force -h --help" ;;
        unpack) echo "-o --output --name --from -h --help" ;;
        read) echo "-o --output --name --wait --timeout --progress --quiet -h --help" ;;
        write) echo "--verify --force --wait --timeout --progress --quiet -h --help" ;;
        station) echo "--verify --count --log --force --timeout --progress --quiet -h --help" ;;
        legend) echo "-o --output --layer --size --page --labels --force -h --help" ;;
    esac
}

# Whether option $1 takes a value.
_velnoctl_takes_value()
{
    case $1 in
        -o | --output | --name | --from | --wait | --timeout | --layer | --size | --page | --labels | --count | --log)
            return 0 ;;
    esac
    return 1
}

# Adds to COMPREPLY the folders and, with $1 = dat, the .dat files that
# start with $2; with $1 = any, every file that starts with $2.
_velnoctl_files()
{
    local IFS=$'\n' name
    compopt -o filenames 2>/dev/null
    for name in $(compgen -d -- "$2"); do
        COMPREPLY+=("$name")
    done
    for name in $(compgen -f -- "$2"); do
        [[ -d $name ]] && continue
        if [[ $1 == any || $name == *.[dD][aA][tT] ]]; then
            COMPREPLY+=("$name")
        fi
    done
}

_velnoctl()
{
    COMPREPLY=()
    local cword=$COMP_CWORD
    local cur=${COMP_WORDS[cword]} prev=
    ((cword > 0)) && prev=${COMP_WORDS[cword - 1]}
    local IFS=$' \t\n'

    if ((cword <= 1)); then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "-h --help --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "format show pack unpack diff legend list read write station" -- "$cur"))
        fi
        return 0
    fi

    local command=${COMP_WORDS[1]}
    local options
    options=$(_velnoctl_options "$command")
    [[ -n $options ]] || return 0

    # The option whose value is being completed, in its three spellings:
    # "--from read"; "--from=read", which COMP_WORDBREAKS splits into
    # "--from" "=" "read"; and "--from=read" in one word.
    local option= prefix= after_option=
    if [[ $cur == = && $prev == --* ]]; then
        option=$prev cur=
    elif [[ $prev == = ]] && ((cword > 2)) && [[ ${COMP_WORDS[cword - 2]} == --* ]]; then
        option=${COMP_WORDS[cword - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
    elif _velnoctl_takes_value "$prev"; then
        option=$prev after_option=1
    fi

    # The words before the cursor: the operands so far and the options given.
    local -i operands=0 i
    local only_operands= word given=" "
    for ((i = 2; i < cword; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $only_operands || $word == - || $word != -* ]]; then
            ((operands++))
        elif [[ $word == -- ]]; then
            only_operands=1
        else
            given+="${word%%=*} "
            if [[ $word != *=* ]] && _velnoctl_takes_value "$word"; then
                ((i++))                                        # its value
                [[ ${COMP_WORDS[i]} == = ]] && ((i++))         # "--name" "=" "x"
            elif [[ ${COMP_WORDS[i + 1]} == = ]]; then
                ((i += 2))
            fi
        fi
    done
    # "--name --from CUR": the scan above took "--from" as the value of
    # "--name", so CUR is no value.
    [[ -n $after_option ]] && ((i <= cword)) && option=

    if [[ -n $option && -z $only_operands ]]; then
        local -a values=()
        case $option in
            --from)
                values=($(compgen -W "read write" -- "$cur"))
                ;;
            --layer)
                values=($(compgen -W "1 2 3 all" -- "$cur"))
                ;;
            --page)
                values=($(compgen -W "a4 letter" -- "$cur"))
                ;;
            --labels | --log)
                _velnoctl_files any "$cur"
                ;;
            -o | --output)
                if [[ $command == pack || $command == legend ]]; then
                    _velnoctl_files any "$cur"
                else
                    _velnoctl_files dat "$cur"
                fi
                ;;
        esac
        values+=("${COMPREPLY[@]}")
        COMPREPLY=()
        for word in "${values[@]}"; do
            COMPREPLY+=("$prefix$word")
        done
        return 0
    fi

    if [[ -z $only_operands && $cur == -* ]]; then
        local -a left=()
        for word in $options; do
            case $word in
                -o | --output) [[ $given == *" -o "* || $given == *" --output "* ]] && continue ;;
                --progress | --quiet)  # they exclude each other
                    [[ $given == *" --progress "* || $given == *" --quiet "* ]] && continue ;;
                *) [[ $given == *" $word "* ]] && continue ;;
            esac
            left+=("$word")
        done
        COMPREPLY=($(compgen -W "${left[*]}" -- "$cur"))
        return 0
    fi

    local -i wanted=1
    local kind=dat
    case $command in
        diff) wanted=2 ;;
        pack | unpack) kind=any ;;
        list | read) wanted=0 ;;
    esac
    if ((operands < wanted)); then
        _velnoctl_files $kind "$cur"
    fi
    return 0
}

complete -F _velnoctl velnoctl

# ex: filetype=sh
