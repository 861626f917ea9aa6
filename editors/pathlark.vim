" pathlark.vim: open the file named at the cursor, or by the text selected on
" one line, as Pathlark's hot key finds it (pathlark open --stdin --at
" FILE:LINE:COL[-ENDCOL]). The buffer goes to pathlark as it stands, saved
" or not. When the name has several matches, a list offers them, and the one
" picked is opened with --match.
if exists('g:loaded_pathlark')
  finish
endif
let g:loaded_pathlark = 1

" The project for %PROJECTDIR%: the nearest .dpr or .dpk in the file's
" folder or a folder above it, else the file itself (its folder counts).
function! s:PathlarkProject(file) abort
  let l:folder = fnamemodify(a:file, ':h')
  while 1
    try
      let l:names = exists('*readdir') ? readdir(l:folder)
            \ : map(glob(fnameescape(l:folder) . '/*', 1, 1), 'fnamemodify(v:val, ":t")')
    catch
      let l:names = []
    endtry
    for l:name in sort(l:names)
      if l:name =~? '\.dp[rk]$' && filereadable(l:folder . '/' . l:name)
        return l:folder . '/' . l:name
      endif
    endfor
    let l:up = fnamemodify(l:folder, ':h')
    if l:up ==# l:folder
      return a:file
    endif
    let l:folder = l:up
  endwhile
endfunction

" Runs pathlark with the buffer on standard input: [status, output lines,
" message lines].
function! s:PathlarkRun(arguments) abort
  let l:errors = tempname()
  let l:command = join(['pathlark'] + map(copy(a:arguments), 'shellescape(v:val)'))
  let l:output = systemlist(l:command . ' 2>' . shellescape(l:errors), getline(1, '$'))
  let l:status = v:shell_error
  let l:messages = filereadable(l:errors) ? readfile(l:errors) : []
  call delete(l:errors)
  return [l:status, l:output, l:messages]
endfunction

function! s:PathlarkSay(messages, group) abort
  if !empty(a:messages)
    execute 'echohl' a:group | echomsg join(a:messages, ' ') | echohl None
  endif
endfunction

" selected: called from visual mode, where a selection on one line is sent.
function! PathlarkOpen(selected) abort
  let l:Column = exists('*charcol') ? function('charcol') : function('col')
  " a buffer without a file goes by a name in the current folder
  let l:file = empty(expand('%:p')) ? getcwd() . '/unnamed' : expand('%:p')
  if a:selected && visualmode() ==# 'v' && line("'<") == line("'>")
    let l:at = l:file . ':' . line("'<") . ':' . l:Column("'<") . '-' . l:Column("'>")
  else
    let l:at = l:file . ':' . line('.') . ':' . l:Column('.')
  endif
  let l:open = ['open', '--stdin', '--at', l:at, '--project', s:PathlarkProject(l:file)]
  let [l:status, l:matches, l:messages] = s:PathlarkRun(l:open + ['--all'])
  if l:status != 0 || empty(l:matches)
    return s:PathlarkSay(l:messages, 'ErrorMsg')
  endif
  if len(l:matches) == 1
    " the hot key's own way: the history keeps the folder
    let [l:status, l:found, l:messages] = s:PathlarkRun(l:open)
  else
    let l:choice = inputlist(['Open which file?'] + map(copy(l:matches), 'v:key + 1 . ". " . v:val'))
    if l:choice < 1 || l:choice > len(l:matches)
      return
    endif
    let [l:status, l:found, l:messages] = s:PathlarkRun(l:open + ['--match', l:choice])
  endif
  if l:status == 0 && !empty(l:found)
    " hide: the current buffer keeps its unsaved changes
    execute 'hide edit' fnameescape(l:found[-1])
    call s:PathlarkSay(l:messages, 'WarningMsg')
  else
    call s:PathlarkSay(l:messages, 'ErrorMsg')
  endif
endfunction

nnoremap <silent> <C-S-CR> :call PathlarkOpen(0)<CR>
xnoremap <silent> <C-S-CR> :<C-u>call PathlarkOpen(1)<CR>
