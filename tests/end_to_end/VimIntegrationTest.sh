# editors/pathlark.vim, run in a headless Vim: with a line inserted and not
# saved, the name at the cursor is read from the buffer, the file found is
# opened and the changed buffer keeps its changes; a name not found leaves
# the buffer current and shows pathlark's message. A selection on one line
# is sent as it stands, the project above the file makes %PROJECTDIR%, and
# of two matches the one picked from the list is opened, the history left
# alone.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v vim >/dev/null || skip "vim not found"
make_editor_project

cat >"$work/drive.vim" <<'VIM'
" Line 2 becomes "uses Unsaved;" in the buffer only; the file keeps Saved.
call append(1, ['uses Unsaved;'])
call cursor(2, 8)
call PathlarkOpen(0)
let s:result = [expand('%:p'), getbufvar(bufnr('App.dpr'), '&modified')]
" Back in App.dpr, a word that names no file.
buffer App.dpr
call cursor(1, 3)
call PathlarkOpen(0)
call add(s:result, expand('%:t'))
call add(s:result, get(split(execute('messages'), "\n"), -1, ''))
" A new buffer without a file: its text is searched all the same.
enew
call setline(1, ['uses Unsaved;'])
call cursor(1, 8)
call PathlarkOpen(0)
call add(s:result, expand('%:p'))
" defs.inc selected in {$i defs.inc}: the identifier alone would open
" defs.pas; both lie beside App.dpr, the project of src/Main.pas.
hide edit src/Main.pas
execute "normal! 2G5|v7l\<Esc>"
call PathlarkOpen(1)
call add(s:result, expand('%:p'))
" Twice is in lib and lib2: the second is picked from the list.
hide edit src/Main.pas
call cursor(3, 7)
call feedkeys("2\<CR>", 't')
call PathlarkOpen(0)
call add(s:result, expand('%:p'))
call writefile(s:result, 'result')
qa!
VIM
cd "$work/project" || exit 1
vim -N -u NONE -i NONE -n -Es -S "$PATHLARK_SOURCE_DIR/editors/pathlark.vim" -S "$work/drive.vim" App.dpr </dev/null >/dev/null 2>&1
mapfile -t result <"$work/project/result" 2>/dev/null
expect_eq "the unsaved line's name opened" "$work/project/lib/Unsaved.pas" "${result[0]-}"
expect_eq "the changed buffer kept its changes" "1" "${result[1]-}"
expect_eq "not found: the buffer stays" "App.dpr" "${result[2]-}"
expect_eq "not found: pathlark's message shown" 'pathlark: "program" not found' "${result[3]-}"
expect_eq "a buffer without a file: the name opened" "$work/project/lib/Unsaved.pas" "${result[4]-}"
expect_eq "the selection opened, found through the project's folder" "$work/project/defs.inc" "${result[5]-}"
expect_eq "the second of two matches picked" "$work/project/lib2/Twice.pas" "${result[6]-}"
expect_eq "the history keeps what the hot key opened, not the pick" "defs.inc
Unsaved" "$(history_names)"
expect_true "the snippet opened nothing else" test "$(cat "$work/project/App.dpr")" = "$(printf 'program App;\nuses Saved;')"
finish
