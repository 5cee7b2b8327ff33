// Output files written whole or not at all: see outfile.h.
#include "outfile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signals that end a run which the user or the system stops: the
// terminal (SIGINT, SIGHUP), a job runner (SIGTERM), a reader that went away
// (SIGPIPE), a file size limit (SIGXFSZ).  Each removes a named temporary
// file; an unnamed one goes with the process.
constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// Room for any path the system accepts plus the temporary suffix.
constexpr size_t PathRoom = PATH_MAX + 16;

// The longest part of a file's name kept in its temporary name: ".", this
// much of the name and ".XXXXXX" stay within the 255 bytes a folder entry
// may have.
constexpr int TempBaseLen = 200;

// One output file of the run, from outfile_open until it is committed or
// dropped.  The signal handlers read temp_path, so the table is only changed
// while those signals are blocked.
//
// A committed file stays in the table until the run ends (placed is true,
// fd is -1), holding what it takes to put the earlier file back should the
// run still fail: the earlier file under a hidden name (earlier_path, after
// a rename), or its earlier content (earlier_fd, after a copy in place), or
// nothing when there was no file before (created: the new one is removed).
struct PendingFile {
    int fd = -1;                      // the descriptor the writer holds
    Placement how = Placement::None;  // None: a free slot
    char final_path[PathRoom] = "";   // the file the output becomes (links resolved)
    char temp_path[PathRoom] = "";    // a named temporary file, "" when it has no name
    bool placed = false;              // committed; the run has not ended yet
    char earlier_path[PathRoom] = ""; // the replaced file's hidden name, or ""
    int earlier_fd = -1;              // the overwritten content, or -1
    bool created = false;             // no file was there before the commit
    dev_t placed_dev = 0;             // the new file, so that only it is removed
    ino_t placed_ino = 0;
};

constexpr int MaxPending = 4;
PendingFile Pending[MaxPending];

bool ExitHandlerSet = false;
bool UnnamedAllowed = true; // see outfile_allow_unnamed

// Blocks the cleanup signals for its lifetime, so that a handler never sees
// a path half written, and a commit is not cut in the middle.
class CleanupSignalsBlocked {
  public:
    CleanupSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : CleanupSignals)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~CleanupSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    CleanupSignalsBlocked(const CleanupSignalsBlocked &) = delete;
    CleanupSignalsBlocked &operator=(const CleanupSignalsBlocked &) = delete;

  private:
    sigset_t saved_;
};

int copy_into(int from, const char *path);
void forget_earlier(PendingFile &p);

// Puts the earlier file of a committed one back, where the file is still
// the one the commit made (another run may have replaced it since), then
// forgets the commit.  Only system calls: the signal handlers use it.
void put_back(PendingFile &p) {
    struct stat st;
    if (stat(p.final_path, &st) == 0 && st.st_dev == p.placed_dev && st.st_ino == p.placed_ino) {
        if (p.earlier_path[0] != '\0') {
            if (rename(p.earlier_path, p.final_path) == 0) p.earlier_path[0] = '\0';
        } else if (p.earlier_fd >= 0) {
            copy_into(p.earlier_fd, p.final_path);
        } else if (p.created) {
            unlink(p.final_path);
        }
    }
    forget_earlier(p);
}

