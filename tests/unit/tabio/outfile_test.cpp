// Output files put in place only by a run that succeeds, the same-file
// checks and the standard descriptors.  Runs that end by a signal or by
// exit() are forked children; the parent looks at what they left in a
// folder of its own.
#include "outfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh folder, removed with all it holds at the end of the test.  The
// folder can be entered by every user, for the runs made as another user.
class OutfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tabio_outfile.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr) << strerror(errno);
        dir_ = tmpl;
        chmod(dir_.c_str(), 0755);
        outfile_allow_unnamed(true);
    }
    void TearDown() override {
        outfile_discard_all();
        outfile_allow_unnamed(true);
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto &e : fs::recursive_directory_iterator(dir_, ec))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string path(const char *name) const { return dir_ + "/" + name; }
    void concurrent_runs(bool linked);
    void three_outputs_ending(bool commit_each, int ending) const;
    // The names in the folder, sorted: shows any temporary file left behind.
    std::vector<std::string> names(const std::string &sub = "") const {
        std::vector<std::string> v;
        for (const auto &e : fs::directory_iterator(dir_ + sub))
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

struct stat stat_of(const std::string &p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st;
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

// Runs `body` in a child process (as the user "nobody" when `unprivileged`
// and the test runs as the superuser) and returns its wait status; a body
// that returns ends the child with status 0 through exit(), so that the
// exit handler of the output files runs.
int forked(const std::function<int()> &body, bool unprivileged = false) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        default_signals();
        if (unprivileged && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                setresuid(65534, 65534, 65534) != 0)
                _exit(120);
        }
        exit(body());
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

// A forked run that writes `text` to the output file p and then sends
// itself the signal `sig`, or, when sig is 0, exits with `code`.  The
// signal `ignored` (when not 0) is ignored from the start, as under nohup.
int forked_run(const std::string &p, const std::string &text, int sig, int code, int ignored = 0,
               bool unprivileged = false) {
    return forked(
        [&] {
            if (ignored) signal(ignored, SIG_IGN);
            int fd = outfile_open(p.c_str());
            if (fd < 0) return 100;
            if (!write_all(fd, text)) return 101;
            if (sig) kill(getpid(), sig);
            return code;
        },
        unprivileged);
}

// What a file is, beyond its content: a failed run must leave all of it.
struct Identity {
    ino_t ino;
    nlink_t links;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Identity &) const = default;
};
Identity identity(const std::string &p) {
    struct stat st = stat_of(p);
    return {st.st_ino, st.st_nlink, st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Both kinds of temporary file the rename path uses: unnamed where the
// system has them, named (".NAME.XXXXXX") where it has not.
class OutfileTempKinds : public OutfileTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        OutfileTest::SetUp();
        outfile_allow_unnamed(GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Temp, OutfileTempKinds, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "unnamed" : "named"; });

TEST_P(OutfileTempKinds, NewFileAppearsAtTheCommitWithTheModeOfAPlainCreate) {
    for (mode_t mask : {022, 027, 077, 0}) {
        SCOPED_TRACE(mask);
        std::string p = path("new.out");
        unlink(p.c_str());
        mode_t saved = umask(mask);
        int fd = outfile_open(p.c_str());
        umask(saved);
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_EQ(outfile_placement(fd), Placement::Rename);
        std::string temp = outfile_temp_path(fd);
        EXPECT_EQ(temp.empty(), GetParam()) << temp;
        EXPECT_TRUE(write_all(fd, "text\n"));
        EXPECT_FALSE(fs::exists(p)) << "the name appears only at the commit";
        EXPECT_EQ(outfile_commit(fd), 0);
        close(fd);
        EXPECT_EQ(read_file(p), "text\n");
        EXPECT_EQ(mode_of(p), 0666 & ~mask);
        EXPECT_EQ(names(), std::vector<std::string>{"new.out"});
    }
}

TEST_P(OutfileTempKinds, ExistingFileKeepsItsModeAndIsReplacedWhole) {
    std::string p = path("old.out");
    write_file(p, "old content\n", 0604);
    int fd = outfile_open(p.c_str());
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(outfile_placement(fd), Placement::Rename);
    EXPECT_TRUE(write_all(fd, "new\n"));
    EXPECT_EQ(read_file(p), "old content\n") << "untouched until the commit";
    EXPECT_EQ(outfile_commit(fd), 0);
    EXPECT_EQ(outfile_placement(fd), Placement::None) << "nothing pending after the commit";
    EXPECT_EQ(outfile_commit(fd), 0);
    close(fd);
    EXPECT_EQ(read_file(p), "new\n");
    EXPECT_EQ(mode_of(p), 0604u);
    outfile_finish();
    EXPECT_EQ(names(), std::vector<std::string>{"old.out"});
}

// Three outputs in one forked run: an existing file (renamed over), a new
// file, and a file with a second hard link (copied in place), each
// committed at once when `commit_each`, else left to the exit handler; the
// run then ends with `ending` (an exit status, or minus a signal).  Only
// status 0 keeps the outputs; any other ending leaves the existing files as
// they were (content, inode, links, owner, mode), creates no new one and
// leaves nothing beside them.
void OutfileTest::three_outputs_ending(bool commit_each, int ending) const {
    SCOPED_TRACE(ending);
    std::string old = path("old.out"), fresh = path("fresh.out"), linked = path("linked.out");
    write_file(old, "earlier run\n", 0640);
    write_file(linked, "linked earlier\n");
    unlink((linked + ".2").c_str());
    ASSERT_EQ(link(linked.c_str(), (linked + ".2").c_str()), 0);
    unlink(fresh.c_str());
    Identity before = identity(old), before_linked = identity(linked);
    int status = forked([&] {
        for (const std::string &p : {old, fresh, linked}) {
            int fd = outfile_open(p.c_str());
            if (fd < 0 || !write_all(fd, "the new output\n")) return 100;
            if (!commit_each) continue;
            if (outfile_commit(fd) != 0) return 101;
            close(fd);
            if (read_file(p) != "the new output\n") return 102;
        }
        if (ending < 0) kill(getpid(), -ending);
        return ending;
    });
    if (ending < 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), -ending);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), ending & 255);
    }
    if (ending == 0) {
        EXPECT_EQ(read_file(old), "the new output\n");
        EXPECT_EQ(read_file(fresh), "the new output\n");
        EXPECT_EQ(read_file(linked + ".2"), "the new output\n") << "the other name too";
        EXPECT_EQ(identity(linked), before_linked) << "copied in place";
        EXPECT_EQ(names(),
                  (std::vector<std::string>{"fresh.out", "linked.out", "linked.out.2", "old.out"}));
    } else {
        EXPECT_EQ(read_file(old), "earlier run\n");
        EXPECT_EQ(identity(old), before);
        EXPECT_EQ(read_file(linked + ".2"), "linked earlier\n");
        EXPECT_EQ(identity(linked), before_linked);
        EXPECT_EQ(names(), (std::vector<std::string>{"linked.out", "linked.out.2", "old.out"}));
    }
}

