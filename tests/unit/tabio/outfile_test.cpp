// The -o file written whole or not at all, the same-file checks and the
// standard descriptors.  Runs that end by a signal or by exit() are forked
// children; the parent looks at what they left in a folder of its own.
#include "outfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh folder, removed with all it holds at the end of the test.
class OutfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tabio_outfile.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr) << strerror(errno);
        dir_ = tmpl;
    }
    void TearDown() override {
        outfile_discard();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const char *name) const { return dir_ + "/" + name; }
    // The names in the folder, sorted: shows any temporary file left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto &e : fs::directory_iterator(dir_))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string dir_;
};

std::string read_file(const std::string &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &p, const std::string &text, mode_t mode = 0644) {
    std::ofstream(p, std::ios::binary) << text;
    chmod(p.c_str(), mode);
}

mode_t mode_of(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : (mode_t)-1;
}

bool write_all(int fd, const std::string &s) {
    return write(fd, s.data(), s.size()) == (ssize_t)s.size();
}

// A forked run starts as a program would: the cleanup signals at their
// default action, whatever the test runner set.
void default_signals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        signal(sig, SIG_DFL);
}

// A forked run that writes `text` to the -o file p and then sends itself
// the signal `sig`, or, when sig is 0, exits with `code`.  The signal
// `ignored` (when not 0) is ignored from the start, as under nohup.
// Returns the run's wait status.
int forked_run(const std::string &p, const std::string &text, int sig, int code, int ignored = 0) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        default_signals();
        if (ignored) signal(ignored, SIG_IGN);
        int fd = outfile_open(p.c_str());
        if (fd < 0 || !write_all(fd, text)) _exit(100);
        if (sig) kill(getpid(), sig);
        exit(code);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(OutfileTest, NewFileGetsModeOfPlainCreateUnderUmask) {
    for (mode_t mask : {022, 027, 077, 0}) {
        SCOPED_TRACE(mask);
        std::string p = path("new.out");
        unlink(p.c_str());
        mode_t saved = umask(mask);
        int fd = outfile_open(p.c_str());
        umask(saved);
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_TRUE(write_all(fd, "text\n"));
        EXPECT_FALSE(fs::exists(p)) << "the name appears only at the commit";
        EXPECT_EQ(outfile_commit(), 0);
        close(fd);
        EXPECT_EQ(read_file(p), "text\n");
        EXPECT_EQ(mode_of(p), 0666 & ~mask);
    }
}

TEST_F(OutfileTest, ExistingFileKeepsItsModeAndIsReplacedWhole) {
    std::string p = path("old.out");
    write_file(p, "old content\n", 0604);
    int fd = outfile_open(p.c_str());
    ASSERT_GE(fd, 0) << strerror(errno);
    std::string temp = outfile_temp_path();
    EXPECT_NE(temp, "");
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(write_all(fd, "new\n"));
    EXPECT_EQ(read_file(p), "old content\n") << "untouched until the commit";
    EXPECT_EQ(outfile_commit(), 0);
    close(fd);
    EXPECT_EQ(read_file(p), "new\n");
    EXPECT_EQ(mode_of(p), 0604u);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_STREQ(outfile_temp_path(), "");
    EXPECT_EQ(names(), std::vector<std::string>{"old.out"});
}

TEST_F(OutfileTest, SymbolicLinkIsFollowedAndStaysALink) {
    std::string target = path("target.out");
    std::string link = path("link.out");
    write_file(target, "old\n");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    int fd = outfile_open(link.c_str());
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_TRUE(write_all(fd, "new\n"));
    EXPECT_EQ(outfile_commit(), 0);
    close(fd);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(target), "new\n");
}

TEST_F(OutfileTest, DiscardLeavesNoFileAndOldContent) {
    std::string fresh = path("fresh.out");
    int fd = outfile_open(fresh.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(write_all(fd, "x"));
    outfile_discard();
    close(fd);
    EXPECT_EQ(outfile_commit(), 0) << "nothing pending after a discard";
    EXPECT_TRUE(names().empty());

    std::string old = path("old.out");
    write_file(old, "keep\n");
    fd = outfile_open(old.c_str());
    ASSERT_GE(fd, 0);
    outfile_discard();
    close(fd);
    EXPECT_EQ(read_file(old), "keep\n");
    EXPECT_EQ(names(), std::vector<std::string>{"old.out"});
}

TEST_F(OutfileTest, LaterOpenCommitsTheEarlierFileEmpty) {
    std::string a = path("a.out"), b = path("b.out");
    write_file(a, "was here\n");
    int fa = outfile_open(a.c_str());
    ASSERT_GE(fa, 0);
    int fb = outfile_open(b.c_str());
    ASSERT_GE(fb, 0);
    close(fa);
    EXPECT_EQ(read_file(a), "") << "as a plain open of -o a would leave it";
    EXPECT_TRUE(write_all(fb, "b\n"));
    EXPECT_EQ(outfile_commit(), 0);
    close(fb);
    EXPECT_EQ(read_file(b), "b\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.out", "b.out"}));
}

