// Output files written whole or not at all: see outfile.h.
#include "outfile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signals that end a run which the user or the system stops: the
// terminal (SIGINT, SIGHUP), a job runner (SIGTERM), a reader that went away
// (SIGPIPE), a file size limit (SIGXFSZ).  Each removes the temporary file.
constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// Room for any path the system accepts plus the temporary suffix.
constexpr size_t PathRoom = PATH_MAX + 16;

// The pending temporary file ("" when none) and the name it becomes.  The
// signal handlers read TempPath, so it is a fixed array that is only
// changed while those signals are blocked.
char TempPath[PathRoom];
char FinalPath[PathRoom];

bool ExitHandlerSet = false;

// Blocks the cleanup signals for its lifetime, so that a handler never sees
// TempPath half written.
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

// Async-signal-safe: removes the temporary file, then dies of the same
// signal with its default action, so the caller sees how the run ended.
extern "C" void remove_temp_and_die(int sig) {
    if (TempPath[0] != '\0') unlink(TempPath);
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

// Installed at every temporary file (cheap: one -o per run), so that a
// handler reset in between is set again.
void set_signal_handlers() {
    struct sigaction act {};
    act.sa_handler = remove_temp_and_die;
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

// Every exit() commits the pending file.  A commit that fails there is a
// failed run: reported, and the status made a failure if it was not one.
void commit_at_exit(int status, void *) {
    if (int err = outfile_commit()) {
        fprintf(stderr, "%s: %s\n", FinalPath, strerror(err));
        fflush(nullptr);
        _exit(status != 0 ? status : 1);
    }
}

// The plain open of a file that is not replaced by renaming.
int open_direct(const char *path) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

mode_t current_umask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Creates the temporary file beside `final_path`, with the given mode (and
// owner, when `owner` is given and the system allows it), and makes it the
// pending file.  Returns its descriptor, or -1 with errno set.
int create_temp(const char *final_path, mode_t mode, const struct stat *owner) {
    const char *slash = strrchr(final_path, '/');
    size_t dir_len = slash ? (size_t)(slash - final_path) + 1 : 0;
    const char *base = final_path + dir_len;
    // Keep the temporary name within the longest name a folder entry may
    // have: ".", at most 200 bytes of the name, ".XXXXXX".
    int base_len = (int)strnlen(base, 200);
    if (strlen(final_path) >= sizeof FinalPath || dir_len + (size_t)base_len + 9 >= PathRoom) {
        errno = ENAMETOOLONG;
        return -1;
    }

    CleanupSignalsBlocked blocked;
    snprintf(TempPath, sizeof TempPath, "%.*s.%.*s.XXXXXX", (int)dir_len, final_path, base_len,
             base);
    int fd = mkostemp(TempPath, O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        TempPath[0] = '\0';
        errno = err;
        return -1;
    }
    if (owner && fchown(fd, owner->st_uid, owner->st_gid) != 0) {
        // Not allowed to give the file away: it keeps the writer as owner.
    }
    if (fchmod(fd, mode) != 0) {
        int err = errno;
        close(fd);
        unlink(TempPath);
        TempPath[0] = '\0';
        errno = err;
        return -1;
    }
    strcpy(FinalPath, final_path);
    set_signal_handlers();
    return fd;
}

// An existing regular file: replaced by a temporary file, or written in
// place when its folder takes no new file.
int open_existing(const char *path, const struct stat &st) {
    const char *target = path;
    char resolved[PATH_MAX];
    struct stat lst;
    if (lstat(path, &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (!realpath(path, resolved)) return -1;
        target = resolved;
    }
    // Opening for writing without truncating changes nothing, and tells
    // whether the user may write the file at all.
    int probe = open(target, O_WRONLY | O_CLOEXEC);
    if (probe < 0) return -1;
    int fd = create_temp(target, st.st_mode & 07777, &st);
    if (fd >= 0) {
        close(probe);
        return fd;
    }
    if (ftruncate(probe, 0) != 0) {
        int err = errno;
        close(probe);
        errno = err;
        return -1;
    }
    return probe;
}

bool same_regular(const struct stat &a, const struct stat &b) {
    return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool same_file(const char *path_a, const char *path_b) {
    struct stat a, b;
    return stat(path_a, &a) == 0 && stat(path_b, &b) == 0 && same_regular(a, b);
}

bool same_file_fd(int fd, const char *path) {
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat(path, &b) == 0 && same_regular(a, b);
}

bool same_file_fds(int fd_a, int fd_b) {
    struct stat a, b;
    return fstat(fd_a, &a) == 0 && fstat(fd_b, &b) == 0 && same_regular(a, b);
}

int outfile_open(const char *path) {
    if (int err = outfile_commit()) {
        errno = err;
        return -1;
    }
    if (!ExitHandlerSet) {
        ExitHandlerSet = true;
        on_exit(commit_at_exit, nullptr);
    }
    size_t len = strlen(path);
    if (len == 0 || path[len - 1] == '/') return open_direct(path);

    struct stat st;
    if (stat(path, &st) == 0)
        return S_ISREG(st.st_mode) ? open_existing(path, st) : open_direct(path);
    if (errno != ENOENT) return open_direct(path); // its own failure, as a plain open
    struct stat lst;
    if (lstat(path, &lst) == 0) return open_direct(path); // a link to a file yet to be made
    int fd = create_temp(path, 0666 & ~current_umask(), nullptr);
    if (fd < 0 && errno == ENAMETOOLONG) return open_direct(path);
    return fd;
}

int outfile_commit() {
    CleanupSignalsBlocked blocked;
    if (TempPath[0] == '\0') return 0;
    int err = rename(TempPath, FinalPath) == 0 ? 0 : errno;
    if (err) unlink(TempPath);
    TempPath[0] = '\0';
    return err;
}

void outfile_discard() {
    CleanupSignalsBlocked blocked;
    if (TempPath[0] == '\0') return;
    unlink(TempPath);
    TempPath[0] = '\0';
}

const char *outfile_temp_path() {
    return TempPath;
}
