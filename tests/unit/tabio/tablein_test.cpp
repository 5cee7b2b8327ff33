// The table reader: what the scanners receive from a table file, with the
// line filter in place and the converter's choice for NUL bytes.
#include "tablein.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Writes `text` to a temporary table, opens it as the run's table with the
// given NUL policy and reads it all, `room` bytes at a time.
std::string read_table(const std::string &text, bool stop_at_nul, size_t room = 4096) {
    char path[] = "/tmp/tablein_testXXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    Table = TableIn{};
    Table.stop_at_nul = stop_at_nul;
    table_open(path);
    std::string got;
    std::string buf(room, '\0');
    for (size_t n; (n = table_read(buf.data(), room)) > 0;)
        got.append(buf.data(), n);
    EXPECT_EQ(table_read(buf.data(), room), 0u) << "the end stays the end";
    table_close();
    unlink(path);
    return got;
}

using namespace std::string_literals;

TEST(TableIn, ReadsTheTableAsItsAuthorMeantIt) {
    EXPECT_EQ(read_table("a @i\r\nclk @c 0 (5) 1 (5)\r\n\r\n1\r\n", false),
              "a @i\nclk @c 0 (5) 1 (5)\n\n1\n");
    EXPECT_EQ(read_table("\xEF\xBB\xBF"
                         "a @i\n",
                         false),
              "a @i\n");
    EXPECT_EQ(read_table("a @i\n\n1", false), "a @i\n\n1\n");
    EXPECT_EQ(read_table("a\r@i\n", false), "a\r@i\n") << "a CR inside a line stays";
    EXPECT_EQ(read_table("", false), "");
}

TEST(TableIn, SmallBuffersGiveTheSameText) {
    std::string crlf = "\xEF\xBB\xBF# c\r\na @i\r\n\r\n1\r";
    for (size_t room : {1u, 2u, 3u, 7u})
        EXPECT_EQ(read_table(crlf, false, room), "# c\na @i\n\n1\n") << "room " << room;
}

// A table that stops at its first NUL byte ends there, without the line
// end that the end of a table adds, and keeps a CR that stands before the
// NUL; the converter learns of the NUL through nul_seen.
TEST(TableIn, NulStopsTheTableWhereItStands) {
    EXPECT_EQ(read_table("a @i\r\nb\r\0c\n"s, true), "a @i\nb\r");
    EXPECT_TRUE(Table.nul_seen);
    EXPECT_EQ(read_table("a @i\n\0"s, true), "a @i\n");
    EXPECT_TRUE(Table.nul_seen);
    EXPECT_EQ(read_table("a\0b\r\n"s, false), "a\0b\n"s) << "NUL read like any byte";
    EXPECT_FALSE(Table.nul_seen);
}

} // namespace
