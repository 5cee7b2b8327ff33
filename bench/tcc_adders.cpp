// Where tccsum's time over its reads goes: reads an image as tccsum reads
// its areas (20480 bytes at a time into one buffer) and times, right after
// each read, the sum of the block by every run adder this processor runs.
// Prints, per adder, the milliseconds the sums of the whole image took and
// those of the reads, the least of PASSES passes (default 5) each, which
// other work on a shared machine disturbs far less than whole runs.
//
//   tcc_adders IMAGE [PASSES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "tcc.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Times {
    double reads = 0;
    double sums = 0;
};

// One pass over the image with one adder; the keys run as in a ROM area.
Times timePass(const char *path, TccRunAdder adder, uint32_t *check) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        std::perror(path);
        std::exit(1);
    }
    Times t;
    uint32_t key = 232;
    uint32_t sum = 0;
    for (;;) {
        const Clock::time_point start = Clock::now();
        const ssize_t got = read(fd, fileBuffer, kFileBufferSize);
        const Clock::time_point read = Clock::now();
        if (got <= 0) break;
        sum = tccAddWordsWith(adder, fileBuffer, static_cast<size_t>(got) / 2, &key, sum);
        t.reads += millisecondsBetween(start, read);
        t.sums += millisecondsBetween(read, Clock::now());
    }
    close(fd);
    *check = sum;
    return t;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: tcc_adders IMAGE [PASSES]\n", stderr);
        return 2;
    }
    const int passes = argc == 3 ? std::atoi(argv[2]) : 5;
    for (size_t k = 0; k < tccKernelCount; ++k) {
        if (!tccKernels[k].runsHere()) continue;
        Times best = {1e30, 1e30};
        uint32_t check = 0;
        for (int pass = 0; pass < passes; ++pass) {
            const Times t = timePass(argv[1], tccKernels[k].addRun, &check);
            if (t.reads < best.reads) best.reads = t.reads;
            if (t.sums < best.sums) best.sums = t.sums;
        }
        std::printf("%-7s sums %7.2f ms, reads %7.2f ms (sum %u)\n", tccKernels[k].name, best.sums,
                    best.reads, check);
    }
    return 0;
}
