// The command line of a converter (see cmdline.h).
#include "cmdline.h"

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "failure.h"
#include "options.h"
#include "outfile.h"
#include "outstream.h"
#include "tablein.h"
#include "tokens.h"

namespace {

const char *Tool = "";

// An output option's file: the option letter, its last value (a pointer
// into argv) and the routine that opens it as the tool's stream.
struct OutputOption {
    char option;
    const char *path;
    void (*open)(const char *path);
};
std::vector<OutputOption> Outputs; // in the order the options were first given

[[noreturn]] void out_of_memory() {
    fatal(ExitFailure, "%s: out of memory\n", Tool);
}

} // namespace

void cmd_start(const char *tool) {
    Tool = tool;
    if (!stdfds_guard()) exit(1);
    std::set_new_handler(out_of_memory);
}

void cmd_output(char option, const char *path, void (*open)(const char *path)) {
    if (path[0] == '\0') fatal(ExitFailure, "%s: -%c '': no file name\n", Tool, option);
    for (OutputOption &o : Outputs)
        if (o.option == option) {
            o.path = path;
            o.open = open;
            return;
        }
    Outputs.push_back({option, path, open});
}

void cmd_open_outputs() {
    for (const OutputOption &o : Outputs)
        o.open(o.path);
}

const char *cmd_table(int argc, char **argv, const char *short_usage) {
    if (optind >= argc) return nullptr;
    if (optind + 1 < argc) {
        message("%s: extra operand '%s'\n", Tool, argv[optind + 1]);
        cmd_refuse(short_usage, argv[0]);
    }
    return argv[optind];
}

void cmd_check_files(const char *table, bool writes_stdout) {
    const char *table_name = table ? table : "standard input";
    auto is_table = [table](int fd) {
        return table ? same_file_fd(fd, table) : same_file_fds(0, fd);
    };
    for (size_t i = 0; i < Outputs.size(); i++) {
        const char *out = Outputs[i].path;
        char opt = Outputs[i].option;
        if (table ? same_file(out, table) : same_file_fd(0, out))
            fatal(ExitFailure, "%s: -%c %s: output file is the input file %s\n", Tool, opt, out,
                  table_name);
        if (writes_stdout && same_file_fd(1, out))
            fatal(ExitFailure, "%s: -%c %s: output file is standard output\n", Tool, opt, out);
        for (size_t k = 0; k < i; k++)
            if (same_file(out, Outputs[k].path) || strcmp(out, Outputs[k].path) == 0)
                fatal(ExitFailure, "%s: -%c %s: output file is the -%c file\n", Tool, opt, out,
                      Outputs[k].option);
    }
    if (writes_stdout && is_table(1))
        fatal(ExitFailure, "%s: %s: input file is output file\n", Tool, table_name);
    if (is_table(2)) {
        // The message would go into the table itself: it is written only
        // when the shell has emptied the file already (2>t.tab), not onto
        // a table that is still whole (2>>t.tab).
        struct stat st;
        if (fstat(2, &st) == 0 && st.st_size == 0)
            fatal(ExitFailure, "%s: %s: input file is output file\n", Tool, table_name);
        exit(1);
    }
}

long cmd_int(char option, const char *value) {
    long v;
    if (!parse_int_option(value, &v))
        fatal(ExitFailure, "%s: -%c %s: not a number\n", Tool, option, value);
    return v;
}

double cmd_real(char option, const char *value) {
    double v;
    if (!parse_double_option(value, &v))
        fatal(ExitFailure, "%s: -%c %s: not a number\n", Tool, option, value);
    return v;
}

float cmd_scale(char option, const char *value) {
    double d = cmd_real(option, value);
    if (d > (double)FLT_MAX)
        fatal(ExitFailure, "%s: -%c %s: the scale is too large\n", Tool, option, value);
    float v;
    if (!parse_scale(value, &v))
        fatal(ExitFailure, "%s: -%c %s: the scale must be a number above 0\n", Tool, option, value);
    return v;
}

bool cmd_strict_options(int argc, char **argv, const char *letters, char strict,
                        const char *short_usage) {
    std::string silent = std::string(":") + letters;
    int bad = 0;
    bool missing = false, strict_seen = false;
    // getopt moves the operands behind the options as it reads: the silent
    // pass reads a copy, so that the tool's own pass sees the command line
    // as given.
    std::vector<char *> copy(argv, argv + argc);
    copy.push_back(nullptr);
    opterr = 0;
    int opt;
    while ((opt = getopt(argc, copy.data(), silent.c_str())) != -1) {
        if (opt == strict) strict_seen = true;
        if ((opt == '?' || opt == ':') && bad == 0) {
            bad = optopt;
            missing = opt == ':';
        }
    }
    opterr = 1;
    optind = 0; // the next getopt starts afresh (glibc: its scan state too)
    if (!strict_seen || bad == 0) return strict_seen;
    char letter = static_cast<char>(bad);
    std::string shown(quoted_text(&letter, 1));
    // "--name" reaches getopt as the option letter '-': the word is shown.
    for (int i = 1; bad == '-' && i < argc && strcmp(argv[i], "--") != 0; i++)
        if (strncmp(argv[i], "--", 2) == 0) {
            shown = quoted_text(argv[i] + 1, strlen(argv[i] + 1));
            break;
        }
    message(missing ? "%s: option -%s needs a value\n" : "%s: unknown option -%s\n", Tool,
            shown.c_str());
    cmd_refuse(short_usage, argv[0]);
}

void cmd_refuse(const char *short_usage, const char *prog) {
    size_t len = strlen(short_usage);
    fprintf(stderr, short_usage, prog);
    if (len == 0 || short_usage[len - 1] != '\n') fputc('\n', stderr);
    exit(1);
}

void cmd_usage(OutStream &out, const char *fmt, const char *prog) {
    out.label = "standard output";
    out_fmt(out, fmt, prog);
    out_close(out);
    exit(0);
}

void cmd_open_table(const char *table) {
    if (!table || table_try_open(table)) return;
    // Nothing was converted; the failed run puts no output in place (the
    // operands may have been swapped: -o in.tab out.sim).
    perror(table);
    exit(1);
}
