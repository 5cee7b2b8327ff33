// Reading the vector table (see tablein.h).
#include "tablein.h"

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

// The block up to the first CR that is not part of a line end, where the
// filter has passed one; the scanner reads up to it and then stops there.
size_t cut_at_lone_cr(const char *buf, size_t n) {
    const void *cr = memchr(buf, '\r', n);
    if (!cr) return n;
    Table.cr_seen = true;
    size_t before = static_cast<size_t>(static_cast<const char *>(cr) - buf);
    if (before == 0) Table.lone_cr();
    return before;
}

} // namespace

size_t table_read(char *buf, size_t max_size) {
    if (Table.nul_seen) return 0;
    if (Table.cr_seen) {
        Table.lone_cr();
        return 0;
    }
    size_t n = linefilter_read(&Table.filter, raw_read, buf, max_size);
    if (Table.lone_cr && Table.filter.lone_cr) n = cut_at_lone_cr(buf, n);
    if (n > 0 && Table.stop_at_nul) {
        if (const void *z = memchr(buf, '\0', static_cast<size_t>(n))) {
            n = static_cast<size_t>(static_cast<const char *>(z) - buf);
            Table.nul_seen = true;
        }
    }
    return n;
}
