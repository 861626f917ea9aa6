# The bash completion script, loaded in bash and asked for completions as
# bash asks when Tab is pressed: the words of the line and the word's index.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

store="$work/store.reg"
write_history_store "$store" Alpha Beta Betamax 'inc\Config.inc'
touch "$work/App.dpr" "$work/Apple.pas"
mkdir "$work/lib"

script="$("$PATHLARK" completion bash)" || { echo "completion bash failed" >&2; exit 1; }
eval "$script"
expect_eq "the script binds the command" "complete -F _pathlark pathlark" "$(complete -p pathlark)"

# The completions of the last word of a line, sorted, one a line.
completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _pathlark
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

lines() { printf '%s\n' "$@"; }

cd "$work" || exit 1
P="$PATHLARK"
expect_eq "a command" "$(lines open)" "$(completions "$P" op)"
expect_eq "commands starting with h" "$(lines help history)" "$(completions "$P" h)"
for command in completion help history library-path menu open packages; do
    expect_true "$command among the commands" grep -qx -- "$command" <(completions "$P" "")
done
expect_eq "a global option" "$(lines --registry)" "$(completions "$P" --reg)"
expect_eq "an option of open" "$(lines --stdin)" "$(completions "$P" open --st)"
expect_eq "global options after the command" "$(lines --drive)" "$(completions "$P" menu --dr)"
expect_eq "history names for open, in any case" "$(lines Alpha)" \
    "$(completions "$P" --registry "$store" open al)"
expect_eq "history names for history --remove" "$(lines Beta Betamax)" \
    "$(completions "$P" --registry = "$store" history --remove B)"
expect_eq "a history name quoted for the shell" "$(lines 'inc\\Config.inc')" \
    "$(completions "$P" --registry "$store" open inc)"
expect_eq "the store from the environment" "$(lines Beta Betamax)" \
    "$(PATHLARK_REGISTRY="$store" completions "$P" open be)"
expect_eq "no history names without a history" "" \
    "$(completions "$P" --registry "$work/none.reg" open A)"
expect_eq "files for --at" "$(lines App.dpr Apple.pas)" "$(completions "$P" open --at Ap)"
expect_eq "files for --registry" "$(lines App.dpr Apple.pas)" "$(completions "$P" --registry Ap)"
expect_eq "folders for library-path" "$(lines lib)" "$(completions "$P" library-path l)"
expect_eq "commands for help" "$(lines history)" "$(completions "$P" help hi)"
expect_eq "shells for completion" "$(lines bash zsh)" "$(completions "$P" completion "")"
expect_eq "options where no operand goes" "$(lines --clear --remove)" \
    "$(completions "$P" history "" | grep -e --clear -e --remove)"

# paths: the list, then its actions, then what the action takes.
expect_eq "the lists of paths" "$(lines custom library)" "$(completions "$P" paths "")"
expect_eq "the library list's actions" \
    "$(lines add add-tree browse-add check down drag drop packages remove restore uncheck up)" \
    "$(completions "$P" paths library "")"
expect_eq "actions after an option and its value" "$(lines add add-tree)" \
    "$(completions "$P" paths --via menu custom ad)"
expect_eq "folders for paths ... add" "$(lines lib)" "$(completions "$P" paths custom add l)"
paths_store="$work/paths.reg"
"$P" --registry "$paths_store" library-path "$work/lib" "$work" >/dev/null 2>&1
expect_eq "the list's entries for an ENTRY" "$(printf '%q\n' "Z:${work//\//\\}\\lib")" \
    "$(completions "$P" --registry "$paths_store" paths library uncheck "Z:${work//\//\\}\\l")"
expect_eq "every entry of the list" 2 \
    "$(completions "$P" --registry "$paths_store" paths library drag "" | wc -l)"
expect_eq "no entries of the custom list" "" \
    "$(completions "$P" --registry "$paths_store" paths custom remove Z)"

# Folders in their Windows form, also after the colon where bash splits the
# word (it then replaces only what follows the colon).
win="Z:${work//\//\\}"
expect_eq "a folder in its Windows form" "$(printf '%q\n' "$win\\lib\\")" \
    "$(completions "$P" library-path "$win\\l")"
expect_eq "a backslash typed escaped" "$(printf '%q\n' "$win\\lib\\")" \
    "$(completions "$P" library-path "${win//\\/\\\\}\\\\l")"
expect_eq "a folder of a mapped drive" "$(printf '%q\n' 'Q:\lib\')" \
    "$(completions "$P" --drive "Q:=$work" paths custom add 'Q:\l')"
expect_eq "no folders of a drive not mapped" "" "$(completions "$P" library-path 'Q:\l')"
expect_eq "a folder after the colon bash split off" "$(printf '%q\n' "${win#Z:}\\lib\\")" \
    "$(completions "$P" paths custom add Z : "${win#Z:}\\l")"
expect_eq "an entry after the colon bash split off" "$(printf '%q\n' "${win#Z:}\\lib")" \
    "$(completions "$P" --registry "$paths_store" paths library uncheck Z : "${win#Z:}\\l")"

if command -v zsh >/dev/null; then
    # zsh loads the script after compinit and binds its function.
    binding="$(ZDOTDIR="$work" zsh -fc 'autoload -Uz compinit && compinit -u -d "$1/zcompdump" &&
        source <("$2" completion zsh) && print -r -- ${_comps[pathlark]}' zsh "$work" "$P" 2>&1)"
    expect_eq "zsh binds the completion" "_pathlark" "$binding"
else
    echo "zsh not found: its script is not loaded here"
fi

finish
