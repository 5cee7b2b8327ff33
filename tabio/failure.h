// How a run ends on a failure, and messages that keep program order.
//
// Messages go to standard error unbuffered.  Every output stream (see
// outstream.h) is flushed first, so that when an output goes to standard
// error itself, its lines and the messages stay in program order.  A
// stream that cannot be written on that flush is reported before the
// message.
#pragma once

// Exit statuses of the converters' failures.  A shell sees a status modulo
// 256.
//   ExitFailure   a file that cannot be opened or written, a refused
//                 command line, memory run out; in vecstep a failed header
//                 check, in vecpins every table error
//   ExitBadInput  input the scanner cannot take: a token longer than it
//                 holds; in vecstep also a NUL byte and a read error
//   ExitBadTable  vecstep: the limits of the tables and a row of the wrong
//                 length; vecdrive: every table error.  A shell sees 143.
constexpr int ExitFailure = 1;
constexpr int ExitBadInput = 2;
constexpr int ExitBadTable = 911;

// Flushes the streams, writes the message on standard error and ends the
// run with `status`.  A failed flush is reported too, but the status stays
// that of the failure that ended the run.
[[noreturn]] void fatal(int status, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Flushes the streams and writes the message on standard error; the run
// goes on, unless the flush or the message itself failed: then it ends
// with status 1 after the message.
void message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The scanners' fatal errors (their YY_FATAL_ERROR): an allocation that
// failed ("out of dynamic memory in ...") ends the run with ExitFailure,
// as every out-of-memory end does; the others ("token too large, exceeds
// YYLMAX", ...) with ExitBadInput.  The message is flex's own.
[[noreturn]] void scanner_fatal(const char *msg);
