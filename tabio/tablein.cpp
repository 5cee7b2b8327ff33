// Reading the vector table (see tablein.h).
#include "tablein.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "failure.h"

TableIn Table;

bool table_try_open(const char *path) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    if (Table.fd > 0) close(Table.fd); // a table opened before
    Table.fd = fd;
    Table.name = path;
    return true;
}

void table_open(const char *path) {
    if (table_try_open(path)) return;
    perror(path);
    exit(1);
}

void table_close() {
    if (Table.fd > 0) close(Table.fd);
    Table.fd = -1;
}

namespace {

// The table as stored; a read error ends the run as the converter chose.
size_t raw_read(char *buf, size_t max_size) {
    ssize_t n;
    do {
        n = read(Table.fd, buf, max_size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) fatal(Table.read_fail_status, Table.read_fail_fmt, Table.name, strerror(errno));
    return static_cast<size_t>(n);
}

// Counts the line ends handed on, and refuses the first CR that is none.
void check_line_ends(const char *buf, size_t n) {
    const char *cr =
        Table.filter.lone_cr ? static_cast<const char *>(memchr(buf, '\r', n)) : nullptr;
    const char *end = cr ? cr : buf + n;
    Table.lines_read += std::count(buf, end, '\n');
    if (cr)
        fatal(Table.lone_cr_status,
              "%s: line %lld ends with a CR alone (old Mac line ends): save the table with LF "
              "or CR LF line ends\n",
              Table.name, Table.lines_read + 1);
}

} // namespace

size_t table_read(char *buf, size_t max_size) {
    if (Table.nul_seen) return 0;
    size_t n = linefilter_read(&Table.filter, raw_read, buf, max_size);
    if (Table.lone_cr_status != 0) check_line_ends(buf, n);
    if (n > 0 && Table.stop_at_nul) {
        if (const void *z = memchr(buf, '\0', static_cast<size_t>(n))) {
            n = static_cast<size_t>(static_cast<const char *>(z) - buf);
            Table.nul_seen = true;
        }
    }
    return n;
}
