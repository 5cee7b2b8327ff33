// --help and --version (see gnuopts.h).
#include "gnuopts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VECTOOLS_VERSION
#error "VECTOOLS_VERSION is set by the build (the project's version)"
#endif

namespace {

// The lines every option list ends with.
constexpr HelpLine GnuHelp[] = {
    {"--help", "print this help and exit"},
    {"--version", "print the version and exit"},
};

// One option line: the option in a column of its own, its text beside it
// (below it when the option is too long for the column).
void print_option(const HelpLine &line) {
    if (std::strlen(line.option) <= 14)
        std::printf("  %-14s %s\n", line.option, line.text);
    else
        std::printf("  %s\n  %-14s %s\n", line.option, "", line.text);
}

void print_help(const GnuOptions &info) {
    std::printf("%s%s\n", info.usage, info.about);
    for (const HelpLine *line = info.options; line->option; ++line)
        print_option(*line);
    for (const HelpLine &line : GnuHelp)
        print_option(line);
    std::printf("\n%s", info.more);
}

// Does the option cluster `arg` ("-co", "-ofile") end in a letter that takes
// the next argument as its value?
bool takes_next(const char *arg, const char *with_value) {
    for (const char *p = arg + 1; *p; ++p) {
        const char *letter = std::strchr(with_value, *p);
        if (*p != ':' && letter && letter[1] == ':') return p[1] == '\0';
    }
    return false;
}

[[noreturn]] void answer(const GnuOptions &info, bool help) {
    if (help)
        print_help(info);
    else
        std::printf("%s (vectools) %s\n"
                    "Copyright (c) 2026 the vectools developers; MIT licence.\n",
                    info.name, VECTOOLS_VERSION);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        int err = errno;
        std::fprintf(stderr, "%s: standard output: %s\n", info.name, std::strerror(err));
        std::exit(1);
    }
    std::exit(0);
}

} // namespace

void cmd_gnu_options(int argc, char **argv, const GnuOptions &info) {
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) return;
        if (std::strcmp(arg, "--help") == 0) answer(info, true);
        if (std::strcmp(arg, "--version") == 0) answer(info, false);
        if (arg[0] != '-' || arg[1] == '\0') {
            if (info.options_first && arg[0] != '-') return;
            continue;
        }
        if (takes_next(arg, info.with_value)) ++i;
    }
}
