" Vim syntax file
" Language: vector table of vecstep, vecdrive and vecpins (vectab(5))
"
" Comments run from # to the end of the line; keywords (@i @o @b @v @e @s
" @c @dc, and @t of vecdrive) are matched in either case; numbers are
" decimal or 0x hexadecimal, with x and z for vecstep's unknown and floating
" values; a backslash ends a line that the next one continues.
if exists('b:current_syntax')
  finish
endif

syntax case ignore
syntax match vectabKeyword '@\(dc\|[iobvesct]\)'
syntax case match

syntax match vectabName '\<\.*[A-Za-z_][A-Za-z0-9_.]*\>'
syntax match vectabNumber '\<0x[0-9A-Fa-fxXzZ]\+\>'
syntax match vectabNumber '\<[0-9xXzZ]\+\>'
syntax match vectabNumber '\<[0-9]*\.[0-9]\+\>'
syntax match vectabRange '\[\d\+\(:\d\+\)\=\]'
syntax match vectabPhase '(\s*[0-9.]\+\s*)'
syntax match vectabContinuation '\\.*$'
syntax match vectabComment '#.*$' contains=@Spell

highlight default link vectabKeyword Keyword
highlight default link vectabName Identifier
highlight default link vectabNumber Number
highlight default link vectabRange Type
highlight default link vectabPhase Special
highlight default link vectabContinuation Special
highlight default link vectabComment Comment

let b:current_syntax = 'vectab'
