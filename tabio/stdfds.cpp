// stdfds_guard (declared in outfile.h) in a file of its own: the small
// programs that call it and nothing else of outfile.cpp then link none of
// the C++ runtime that the output-file code needs.
#include "outfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool stdfds_guard() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // /dev/null opened the wrong way round holds the place: a read from
        // standard input, or a write to standard output or error, still
        // fails with EBADF as on the closed descriptor, so a run whose input
        // or output went nowhere reports it instead of passing.  The lowest
        // free descriptor is this one: the ones below are open.
        int null_fd = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (null_fd < 0) return false;
        if (null_fd != fd) {
            if (dup2(null_fd, fd) < 0) return false;
            close(null_fd);
        }
    }
    return true;
}
