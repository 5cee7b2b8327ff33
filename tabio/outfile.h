// Output files that are never lost, mixed or left looking finished.
//
// A converter writes its -o file under a temporary name in the file's own
// folder and renames it onto its name when the run ends, whatever the exit
// status.  A run killed by SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGXFSZ
// removes the temporary file and dies of the signal, so the earlier content
// of the file stays as it was; two runs writing the same file at once each
// rename their own whole file, and one whole result remains.  A failed run
// (one that ends through exit() with any status) still leaves its output up
// to the failure under the real name, as a run that writes in place would:
// makefiles should declare .DELETE_ON_ERROR: to drop such files.
//
// Devices, FIFOs, sockets and other files that are not regular files
// (-o /dev/null, -o /dev/stdout on a pipe or a terminal) are opened and
// written directly, as a plain open would.
//
// Typical use by a converter:
//
//     int main(int argc, char **argv) {
//         if (!stdfds_guard()) return 1;     // before anything is opened
//         ... options: -o calls outfile_open(path), reporting a failure as
//             perror(path) does, status 1; a refused option value or an
//             extra operand calls outfile_discard() before exit(1) ...
//         ... after opening the table: the same-file checks below, each a
//             message, outfile_discard() and exit(1) ...
//         ... the run: writes through the descriptor; every exit() from here
//             on commits the file ...
//         flush and close the stream; if (outfile_commit() != 0) fail;
//     }
//
// Where the state lives: one pending output file per run, in statics of
// outfile.cpp (its temporary path in a fixed char array that the signal
// handlers read).  Only the outfile_* routines change it.  Not for use by
// several threads.
#pragma once

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later takes the place of standard input,
// output or error (a run under `>&-` would otherwise write its -o file on
// descriptor 1, or its messages into it).  It is opened for writing on 0
// and for reading on 1 and 2, so that using the stream still fails with
// EBADF, as on the closed descriptor: a script or module written to a
// closed stream is a failed run, not a lost one.  Call it first thing in
// main.
// Returns false when a closed descriptor could not be opened; the caller
// then ends with status 1 (its message may have nowhere to go).
bool stdfds_guard();

// ---- same-file checks ------------------------------------------------------
//
// Each check compares device and inode numbers, through symbolic links and
// hard links, and is true only when both sides exist and are one regular
// file: a device, FIFO or terminal written twice destroys nothing, so
// `vecdrive -o /dev/null t.tab > /dev/null` stays allowed.  A name that does
// not exist, or a descriptor that is closed, is never the same file.
//
// Each tool prints its own message, names the file, calls outfile_discard()
// and ends with status 1 before it writes anything.  Suggested texts (the
// program name, then the names as the user wrote them):
//
//   -o names the table:     "vecstep: -o t2.tab: output file is the input file t.tab\n"
//   -o names standard out:  "vecdrive: -o x.v: output file is standard output\n"
//   the table is on the stream the tool writes without -o (standard output,
//   or standard error for vecstep), as `vecdrive t.tab > t.tab` leaves it:
//                           "vecdrive: t.tab: input file is output file\n"
//
// When the table is read from standard input, its name in these texts is
// "standard input" and the checks take descriptor 0 (same_file_fd and
// same_file_fds); `vecstep -o t.tab < t.tab` is refused as
// `vecstep -o t.tab t.tab` is.

// True when both paths exist and name one regular file.
bool same_file(const char *path_a, const char *path_b);

// True when the descriptor is open on a regular file that the path names too.
bool same_file_fd(int fd, const char *path);

// True when both descriptors are open on one regular file.
bool same_file_fds(int fd_a, int fd_b);

// ---- the -o file -----------------------------------------------------------

// Opens the -o file for writing and returns its descriptor (close-on-exec),
// or -1 with errno set, as open(2) would; the caller then reports
// "path: reason" (perror(path)) and ends with status 1.  Nothing under the
// real name changes until outfile_commit.
//
// - A regular file, or a name that does not exist yet: a temporary file
//   ".<name>.XXXXXX" is created in the same folder and returned.  A new file
//   gets the mode a plain create gives (0666 less the umask); an existing
//   one keeps its mode (and, where the system allows it, its owner).  An
//   existing file is first opened for writing and left unchanged, so that a
//   file the user may not write fails as a plain open would (EACCES, EROFS,
//   ...); a symbolic link is followed and the file it names is replaced.  A
//   missing folder (ENOENT) or a read-only place (EACCES, EROFS) fails at
//   once.  An existing writable file in a folder where no temporary file can
//   be created is written in place (truncated now), as a plain open would.
//   The signal handlers (see the file head) are installed, except for a
//   signal that the run inherited as ignored, which stays ignored.
// - A device, FIFO, socket or other special file, a dangling symbolic link,
//   or a name ending in '/': opened directly with O_WRONLY|O_CREAT|O_TRUNC,
//   mode 0666 (a directory fails with EISDIR).
//
// A second outfile_open in one run (a later -o replaces an earlier one)
// first commits the earlier file, which so stays created and empty, as with
// a plain open; the caller closes the earlier descriptor itself.  The first
// call also registers an exit handler that commits the pending file at
// every exit() and return from main: a commit that fails there reports
// "path: reason" on standard error and ends with status 1 (or the status of
// the exit, when it is already a failure).
int outfile_open(const char *path);

// Renames the pending temporary file onto its name, so that the finished
// output appears at once and whole.  Flush the stream first: bytes written
// after the commit still reach the file through its descriptor, but a kill
// between the two would leave a short file.  The descriptor stays open
// (the caller closes it).  Returns 0, also when nothing is pending (a
// direct file, no -o, or already committed or discarded), or the errno of a
// failed rename; the temporary file is then removed and the caller reports
// "path: reason" with status 1.
int outfile_commit();

// Drops the pending temporary file without touching the real name: for a
// command line refused before the work starts (a bad option value, an extra
// operand, a table that is the output file), which must leave no file
// behind.  A file opened directly (a device or FIFO) has nothing to undo.
// Note that `-o out -u` is not refused: the usage is printed, the run ends
// with status 0 and the exit handler leaves an empty `out`, as the -o
// option has always done.
void outfile_discard();

// The temporary path of the pending file, or "" when none is pending.
// For tests and for messages about the file in progress.
const char *outfile_temp_path();
