// The reads of tccsum and nothing else: the first block, then the rest of
// the file in reads of 20480 bytes into one static buffer, as tccsum reads
// its ROM and RAM areas.  Its time over that of cat is the least tccsum can
// reach with reads of that size.
//
//   tcc_reads IMAGE
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kBlockSize = 512;
constexpr size_t kBufferSize = 20480;
alignas(64) uint8_t buffer[kBufferSize];

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: tcc_reads IMAGE\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    size_t total = 0;
    ssize_t got = read(fd, buffer, kBlockSize);
    while (got > 0) {
        total += static_cast<size_t>(got);
        got = read(fd, buffer, kBufferSize);
    }
    if (got < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%zu\n", total);
    return 0;
}