// Async-signal-safe: removes the named temporary files, then dies of the
// same signal with its default action, so the caller sees how the run ended.
extern "C" void remove_temps_and_die(int sig) {
    for (PendingFile &p : Pending) {
        if (p.temp_path[0] != '\0') unlink(p.temp_path);
        if (p.placed) put_back(p);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

// Installed at every named temporary file (cheap: a few per run), so that a
// handler reset in between is set again.
void set_signal_handlers() {
    struct sigaction act {};
    act.sa_handler = remove_temps_and_die;
    sigemptyset(&act.sa_mask);
    for (int sig : CleanupSignals)
        sigaddset(&act.sa_mask, sig);
    for (int sig : CleanupSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0) continue;
        if (old.sa_handler == SIG_IGN) continue; // ignored by choice of the caller (nohup)
        sigaction(sig, &act, nullptr);
    }
}

PendingFile *pending_of(int fd) {
    if (fd < 0) return nullptr;
    for (PendingFile &p : Pending)
        if (p.how != Placement::None && p.fd == fd) return &p;
    return nullptr;
}

// Forgets the file, removing its temporary name if it has one.  The
// descriptor stays the writer's.
void drop(PendingFile &p) {
    CleanupSignalsBlocked blocked;
    if (p.temp_path[0] != '\0') unlink(p.temp_path);
    p.temp_path[0] = '\0';
    p.final_path[0] = '\0';
    p.how = Placement::None;
    p.fd = -1;
}

// Only a run that ends with status 0 puts its files in place and keeps
// those it put in place before.
void settle_at_exit(int status, void *) {
    if (status != 0) {
        outfile_discard_all();
        return;
    }
    for (PendingFile &p : Pending) {
        if (p.how == Placement::None || p.placed) continue;
        char name[PathRoom];
        strcpy(name, p.final_path);
        if (int err = outfile_commit(p.fd)) {
            outfile_discard_all();
            fprintf(stderr, "%s: %s\n", name, strerror(err));
            fflush(nullptr);
            _exit(1);
        }
    }
    outfile_finish();
}

mode_t current_umask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The folder part of a path ("" for a name without folders, which stands
// for "."), at most PathRoom bytes with its NUL.
bool folder_of(const char *path, char *dir) {
    const char *slash = strrchr(path, '/');
    size_t len = slash ? (size_t)(slash - path) + 1 : 0;
    if (len + 1 > PathRoom) return false;
    memcpy(dir, path, len);
    dir[len] = '\0';
    return true;
}

// ".NAME.XXXXXX" beside `path`, the template of a named temporary file.
bool temp_template(const char *path, char *out) {
    char dir[PathRoom];
    if (!folder_of(path, dir)) return false;
    const char *base = path + strlen(dir);
    int base_len = (int)strnlen(base, TempBaseLen);
    int n = snprintf(out, PathRoom, "%s.%.*s.XXXXXX", dir, base_len, base);
    return n > 0 && (size_t)n < PathRoom;
}

// True when open(O_TMPFILE) failed because the system or the file system
// has no unnamed files, rather than because of the folder.
bool tmpfile_unsupported(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

// An unnamed file in the folder `dir` ("" for "."), readable and writable;
// -1 with errno set when the folder takes none (or the system has none).
int unnamed_file_in(const char *dir, mode_t mode) {
    if (!UnnamedAllowed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return open(dir[0] != '\0' ? dir : ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// A temporary file for the rename of `p` onto p.final_path: unnamed where
// the system allows it, else named from the template (and cleaned up by the
// signal handlers).  Returns the descriptor or -1 with errno set.
int temp_beside(PendingFile &p, mode_t mode) {
    char dir[PathRoom];
    if (!folder_of(p.final_path, dir)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = unnamed_file_in(dir, mode);
    if (fd >= 0 || !tmpfile_unsupported(errno)) return fd;

    char name[PathRoom];
    if (!temp_template(p.final_path, name)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    CleanupSignalsBlocked blocked;
    fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0) return -1;
    if (fchmod(fd, mode) != 0) {
        int err = errno;
        close(fd);
        unlink(name);
        errno = err;
        return -1;
    }
    strcpy(p.temp_path, name);
    set_signal_handlers();
    return fd;
}

// A private unnamed file that holds an output until it is copied into its
// file: beside the file when its folder allows it, else in $TMPDIR or /tmp.
// Where the system has no unnamed files, a file made by mkostemp has its
// name removed at once.
int temp_aside(const char *final_path) {
    char places[3][PathRoom] = {"", "", "/tmp/"};
    folder_of(final_path, places[0]);
    const char *tmpdir = getenv("TMPDIR");
    if (tmpdir && tmpdir[0] == '/' && strlen(tmpdir) + 2 < PathRoom)
        snprintf(places[1], PathRoom, "%s/", tmpdir);
    int err = EACCES;
    for (int i = 0; i < 3; i++) {
        if (i == 1 && places[1][0] == '\0') continue;
        int fd = unnamed_file_in(places[i], 0600);
        if (fd >= 0) return fd;
        err = errno;
        if (!tmpfile_unsupported(err)) continue;
        char name[PathRoom];
        if (snprintf(name, sizeof name, "%s.vectools.XXXXXX", places[i]) >= (int)sizeof name)
            continue;
        fd = mkostemp(name, O_CLOEXEC);
        if (fd >= 0) {
            unlink(name);
            return fd;
        }
        err = errno;
    }
    errno = err;
    return -1;
}

// Enters a pending file in the table; false (errno EMFILE) when it is full.
PendingFile *new_pending() {
    for (PendingFile &p : Pending)
        if (p.how == Placement::None) return &p;
    errno = EMFILE;
    return nullptr;
}

// -o /dev/stdout and its kin name a descriptor the run already holds: the
// number of that descriptor, or -1 for any other name.
int stream_name_fd(const char *path) {
    if (strcmp(path, "/dev/stdout") == 0) return 1;
    if (strcmp(path, "/dev/stderr") == 0) return 2;
    const char *digits = nullptr;
    if (strncmp(path, "/dev/fd/", 8) == 0) digits = path + 8;
    if (strncmp(path, "/proc/self/fd/", 14) == 0) digits = path + 14;
    if (!digits || *digits == '\0' || strlen(digits) > 9) return -1;
    for (const char *c = digits; *c; c++)
        if (*c < '0' || *c > '9') return -1;
    return atoi(digits);
}

// A new file at `path` (which does not exist): written beside it, renamed
// onto it when the run succeeds.
int open_new(PendingFile &p, const char *path) {
    if (strlen(path) >= PathRoom) {
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(p.final_path, path);
    int fd = temp_beside(p, 0666 & ~current_umask());
    if (fd < 0) return -1;
    p.fd = fd;
    p.how = Placement::Rename;
    return fd;
}

// An existing regular file: replaced by renaming where that keeps what the
// file is (one link, its owner), else copied into in place.  The file is not
// opened for writing before the commit; whether the user may write it is
// asked now, so that a file that cannot be written fails at once.
int open_existing(PendingFile &p, const char *path, const struct stat &st) {
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) return -1;
    if (faccessat(AT_FDCWD, resolved, W_OK, AT_EACCESS) != 0) return -1;
    strcpy(p.final_path, resolved);

    if (st.st_nlink == 1) {
        int fd = temp_beside(p, st.st_mode & 07777);
        if (fd >= 0) {
            // A new file that cannot take the owner's name and group would
            // change hands on the rename (a sticky folder refuses it too).
            if (fchown(fd, st.st_uid, st.st_gid) == 0 && fchmod(fd, st.st_mode & 07777) == 0) {
                p.fd = fd;
                p.how = Placement::Rename;
                return fd;
            }
            close(fd);
            if (p.temp_path[0] != '\0') unlink(p.temp_path);
            p.temp_path[0] = '\0';
        }
    }
    int fd = temp_aside(resolved);
    if (fd < 0) return -1;
    p.fd = fd;
    p.how = Placement::CopyInPlace;
    return fd;
}

// The file to make for a name that does not exist: the name itself, or
// the file a dangling symbolic link would name, followed through further
// links.
bool dangling_link_target(const char *path, char *target) {
    char cur[PathRoom];
    if (strlen(path) >= PathRoom) return false;
    strcpy(cur, path);
    for (int depth = 0; depth < 40; depth++) {
        char link[PathRoom];
        ssize_t n = readlink(cur, link, sizeof link - 1);
        if (n < 0) {
            if (errno != EINVAL && errno != ENOENT) return false;
            strcpy(target, cur); // not a link: the file to make
            return true;
        }
        link[n] = '\0';
        char next[PathRoom];
        if (link[0] == '/') {
            strcpy(next, link);
        } else {
            char dir[PathRoom];
            if (!folder_of(cur, dir)) return false;
            if (snprintf(next, sizeof next, "%s%s", dir, link) >= (int)sizeof next) return false;
        }
        strcpy(cur, next);
    }
    errno = ELOOP;
    return false;
}

// Writes all n bytes at offset off; 0 or the errno of the failure.
int pwrite_all(int fd, const char *p, size_t n, off_t off) {
    while (n > 0) {
        ssize_t w = pwrite(fd, p, n, off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += w;
        n -= (size_t)w;
        off += w;
    }
    return 0;
}

// Copies the whole content held by `from` over the file open on `to`,
// which keeps its inode, links, owner and mode.  The room is reserved
// first, so that a full disk fails before a byte of the file changes; two
// runs copying into one file at once take turns (an exclusive lock), so
// one whole output remains.  Only system calls: the signal handlers use it.
int copy_fd(int from, int to) {
    struct stat st;
    if (fstat(from, &st) != 0) return errno;
    while (flock(to, LOCK_EX) != 0 && errno == EINTR) {
    }
    int err = 0;
    if (st.st_size > 0 && fallocate(to, FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        err = errno;
    static char buf[1 << 16];
    for (off_t off = 0; err == 0 && off < st.st_size;) {
        ssize_t n = pread(from, buf, sizeof buf, off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        err = pwrite_all(to, buf, (size_t)n, off);
        off += n;
    }
    if (err == 0 && ftruncate(to, st.st_size) != 0) err = errno;
    return err;
}

// Copies the whole output held by `from` into the existing file `path`
// (only system calls: the signal handlers use it too).
int copy_into(int from, const char *path) {
    int to = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (to < 0) return errno;
    int err = copy_fd(from, to);
    if (close(to) != 0 && err == 0) err = errno;
    return err;
}

// Keeps the content of the existing file `path` in a private unnamed file
// (see temp_aside): its descriptor, or -1 with errno set.
int save_content(const char *path) {
    int from = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (from < 0) return -1;
    int saved = temp_aside(path);
    int err = saved < 0 ? errno : copy_fd(from, saved);
    close(from);
    if (err != 0) {
        if (saved >= 0) close(saved);
        errno = err;
        return -1;
    }
    return saved;
}

// Links `from` (flags as linkat takes them) under a new hidden name beside
// `beside`, written to `name`; false with errno set when it cannot.
bool link_hidden(const char *from, int flags, const char *beside, char *name) {
    if (!temp_template(beside, name)) {
        errno = ENAMETOOLONG;
        return false;
    }
    char *x = name + strlen(name) - 6;
    static constexpr char Chars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; attempt++) {
        unsigned char r[6];
        if (getrandom(r, sizeof r, 0) != (ssize_t)sizeof r) return false;
        for (int i = 0; i < 6; i++)
            x[i] = Chars[r[i] % (sizeof Chars - 1)];
        if (linkat(AT_FDCWD, from, AT_FDCWD, name, flags) == 0) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// Gives the unnamed temporary file of p a hidden name beside its file, so
// that it can be renamed onto it; false with errno set when it cannot.
bool name_unnamed(PendingFile &p) {
    char proc[32];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", p.fd);
    char name[PathRoom];
    if (!link_hidden(proc, AT_SYMLINK_FOLLOW, p.final_path, name)) return false;
    strcpy(p.temp_path, name);
    return true;
}

// Before the commit of p replaces or overwrites its file: keeps what it
// takes to put the earlier file back should the run still fail (see
// PendingFile).  The earlier file keeps its inode under a hidden name where
// the folder takes a link, else its content is saved.  0 or an errno: a
// commit that could not be undone is not made.
int keep_earlier(PendingFile &p) {
    struct stat st;
    if (stat(p.final_path, &st) != 0) {
        if (errno != ENOENT) return errno;
        p.created = true;
        return 0;
    }
    if (!S_ISREG(st.st_mode)) return 0;
    if (p.how == Placement::Rename) {
        if (link_hidden(p.final_path, 0, p.final_path, p.earlier_path)) return 0;
        // No link here: the earlier file lives on while it is held open
        // (the rename takes only its name), and its content can be copied
        // back.
        p.earlier_path[0] = '\0';
        p.earlier_fd = open(p.final_path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } else {
        // Copied over in place: its content is kept aside first.
        p.earlier_fd = save_content(p.final_path);
    }
    return p.earlier_fd < 0 ? errno : 0;
}

// The commit of p is undone: the earlier file is back (or none), and what
// was kept for that is gone.
void forget_earlier(PendingFile &p) {
    if (p.earlier_path[0] != '\0') unlink(p.earlier_path);
    p.earlier_path[0] = '\0';
    if (p.earlier_fd >= 0) close(p.earlier_fd);
    p.earlier_fd = -1;
    p.created = false;
    p.placed = false;
    p.how = Placement::None;
    p.final_path[0] = '\0';
}

} // namespace

bool same_file(const char *path_a, const char *path_b) {
    struct stat a, b;
    return stat(path_a, &a) == 0 && stat(path_b, &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool same_file_fd(int fd, const char *path) {
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat(path, &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool same_file_fds(int fd_a, int fd_b) {
    struct stat a, b;
    return fstat(fd_a, &a) == 0 && fstat(fd_b, &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int outfile_open(const char *path) {
    if (!ExitHandlerSet) {
        ExitHandlerSet = true;
        on_exit(settle_at_exit, nullptr);
    }
    size_t len = strlen(path);
    if (len == 0) {
        errno = ENOENT;
        return -1;
    }
    int stream = stream_name_fd(path);
    if (stream >= 0) {
        // The descriptor the run holds, as the shell opened it; a closed
        // one fails as a write to it would.
        if (fcntl(stream, F_GETFD) == -1) return -1;
        return fcntl(stream, F_DUPFD_CLOEXEC, 3);
    }
    if (path[len - 1] == '/') {
        errno = EISDIR; // what a plain open of a name ending in '/' says
        return -1;
    }

    CleanupSignalsBlocked blocked;
    PendingFile *p = new_pending();
    if (!p) return -1;
    struct stat st;
    if (stat(path, &st) == 0) {
        if (S_ISREG(st.st_mode)) return open_existing(*p, path, st);
        // A device, FIFO or socket is written as it is; a folder fails.
        return open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    }
    if (errno != ENOENT) return -1;
    char target[PathRoom];
    if (!dangling_link_target(path, target)) return -1;
    return open_new(*p, target);
}

int outfile_commit(int fd) {
    CleanupSignalsBlocked blocked;
    PendingFile *p = pending_of(fd);
    if (!p) return 0;
    if (p->how == Placement::Rename && p->temp_path[0] == '\0' && !name_unnamed(*p)) {
        // No name to give it (no /proc): the copy below does the work.
        p->how = Placement::CopyInPlace;
    }
    int err = keep_earlier(*p);
    if (err == 0 && p->how == Placement::Rename) {
        struct stat st;
        if (fstat(p->fd, &st) == 0) {
            p->placed_dev = st.st_dev;
            p->placed_ino = st.st_ino;
        }
        if (rename(p->temp_path, p->final_path) == 0) {
            p->temp_path[0] = '\0';
        } else {
            err = errno;
            // The folder would not take the rename (a sticky folder, a file
            // another user owns): an existing file can still be written in
            // place, its content kept as for any copy in place.
            if (!p->created) {
                if (p->earlier_path[0] != '\0') unlink(p->earlier_path);
                p->earlier_path[0] = '\0';
                if (p->earlier_fd >= 0) close(p->earlier_fd);
                p->earlier_fd = -1;
                p->how = Placement::CopyInPlace;
                err = keep_earlier(*p);
            }
        }
    }
    if (err == 0 && p->how == Placement::CopyInPlace) {
        struct stat st;
        if (p->created || (stat(p->final_path, &st) != 0 && errno == ENOENT)) {
            // Nothing to copy into (the file was removed meanwhile): made
            // as a plain create would.
            p->created = true;
            int to = open(p->final_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          0666 & ~current_umask());
            if (to < 0)
                err = errno;
            else
                close(to);
        }
        if (err == 0 && stat(p->final_path, &st) == 0) {
            p->placed_dev = st.st_dev;
            p->placed_ino = st.st_ino;
        }
        if (err == 0) err = copy_into(p->fd, p->final_path);
        if (err != 0 && !p->created && p->earlier_fd >= 0) {
            // A copy cut short (a full disk despite the reserved room):
            // the earlier content goes back at once.
            p->placed = true;
            p->fd = -1;
            put_back(*p);
            return err;
        }
    }
    if (err != 0) {
        forget_earlier(*p);
        drop(*p);
        return err;
    }
    // In place; kept undoable until the run ends.
    if (p->temp_path[0] != '\0') unlink(p->temp_path);
    p->temp_path[0] = '\0';
    p->fd = -1;
    p->placed = true;
    set_signal_handlers();
    return 0;
}

void outfile_discard_all() {
    CleanupSignalsBlocked blocked;
    for (PendingFile &p : Pending) {
        if (p.placed)
            put_back(p);
        else if (p.how != Placement::None)
            drop(p);
    }
}

void outfile_finish() {
    CleanupSignalsBlocked blocked;
    for (PendingFile &p : Pending) {
        if (!p.placed) continue;
        // The earlier file is let go: the run has succeeded.
        p.created = false;
        forget_earlier(p);
    }
}

Placement outfile_placement(int fd) {
    PendingFile *p = pending_of(fd);
    return p ? p->how : Placement::None;
}

const char *outfile_temp_path(int fd) {
    PendingFile *p = pending_of(fd);
    return p ? p->temp_path : "";
}

void outfile_allow_unnamed(bool allowed) {
    UnnamedAllowed = allowed;
}
