// How the scanners' fatal errors end a run: running out of memory is
// status 1 like every other out-of-memory end, the rest keep status 2.
#include "failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ScannerEnd {
    const char *msg;
    int status;
};
// Test names that stay the same from run to run.
void PrintTo(const ScannerEnd &c, std::ostream *os) {
    *os << c.msg;
}

class ScannerFatal : public ::testing::TestWithParam<ScannerEnd> {};

TEST_P(ScannerFatal, EndsWithItsStatusAndFlexsMessage) {
    const ScannerEnd &c = GetParam();
    EXPECT_EXIT(scanner_fatal(c.msg), ::testing::ExitedWithCode(c.status),
                ::testing::HasSubstr(std::string(c.msg) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ScannerFatal,
    ::testing::Values(ScannerEnd{"out of dynamic memory in yy_create_buffer()", 1},
                      ScannerEnd{"out of dynamic memory in yyensure_buffer_stack()", 1},
                      ScannerEnd{"out of dynamic memory in yy_get_next_buffer()", 1},
                      ScannerEnd{"token too large, exceeds YYLMAX", 2},
                      ScannerEnd{"fatal flex scanner internal error--end of buffer missed", 2}),
    [](const ::testing::TestParamInfo<ScannerEnd> &info) {
        return "Case" + std::to_string(info.index);
    });

} // namespace
