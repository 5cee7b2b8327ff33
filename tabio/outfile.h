// Output files that are never lost, mixed or left looking finished.
//
// The promise: a run that fails leaves every file as it was.  Each output
// file named on the command line is written aside and put in place only
// when the run ends with status 0; a run that ends with any other status
// (a refused table, a limit, a write error, a signal, a crash) leaves an
// existing file with its content, inode, links, owner and mode, and does
// not create a file that was not there.
//
// A file may be put in place before the run ends (vecdrive's memory file
// before its module is written): until the run ends, the earlier file is
// kept under a hidden name beside it (or its content aside), and a run
// that still fails puts it back.
//
// How a file is put in place depends on where it is:
//
// - Rename: the output is written to a temporary file in the file's own
//   folder and renamed onto the name, so that it appears at once and whole
//   and two runs writing one file at once each leave one whole result.
//   Where the system allows it (Linux O_TMPFILE) the temporary file has no
//   name until the run has succeeded: a run killed by SIGKILL or a crash
//   leaves nothing behind.  Elsewhere it is a hidden ".NAME.XXXXXX" that the
//   handlers of SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ remove.
// - Copy in place: where a rename cannot replace the file faithfully (its
//   folder takes no new file, it has more than one hard link, its owner
//   cannot be given to a new file, as in a sticky folder, or the rename
//   fails), the output is written to an unnamed temporary file beside it,
//   else in $TMPDIR or /tmp, and copied into the existing file when the run
//   has succeeded, keeping its inode, links, owner and mode.  The room for
//   the copy is reserved first, so that a full disk is reported before the
//   file is touched.  The file itself is opened for writing only then.
// - Direct: devices, FIFOs, sockets (-o /dev/null, a terminal) are opened
//   and written as they are; there is nothing to keep.  The names of the
//   standard streams (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N)
//   write to the descriptor the run already holds, never reopening the
//   file behind it, so `-o /dev/stdout >> all.sim` appends as the shell was
//   asked to.
//
// Every temporary file is created exclusively (O_TMPFILE or mkostemp),
// never under a predictable name, so nothing another user places in a
// shared folder can redirect, read or block an output.
//
// Typical use by a converter:
//
//     int main(int argc, char **argv) {
//         if (!stdfds_guard()) return 1;     // before anything is opened
//         ... the command line and its checks (cmdline.h) ...
//         fd = outfile_open(path);           // each output, once checked
//         ... the run writes through the descriptor; a failure ends it
//             with exit(status != 0): the exit handler drops every
//             pending file ...
//         flush; if (outfile_commit(fd) != 0) fail;  close(fd);
//         ... more output, to other files or standard output ...
//         return 0;    // the exit handler commits what is still pending
//                      // and lets the earlier files go
//     }
//
// Where the state lives: the pending files, in a small fixed table in
// outfile.cpp (their paths in fixed char arrays that the signal handlers
// read).  Only the outfile_* routines change it.  Not for use by several
// threads.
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

// True when both paths exist and name one regular file.
bool same_file(const char *path_a, const char *path_b);

// True when the descriptor is open on a regular file that the path names too.
bool same_file_fd(int fd, const char *path);

// True when both descriptors are open on one regular file.
bool same_file_fds(int fd_a, int fd_b);

// ---- output files ------------------------------------------------------------

// How a pending output file will be put in place (see the head of this file).
enum class Placement { None, Rename, CopyInPlace, Direct };

// Opens an output file for writing and returns its descriptor
// (close-on-exec), or -1 with errno set, as open(2) would; the caller then
// reports "path: reason" (perror(path)) and ends with status 1.  Nothing
// under the real name changes until outfile_commit, and a file that cannot
// be written fails now with the reason a plain open would give (EACCES,
// EROFS, ENOENT for a missing folder, EISDIR).  A new file gets the mode a
// plain create gives (0666 less the umask); an existing one keeps its mode
// and owner.  A symbolic link is followed: the file it names (or would
// name) takes the output.  Several files may be pending at once (at most 4).
// The first call registers the exit handler: at exit with status 0 every
// file still pending is committed (a commit that fails there reports
// "path: reason" on standard error, drops the rest and ends with status 1);
// at any other status every pending file is dropped.
int outfile_open(const char *path);

// Puts the pending file of `fd` in place now: the run has succeeded as far
// as this file is concerned.  Until the run ends, the earlier file is kept
// (under a hidden ".NAME.XXXXXX" beside it, or its content aside), so that
// a run that still fails (a later output, a signal, exit with a status
// other than 0) puts it back, as long as no other run has replaced the file
// meanwhile.  Flush the stream first.  The descriptor stays
// open (the caller closes it).  Returns 0, also when nothing is pending for
// fd (a direct file, or already committed), or the errno of the failure;
// the file is then dropped, its real name left as it was, and the caller
// reports "path: reason" with status 1.
int outfile_commit(int fd);

// Drops every pending file without touching the real names, and puts back
// the earlier file of every one committed during the run (the run has
// failed after all).
void outfile_discard_all();

// The run has succeeded: the files committed so far stay as they are, and
// what was kept to put their earlier files back is let go.  The exit
// handler calls it at status 0.
void outfile_finish();

// How the pending file of fd will be put in place (None when nothing is
// pending for fd), and the name of its temporary file ("" when it has
// none).  For tests and for messages about the file in progress.
Placement outfile_placement(int fd);
const char *outfile_temp_path(int fd);

// Whether temporary files may be unnamed (O_TMPFILE) where the system has
// them: true unless a test turns it off to try the named files of systems
// that have none.
void outfile_allow_unnamed(bool allowed);
