// How a run ends on a failure, and messages that keep program order.
//
// Messages go to standard error unbuffered.  Every output stream (see
// outstream.h) is flushed first, so that when an output goes to standard
// error itself, its lines and the messages stay in program order.  A
// stream that cannot be written on that flush is reported before the
// message.
#pragma once

// Flushes the streams, writes the message on standard error and ends the
// run with `status`.  A failed flush is reported too, but the status stays
// that of the failure that ended the run.
[[noreturn]] void fatal(int status, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Flushes the streams and writes the message on standard error; the run
// goes on, unless the flush or the message itself failed: then it ends
// with status 1 after the message.
void message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The scanners' fatal errors (their YY_FATAL_ERROR): an allocation that
// failed ("out of dynamic memory in ...") ends the run with status 1, as
// every out-of-memory end does; the others ("token too large, exceeds
// YYLMAX", ...) with status 2.  The message is flex's own.
[[noreturn]] void scanner_fatal(const char *msg);
