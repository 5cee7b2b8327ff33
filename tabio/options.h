// Option values read as numbers, strictly.
//
// An option's value is a number as a whole or it is refused: "-s 2,5",
// "-d 1e3" and "-p 0x5" are mistakes to report, not a scale of 2, a
// distance of 1 and a precision of 0.  The forms a valid number may take
// are those the options have always read: leading blanks (isspace), a sign,
// and for the real-valued options a decimal point, an exponent, a
// hexadecimal fraction ("0x1.8p1") and "inf"/"infinity" in any case, as
// strtod(3) reads them in the C locale.  Nothing may follow the number,
// not even a blank.
//
// These only read: the converters call them through cmd_int, cmd_real and
// cmd_scale (cmdline.h), which print the message, naming the option and the
// value as given, and end the run with status 1, for example
//   "vecstep: -d 1e3: not a number\n"
//   "vecdrive: -s 0: the scale must be a number above 0\n"
// The options are read before any output file is opened, so no file is
// created or changed.  What to do with a number that is valid but out of
// the option's range (vecstep clamps -d below 1 to 1, a negative -t to 0,
// refuses -p above its limit) stays the converter's.
#pragma once

// A whole decimal integer: optional blanks, an optional sign, one or more
// digits 0-9 and nothing after them.  A value beyond the range of long is
// given as LONG_MIN or LONG_MAX (the caller's range check then applies to
// it, as it would to any large value).  Returns false, with *out unchanged,
// when the text is not such a number.
bool parse_int_option(const char *text, long *out);

// A whole real number as strtod(3) reads one (see the head of this file).
// A value beyond the range of double is given as an infinity of its sign,
// a value too small for it as 0 or the nearest denormal.  "nan" is
// refused: it is no number.  Returns false, with *out unchanged, when the
// text is not such a number.
bool parse_double_option(const char *text, double *out);

// A clock scale: a whole real number (as parse_double_option) that,
// narrowed to single precision as the scale is kept, is finite and above 0
// ("1e-50" and "1e39" are refused: they become 0 and infinity).  Returns
// false, with *out unchanged, otherwise.
bool parse_scale(const char *text, float *out);
