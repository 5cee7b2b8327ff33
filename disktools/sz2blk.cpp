// sz2blk / blk2sz: converts between byte counts and runs of LBAs on a Morvane
// disk.  One executable, installed under both names; the name it is invoked
// under (without its directory) picks the mode and prefixes every message.
// All state is local to main; the geometry comes from the zone table.
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_name.h"
#include "gnuopts.h"
#include "outfile.h"
#include "table.h"

namespace {

enum Mode { kBytesToLbas = 0, kLbasToBytes = 1 };

const char *const kUsage[] = {
    "Usage: sz2blk type startLBA nbytes\n"
    "Calculate how many LBAs are equivalent to <nbytes> from <startLBA>\n",
    "Usage: blk2sz type startLBA nlbas\n"
    "Calculate how many bytes are equivalent to <nlbas> from <startLBA>\n",
};

// --help of each name: its usage above, then the range of each argument.
// The ranges are those of the zone table, written out.
static_assert(kLastDiskType == 6 && kLastLba == 4291, "the help below names the ranges");
constexpr HelpLine Arguments[][4] = {
    {{"type", "disk type, 0 to 6"},
     {"startLBA", "first LBA, 0 to 4291"},
     {"nbytes", "byte count (decimal, 0x hexadecimal, 0 octal)"},
     {nullptr, nullptr}},
    {{"type", "disk type, 0 to 6"},
     {"startLBA", "first LBA, 0 to 4291"},
     {"nlbas", "LBA count (decimal, 0x hexadecimal, 0 octal)"},
     {nullptr, nullptr}},
};
const GnuOptions Help[] = {
    {"sz2blk", kUsage[kBytesToLbas], "", Arguments[kBytesToLbas],
     "The same program run as blk2sz converts LBAs to bytes.  More: man sz2blk.\n", "", false},
    {"blk2sz", kUsage[kLbasToBytes], "", Arguments[kLbasToBytes],
     "The same program run as sz2blk converts bytes to LBAs.  More: man blk2sz.\n", "", false},
};

[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    std::exit(-1);
}

// An argument as the conversions take it: a whole number in the base its
// prefix gives, as strtol reads with base 0 (optional blanks and sign, then
// decimal digits, octal after a leading 0, hexadecimal after 0x), within the
// signed 32-bit range.  Anything else is refused, naming the argument by its
// place in the usage (`what`): a number with trailing text such as 1MB would
// otherwise be taken for 1, a text without digits for 0, 08 for 0 and a
// value beyond 32 bits for the nearest limit, and a wrong answer printed as
// if it were right.
int32_t readNumber(const char *cmdName, const char *what, const char *text) {
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text || *end != '\0')
        fail("%s: %s(%s) is illegal. It must be a whole number: decimal, 0x hexadecimal or 0 "
             "octal\n",
             cmdName, what, text);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        fail("%s: %s(%s) is illegal. It must be in [%d-%d]\n", cmdName, what, text, INT32_MIN,
             INT32_MAX);
    return static_cast<int32_t>(value);
}

} // namespace

int main(int argc, char **argv) {
    cmd_gnu_options(argc, argv, Help[std::strcmp(commandName(argc, argv), "blk2sz") == 0]);
    // A closed standard descriptor is /dev/null (see outfile.h).
    if (!stdfds_guard()) return 1;
    const char *cmdName = commandName(argc, argv);
    int dir;
    if (std::strcmp(cmdName, "sz2blk") == 0) {
        dir = kBytesToLbas;
    } else if (std::strcmp(cmdName, "blk2sz") == 0) {
        dir = kLbasToBytes;
    } else {
        // Installed only as sz2blk and blk2sz; under any other name the mode
        // is unknown, so show both.
        fail("%s%s", kUsage[kBytesToLbas], kUsage[kLbasToBytes]);
    }
    if (argc != 4) fail("%s", kUsage[dir]);

    const int32_t type = readNumber(cmdName, "type", argv[1]);
    if (type < 0 || type > kLastDiskType)
        fail("%s: type is illegal. It must be in [0-%d]\n", cmdName, kLastDiskType);
    const int32_t startLBA = readNumber(cmdName, "startLBA", argv[2]);
    if (startLBA < 0 || startLBA > kLastLba)
        fail("%s: startLBA is illegal. It must be in [0-%d]\n", cmdName, kLastLba);
    const int32_t num = readNumber(cmdName, dir == kBytesToLbas ? "nbytes" : "nlbas", argv[3]);

    int32_t answer;
    if (dir == kBytesToLbas) {
        const int32_t remain = blk2Sz(type, startLBA, kLbasPerDisk - startLBA);
        if (remain < num)
            fail("%s: There are only %d bytes from LBA%d to %d\n", cmdName, remain, startLBA,
                 kLastLba);
        answer = sz2Blk(type, startLBA, num);
    } else {
        // Taken in 64 bits, the end LBA is shown as it is even when a count
        // near the 32-bit limit puts it beyond that limit.
        const int64_t endLBA = int64_t(startLBA) + num - 1;
        if (endLBA > kLastLba)
            fail("%s: End LBA(%" PRId64 ") is illegal. It must be in [0-%d]\n", cmdName, endLBA,
                 kLastLba);
        answer = blk2Sz(type, startLBA, num);
    }

    std::printf("%d\n", answer);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail("%s: can't write standard output\n", cmdName);
    return 0;
}
