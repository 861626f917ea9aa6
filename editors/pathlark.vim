" pathlark.vim: open the file of the name at the cursor, as Pathlark's hot
" key finds it (pathlark open --stdin --at FILE:LINE:COL).
if exists('g:loaded_pathlark')
  finish
endif
let g:loaded_pathlark = 1

function! PathlarkOpen() abort
  let l:col = exists('*charcol') ? charcol('.') : col('.')
  " a buffer without a file goes by a name in the current folder
  let l:file = empty(expand('%:p')) ? getcwd() . '/unnamed' : expand('%:p')
  let l:at = l:file . ':' . line('.') . ':' . l:col
  let l:found = systemlist('pathlark open --stdin --at ' . shellescape(l:at), getline(1, '$'))
  if v:shell_error == 0 && !empty(l:found)
    " hide: the current buffer keeps its unsaved changes
    execute 'hide edit' fnameescape(l:found[-1])
  else
    echohl ErrorMsg | echomsg join(l:found, ' ') | echohl None
  endif
endfunction
nnoremap <silent> <C-S-CR> :call PathlarkOpen()<CR>