TEST_F(OutfileTest, MissingFolderFailsAtOnceWithEnoent) {
    std::string p = path("no/such/folder.out");
    errno = 0;
    EXPECT_EQ(outfile_open(p.c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(names().empty());
}

TEST_F(OutfileTest, FolderIsNotAFile) {
    errno = 0;
    EXPECT_EQ(outfile_open(dir_.c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
    errno = 0;
    EXPECT_EQ(outfile_open((dir_ + "/").c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
}

TEST_F(OutfileTest, ReadOnlyPlacesFailAsAPlainOpenWould) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    std::string ro = path("ro");
    ASSERT_EQ(mkdir(ro.c_str(), 0555), 0);
    errno = 0;
    EXPECT_EQ(outfile_open((ro + "/new.out").c_str()), -1);
    EXPECT_EQ(errno, EACCES);

    std::string locked = path("locked.out");
    write_file(locked, "mine\n", 0444);
    errno = 0;
    EXPECT_EQ(outfile_open(locked.c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(read_file(locked), "mine\n");
    EXPECT_EQ(mode_of(locked), 0444u);

    // A writable file in a folder that takes no new file: written in place.
    std::string inplace = ro + "/inplace.out";
    ASSERT_EQ(chmod(ro.c_str(), 0755), 0);
    write_file(inplace, "old\n", 0644);
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    int fd = outfile_open(inplace.c_str());
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_STREQ(outfile_temp_path(), "");
    EXPECT_EQ(read_file(inplace), "");
    EXPECT_TRUE(write_all(fd, "new\n"));
    EXPECT_EQ(outfile_commit(), 0);
    close(fd);
    EXPECT_EQ(read_file(inplace), "new\n");
    chmod(ro.c_str(), 0755); // so that the folder can be removed
}

TEST_F(OutfileTest, DeviceIsWrittenDirectly) {
    int fd = outfile_open("/dev/null");
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_STREQ(outfile_temp_path(), "");
    EXPECT_TRUE(write_all(fd, "gone\n"));
    EXPECT_EQ(outfile_commit(), 0);
    close(fd);
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(OutfileTest, FifoIsWrittenDirectly) {
    std::string p = path("fifo");
    ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
    int rd = open(p.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    int fd = outfile_open(p.c_str());
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_STREQ(outfile_temp_path(), "");
    EXPECT_TRUE(write_all(fd, "through\n"));
    char buf[16] = {};
    EXPECT_EQ(read(rd, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "through\n");
    close(fd);
    close(rd);
    EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

// A run killed by each cleanup signal, midway through its output, leaves
// the earlier content under the name and no temporary file.
TEST_F(OutfileTest, KilledRunLeavesOldContentAndNoTemporaryFile) {
    const struct {
        int sig;
        const char *name;
    } cases[] = {{SIGINT, "SIGINT"},
                 {SIGTERM, "SIGTERM"},
                 {SIGHUP, "SIGHUP"},
                 {SIGPIPE, "SIGPIPE"},
                 {SIGXFSZ, "SIGXFSZ"}};
    std::string p = path("out.sim");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(p, "earlier run\n");
        int status = forked_run(p, "half of a new", c.sig, 11);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.sig);
        EXPECT_EQ(read_file(p), "earlier run\n");
        EXPECT_EQ(names(), std::vector<std::string>{"out.sim"});
    }
}

// The same kill, but the run was started with the signal ignored (nohup):
// it stays ignored, the run goes on and its exit commits the file.
TEST_F(OutfileTest, SignalIgnoredAtStartStaysIgnored) {
    std::string p = path("out.sim");
    write_file(p, "earlier run\n");
    int status = forked_run(p, "whole\n", SIGHUP, 0, SIGHUP);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(p), "whole\n");
    EXPECT_EQ(names(), std::vector<std::string>{"out.sim"});
}

// exit() with any status commits what was written, as a run writing in
// place would leave it, and keeps the status.
TEST_F(OutfileTest, ExitCommitsWhateverTheStatus) {
    for (int code : {0, 1, 2, 911}) {
        SCOPED_TRACE(code);
        std::string p = path("out.mem");
        write_file(p, "earlier run\n");
        int status = forked_run(p, "up to the failure\n", 0, code);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), code & 255);
        EXPECT_EQ(read_file(p), "up to the failure\n");
        EXPECT_EQ(names(), std::vector<std::string>{"out.mem"});
    }
}

// Two runs writing one -o file at once, their writes interleaved: one of
// the two whole results remains.
TEST_F(OutfileTest, ConcurrentRunsLeaveOneWholeResult) {
    std::string p = path("shared.out");
    const std::string texts[2] = {std::string(100000, 'a') + "\n", std::string(70000, 'b') + "\n"};
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (int k = 0; k < 2; k++) {
        pids[k] = fork();
        ASSERT_GE(pids[k], 0);
        if (pids[k] == 0) {
            default_signals();
            close(ready[0]);
            close(go[1]);
            const std::string &t = texts[k];
            int fd = outfile_open(p.c_str());
            if (fd < 0 || !write_all(fd, t.substr(0, t.size() / 2))) _exit(10);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(11);
            if (!write_all(fd, t.substr(t.size() / 2))) _exit(12);
            exit(0);
        }
    }
    close(ready[1]);
    close(go[0]);
    char c;
    for (int k = 0; k < 2; k++)
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "both runs have their file open and half written";
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    close(go[1]);
    close(ready[0]);
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::string got = read_file(p);
    EXPECT_TRUE(got == texts[0] || got == texts[1]) << "a mixture of " << got.size() << " bytes";
    EXPECT_EQ(names(), std::vector<std::string>{"shared.out"});
}

// Device and inode decide, through symbolic and hard links; only regular
// files that exist are ever the same file.
TEST_F(OutfileTest, SameFileThroughLinks) {
    std::string t = path("t.tab"), twin = path("twin.tab");
    std::string sym = path("sym.tab"), hard = path("hard.tab"), gone = path("gone.tab");
    write_file(t, "@i a\n");
    write_file(twin, "@i a\n");
    ASSERT_EQ(symlink(t.c_str(), sym.c_str()), 0);
    ASSERT_EQ(link(t.c_str(), hard.c_str()), 0);
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {t, t, true},
        {t, sym, true},
        {sym, t, true},
        {hard, t, true},
        {hard, sym, true},
        {dir_ + "/./t.tab", t, true},
        {t, twin, false}, // same bytes, another file
        {t, gone, false},
        {gone, gone, false},
        {"/dev/null", "/dev/null", false}, // not a regular file
        {dir_, dir_, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(same_file(c.a.c_str(), c.b.c_str()), c.same);
        int fd = open(c.a.c_str(), O_RDONLY);
        if (fd >= 0) {
            EXPECT_EQ(same_file_fd(fd, c.b.c_str()), c.same);
            int fd2 = open(c.b.c_str(), O_RDONLY);
            if (fd2 >= 0) {
                EXPECT_EQ(same_file_fds(fd, fd2), c.same);
                close(fd2);
            }
            close(fd);
        }
    }
    EXPECT_FALSE(same_file_fd(-1, t.c_str()));
    EXPECT_FALSE(same_file_fds(-1, -1));
}

// The refusal a converter makes before it writes: the -o file checked
// against the table after outfile_open leaves the table as it was.
TEST_F(OutfileTest, RefusedRunLeavesTheTableUnchanged) {
    std::string t = path("t.tab"), sym = path("t.link");
    write_file(t, "hand-written\n");
    ASSERT_EQ(symlink(t.c_str(), sym.c_str()), 0);
    for (const std::string &out : {t, sym}) {
        int fd = outfile_open(out.c_str());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(same_file(out.c_str(), t.c_str()));
        outfile_discard();
        close(fd);
        EXPECT_EQ(read_file(t), "hand-written\n");
        EXPECT_EQ(names(), (std::vector<std::string>{"t.link", "t.tab"}));
    }
}

// With the standard descriptors closed, the guard puts /dev/null in their
// place, so the -o file gets a descriptor of its own; reading standard input
// and writing standard output or error still fail as on a closed descriptor.
TEST_F(OutfileTest, ClosedStandardDescriptorsAreHeldByDevNull) {
    std::string p = path("m.mem");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(0);
        close(1);
        close(2);
        if (!stdfds_guard()) _exit(10);
        struct stat null_st, st;
        if (stat("/dev/null", &null_st) != 0) _exit(11);
        for (int fd : {0, 1, 2})
            if (fstat(fd, &st) != 0 || st.st_rdev != null_st.st_rdev) _exit(12);
        int fd = outfile_open(p.c_str());
        if (fd <= 2) _exit(13);
        if (!write_all(fd, "memory\n")) _exit(14);
        char c;
        for (int out : {1, 2})
            if (write(out, "x", 1) != -1 || errno != EBADF) _exit(15);
        if (read(0, &c, 1) != -1 || errno != EBADF) _exit(16);
        exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(p), "memory\n");
}

} // namespace
