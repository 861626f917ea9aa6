# The README's VS Code task, run as VS Code runs a process task: its
# arguments given as they stand, with ${file}, ${lineNumber} and
# ${columnNumber} put in, and a stand-in `code` that records what it was
# asked to open. A quote, a dollar or a backquote in the path does no harm; a failure fails the task
# with pathlark's message.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

make_editor_project
cat >"$work/bin/code" <<'TOOL'
#!/bin/sh
printf '%s\n' "$@" >"$CODE_LOG"
TOOL
chmod +x "$work/bin/code"
export CODE_LOG="$work/code.log"

task="$(readme_block json)"
command="$(sed -n 's/^ *"command": "\(.*\)",$/\1/p' <<<"$task")"
# The JSON strings of "args", one a line, unescaped.
mapfile -t arguments < <(sed -n '/"args": \[/,/\]/{/"args"\|\]/d;s/^ *"//;s/",\{0,1\}$//;s/\\"/"/g;s/\\\\/\\/g;p}' <<<"$task")
expect_eq "the task's program" "sh" "$command"
expect_eq "the task's arguments" 4 "${#arguments[@]}"

# Runs the task for a cursor position in the file.
run_task() {
    local file="$1" line="$2" column="$3" argument
    local -a given=()
    for argument in "${arguments[@]}"; do
        argument="${argument//'${file}'/$file}"
        argument="${argument//'${lineNumber}'/$line}"
        given+=("${argument//'${columnNumber}'/$column}")
    done
    (cd "$work/project" && "$command" "${given[@]}")
}

quoted="$work/project/it's \$HOME \`App\`.dpr"
cp "$work/project/App.dpr" "$quoted"
run_task "$quoted" 2 7 >"$work/out" 2>"$work/err"
expect_eq "found: the task succeeds" "0" "$?"
expect_eq "found: code opens the file" "-r
$work/project/lib/Saved.pas" "$(cat "$CODE_LOG" 2>/dev/null)"

rm -f "$CODE_LOG"
run_task "$quoted" 1 3 >"$work/out" 2>"$work/err"
expect_eq "not found: the task fails" "1" "$?"
expect_eq "not found: the message" 'pathlark: "program" not found' "$(cat "$work/err")"
expect_true "not found: code is not run" test ! -e "$CODE_LOG"
finish