// Only status 0 puts the output in place, whichever way the file would
// have been placed.
TEST_P(OutfileTempKinds, OnlyASuccessfulExitPutsTheOutputInPlace) {
    for (int code : {1, 2, 911, 255, 0})
        three_outputs_ending(false, code);
}

// A file committed during the run is put back when the run still fails
// afterwards (a later output, a write to standard output, a signal).
TEST_P(OutfileTempKinds, ACommitIsUndoneWhenTheRunFailsAfterIt) {
    for (int ending : {1, 911, -SIGPIPE, -SIGTERM, 0})
        three_outputs_ending(true, ending);
}

// A run killed by each cleanup signal, midway through its output, leaves
// the earlier content under the name and no temporary file.
TEST_P(OutfileTempKinds, KilledRunLeavesOldContentAndNoTemporaryFile) {
    const struct {
        int sig;
        const char *name;
    } cases[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
                 {SIGPIPE, "SIGPIPE"}, {SIGXFSZ, "SIGXFSZ"}, {SIGQUIT, "SIGQUIT"},
                 {SIGKILL, "SIGKILL"}, {SIGABRT, "SIGABRT"}, {SIGUSR1, "SIGUSR1"}};
    std::string p = path("out.sim");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Signals that no handler catches leave a named temporary file
        // behind: only unnamed ones are gone with the process.
        bool caught = c.sig != SIGQUIT && c.sig != SIGKILL && c.sig != SIGABRT && c.sig != SIGUSR1;
        if (!GetParam() && !caught) continue;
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
TEST_P(OutfileTempKinds, SignalIgnoredAtStartStaysIgnored) {
    std::string p = path("out.sim");
    write_file(p, "earlier run\n");
    int status = forked_run(p, "whole\n", SIGHUP, 0, SIGHUP);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(p), "whole\n");
    EXPECT_EQ(names(), std::vector<std::string>{"out.sim"});
}

