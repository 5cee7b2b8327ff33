" Vector tables of vecstep, vecdrive and vecpins (vectab(5)).  Other formats
" use the .tab extension too, so a .tab file is taken for a table only when
" its first line that is neither empty nor a comment is a declaration: a
" name, perhaps with a bus range ([7:0]) or a bit ([3]), then a kind (@i,
" @o, @b, @v) or a clock (@c, @dc), in either case.
autocmd BufNewFile,BufRead *.tab call s:VectabDetect()

function! s:VectabDetect() abort
  for lnum in range(1, min([line('$'), 200]))
    let text = getline(lnum)
    if text =~# '^\s*\(#.*\)\=$'
      continue
    endif
    if text =~? '^\s*\.*[a-z_][a-z0-9_.]*\(\[\d\+\(:\d\+\)\=\]\)\=\s*@\(dc\|[iobvc]\)'
      set filetype=vectab
    endif
    return
  endfor
endfunction
