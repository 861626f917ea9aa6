# The README's Neovim set-up for `pathlark lsp`, in a headless Neovim with
# its own client (vim.lsp.start_client, buf_attach_client): go to
# definition on the demo's Greeter, on a saved name, on a name typed into the unsaved buffer, on
# the file name of an include directive and on a name with two matches,
# which fill the quickfix list in search order.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v nvim >/dev/null || skip "nvim not found"
make_editor_project
readme_block lua >"$work/init.lua"
[[ -s "$work/init.lua" ]] || { echo "FAILED: no lua block in the README" >&2; exit 1; }
cp -r "$PATHLARK_SOURCE_DIR/examples/demo" "$work/project/demo"
(cd "$work/project" && pathlark library-path lib lib2 demo/lib)
printf 'program Tail;\nuses Saved;' >"$work/project/Tail.dpr" # no final line break

cat >"$work/drive.lua" <<'LUA'
local results = {}
local function put(line) table.insert(results, line or '') end
local function wait(what, condition)
  if not vim.wait(20000, condition, 10) then put('timed out waiting for ' .. what) end
end
local function attached()
  for _, client in pairs(vim.lsp.buf_get_clients(0)) do
    if client.server_capabilities and client.server_capabilities.definitionProvider then
      return true
    end
  end
  return false
end
local function definition_at(row, col, file)
  vim.api.nvim_win_set_cursor(0, {row, col})
  vim.lsp.buf.definition()
  wait(file, function() return vim.fn.expand('%:t') == file end)
  put(vim.fn.expand('%:p'))
end

vim.cmd('edit demo/App.dpr')
wait('the server', attached)
definition_at(3, 7, 'Greeter.pas')

vim.cmd('edit App.dpr')
wait('the server', attached)
definition_at(2, 6, 'Saved.pas')

-- Line 2 becomes "uses Unsaved;" in the buffer only; the file keeps Saved.
vim.cmd('buffer App.dpr')
vim.api.nvim_buf_set_lines(0, 1, 2, false, {'uses Unsaved;'})
definition_at(2, 7, 'Unsaved.pas')
put(vim.api.nvim_buf_get_option(vim.fn.bufnr('App.dpr'), 'modified') and '1' or '0')

-- A line added below the last of a file without a final line break: the
-- change's range starts on a line the server's text does not have yet.
vim.cmd('edit Tail.dpr')
wait('the server', attached)
vim.api.nvim_buf_set_lines(0, -1, -1, false, {'uses Unsaved;'})
definition_at(3, 7, 'Unsaved.pas')

-- {$i defs.inc}: the file name, where the identifier alone names defs.pas.
vim.cmd('edit src/Main.pas')
wait('the server', attached)
definition_at(2, 5, 'defs.inc')

-- Twice is in lib and lib2: both, in the order of the library path.
vim.cmd('buffer Main.pas')
vim.api.nvim_win_set_cursor(0, {3, 6})
vim.lsp.buf.definition()
wait('two matches', function() return #vim.fn.getqflist() == 2 end)
for _, item in ipairs(vim.fn.getqflist()) do
  put(vim.fn.fnamemodify(vim.fn.bufname(item.bufnr), ':p'))
end

vim.fn.writefile(results, os.getenv('RESULT'))
vim.cmd('qall!')
LUA
cd "$work/project" || exit 1
RESULT="$work/result" timeout 120 nvim --headless -u "$work/init.lua" -c "luafile $work/drive.lua" \
    >"$work/nvim.log" 2>&1 || cat "$work/nvim.log" >&2
mapfile -t result <"$work/result" 2>/dev/null || cat "$work/nvim.log" >&2
expect_eq "the demo's Greeter" "$work/project/demo/lib/Greeter.pas" "${result[0]-}"
expect_eq "the saved name's file" "$work/project/lib/Saved.pas" "${result[1]-}"
expect_eq "the unsaved line's name" "$work/project/lib/Unsaved.pas" "${result[2]-}"
expect_eq "the changed buffer kept its changes" "1" "${result[3]-}"
expect_eq "a line added below the last" "$work/project/lib/Unsaved.pas" "${result[4]-}"
expect_eq "the include directive's file" "$work/project/defs.inc" "${result[5]-}"
expect_eq "the first of two matches" "$work/project/lib/Twice.pas" "${result[6]-}"
expect_eq "the second of two matches" "$work/project/lib2/Twice.pas" "${result[7]-}"
expect_eq "nothing else" "" "${result[8]-}"
finish