TEST_F(OutfileTest, SymbolicLinksAreFollowed) {
    std::string target = path("target.out"), link = path("link.out");
    write_file(target, "old\n");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // A link to a file yet to be made: the file appears at the commit.
    std::string dangling = path("dangling.out");
    ASSERT_EQ(symlink("made.out", dangling.c_str()), 0);
    for (const std::string &p : {link, dangling}) {
        int fd = outfile_open(p.c_str());
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_TRUE(write_all(fd, "new\n"));
        EXPECT_FALSE(fs::exists(path("made.out")));
        EXPECT_EQ(outfile_commit(fd), 0);
        close(fd);
        EXPECT_TRUE(fs::is_symlink(p));
    }
    EXPECT_EQ(read_file(target), "new\n");
    EXPECT_EQ(read_file(path("made.out")), "new\n");
}

// A file with a second name is copied into, so that both names see the
// output; the temporary file it was written to has no name.
TEST_F(OutfileTest, HardLinkedFileIsCopiedInPlace) {
    std::string p = path("a.mem"), other = path("b.mem");
    write_file(p, std::string(50000, 'o'), 0640);
    ASSERT_EQ(link(p.c_str(), other.c_str()), 0);
    Identity before = identity(p);
    for (const std::string &text : {std::string("short\n"), std::string(90000, 'n')}) {
        std::string old = read_file(p);
        int fd = outfile_open(p.c_str());
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_EQ(outfile_placement(fd), Placement::CopyInPlace);
        EXPECT_STREQ(outfile_temp_path(fd), "");
        EXPECT_TRUE(write_all(fd, text));
        EXPECT_EQ(read_file(other), old) << "untouched until the commit";
        EXPECT_EQ(outfile_commit(fd), 0);
        close(fd);
        EXPECT_EQ(read_file(other), text);
        EXPECT_EQ(identity(p), before);
        EXPECT_EQ(names(), (std::vector<std::string>{"a.mem", "b.mem"}));
    }
}

// Where a rename cannot put the output in place, run as another user: a
// read-only folder holding a writable file, a sticky folder holding
// another user's writable file.  The output is copied into the existing
// file, which keeps inode, owner and mode, and only at the commit.
TEST_F(OutfileTest, CopiedInPlaceWhereTheFolderRefusesARename) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to run as another user";
    std::string ro = path("ro"), sticky = path("sticky");
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(sticky.c_str(), 0777), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    std::string in_ro = ro + "/in.tab", in_sticky = sticky + "/shared.mem";
    write_file(in_ro, "in ro\n", 0666);
    write_file(in_sticky, "shared\n", 0666); // owned by root, written by nobody
    for (const std::string &p : {in_ro, in_sticky}) {
        SCOPED_TRACE(p);
        Identity before = identity(p);
        std::string old = read_file(p);
        // A failed run: the file stays as it was, never opened for writing.
        int status = forked_run(p, "failed\n", 0, 1, 0, true);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(read_file(p), old);
        EXPECT_EQ(identity(p), before);
        // A run killed midway.
        status = forked_run(p, "killed\n", SIGINT, 0, 0, true);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(read_file(p), old);
        // A run that succeeds.
        status = forked(
            [&] {
                int fd = outfile_open(p.c_str());
                if (fd < 0) return 100;
                if (outfile_placement(fd) != Placement::CopyInPlace) return 101;
                if (!write_all(fd, "the output\n")) return 102;
                return 0;
            },
            true);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_file(p), "the output\n");
        EXPECT_EQ(identity(p), before);
    }
    EXPECT_EQ(names("/ro"), std::vector<std::string>{"in.tab"});
    EXPECT_EQ(names("/sticky"), std::vector<std::string>{"shared.mem"});
}

