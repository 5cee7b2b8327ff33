#include <stdio.h>

/* a block comment
   over two lines */
int x = 1; // note
int y = x / 2; /* half */ // and a note
//
// a whole-line comment
return y;
