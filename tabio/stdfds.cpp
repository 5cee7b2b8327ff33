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
        // The lowest free descriptor is this one: the ones below are open.
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0) return false;
        if (null_fd != fd) {
            if (dup2(null_fd, fd) < 0) return false;
            close(null_fd);
        }
    }
    return true;
}