// The names of the standard streams write to the descriptor the run holds,
// opened as the shell opened it: appended to under ">>".
TEST_F(OutfileTest, StreamNamesWriteToTheDescriptorHeld) {
    std::string log = path("build.log");
    for (const char *name : {"/dev/stdout", "/dev/stderr", "/dev/fd/7", "/proc/self/fd/7"}) {
        SCOPED_TRACE(name);
        write_file(log, "kept\n");
        int status = forked([&] {
            int held = open(log.c_str(), O_WRONLY | O_APPEND);
            int target = strstr(name, "stdout") ? 1 : strstr(name, "stderr") ? 2 : 7;
            if (held < 0 || dup2(held, target) != target) return 100;
            int fd = outfile_open(name);
            if (fd < 0 || fd == target) return 101;
            if (outfile_placement(fd) != Placement::None) return 102;
            return write_all(fd, "appended\n") ? 0 : 103;
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_file(log), "kept\nappended\n");
    }
    errno = 0;
    EXPECT_EQ(outfile_open("/dev/fd/999"), -1) << "a closed descriptor";
    EXPECT_EQ(errno, EBADF);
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
    errno = 0;
    EXPECT_EQ(outfile_open(path("new/").c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(names().empty());
}

// Run as another user: a new file in a read-only folder, and an existing
// file the user may not write, fail at once as a plain open would.
TEST_F(OutfileTest, ReadOnlyPlacesFailAsAPlainOpenWould) {
    std::string ro = path("ro"), locked = path("locked.out");
    ASSERT_EQ(mkdir(ro.c_str(), 0555), 0);
    write_file(locked, "mine\n", 0444);
    int status = forked(
        [&] {
            errno = 0;
            if (outfile_open((ro + "/new.out").c_str()) != -1 || errno != EACCES) return 100;
            errno = 0;
            if (outfile_open(locked.c_str()) != -1 || errno != EACCES) return 101;
            return 0;
        },
        true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(locked), "mine\n");
    EXPECT_EQ(mode_of(locked), 0444u);
    EXPECT_EQ(names("/ro"), std::vector<std::string>{});
}

TEST_F(OutfileTest, DeviceIsWrittenDirectly) {
    int fd = outfile_open("/dev/null");
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(outfile_placement(fd), Placement::None);
    EXPECT_TRUE(write_all(fd, "gone\n"));
    EXPECT_EQ(outfile_commit(fd), 0);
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
    EXPECT_EQ(outfile_placement(fd), Placement::None);
    EXPECT_TRUE(write_all(fd, "through\n"));
    char buf[16] = {};
    EXPECT_EQ(read(rd, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "through\n");
    close(fd);
    close(rd);
    EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

// Two runs writing one output file at once, their writes interleaved: one
// of the two whole results remains, whether the file is replaced by a
// rename or (with a second hard link) copied into in place.
TEST_F(OutfileTest, ConcurrentRunsLeaveOneWholeResult) {
    for (bool linked : {false, true})
        concurrent_runs(linked);
}

void OutfileTest::concurrent_runs(bool linked) {
    SCOPED_TRACE(linked ? "copied in place" : "renamed");
    std::string p = path("shared.out");
    unlink(p.c_str());
    unlink(path("second.name").c_str());
    if (linked) {
        write_file(p, "earlier\n");
        ASSERT_EQ(link(p.c_str(), path("second.name").c_str()), 0);
    }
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
    if (linked) {
        EXPECT_EQ(read_file(path("second.name")), got);
        EXPECT_EQ(names(), (std::vector<std::string>{"second.name", "shared.out"}));
    } else {
        EXPECT_EQ(names(), std::vector<std::string>{"shared.out"});
    }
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
        outfile_discard_all();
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
