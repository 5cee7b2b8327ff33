// Strict checking of a table: faults reported as TABLE:LINE: error: TEXT
// (strict.h), and the line so far that the messages quote (front.h).
#include "strict.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "front.h"
#include "tablein.h"

StrictState Strict;
LineLog LineSoFar;

namespace {

// A token joins the one before it without a blank where a table writes
// none: inside a bus or bit reference «d[7:0]» and a phase's time «(5)».
bool joins(char before, char first) {
    return before == '[' || before == ':' || before == '(' || first == '[' || first == ':' ||
           first == ']' || first == ')';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The words of `token`, or a placeholder for one the list lacks.
const char *token_word(int token, const TokenWord *words) {
    if (token == 0) return "the end of the table";
    for (const TokenWord *w = words; w->word; w++)
        if (w->token == token) return w->word;
    return "another token";
}

// "A", "A or B", "A, B or C", each word once (two tokens may share one).
std::string word_list(const int *tokens, int n, const TokenWord *words) {
    const char *seen[64];
    int k = 0;
    for (int i = 0; i < n && k < 64; i++) {
        const char *w = token_word(tokens[i], words);
        bool again = false;
        for (int j = 0; j < k; j++)
            again = again || strcmp(seen[j], w) == 0;
        if (!again) seen[k++] = w;
    }
    std::string out;
    for (int j = 0; j < k; j++) {
        if (j > 0) out += j == k - 1 ? " or " : ", ";
        out += seen[j];
    }
    return out.empty() ? "nothing" : out;
}

// What was found, in words: a line end, the end of the table, or the
// token's text quoted.
std::string found_words(const Lookahead &found) {
    if (found.token == 0) return "the end of the table";
    if (found.token == found.eol_token) return "the end of the line";
    return std::string("'") + quoted_text(found.text, found.len) + "'";
}

// The line before the token found: the log, without the token itself
// where the scanner has logged it already.
std::string line_before(const Lookahead &found) {
    if (found.token == found.eol_token)
        return std::string(LineSoFar.text, static_cast<size_t>(LineSoFar.ended_len)) +
               (LineSoFar.cut ? "..." : "");
    int len = LineSoFar.len;
    const char *text = found.text;
    size_t n = found.len;
    while (n > 0 && is_blank(*text)) {
        text++;
        n--;
    }
    int last = LineSoFar.last;
    if (len > last && static_cast<size_t>(len - last) == n &&
        memcmp(LineSoFar.text + last, text, n) == 0)
        len = last;
    while (len > 0 && is_blank(LineSoFar.text[len - 1]))
        len--;
    return std::string(LineSoFar.text, static_cast<size_t>(len));
}

// The value of a hexadecimal digit; x and z (and anything else) none.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The highest bit the digits set, -1 for none.
long long highest_bit(const char *digits, int len) {
    for (int i = 0; i < len; i++) {
        int d = digit_value(digits[i]);
        if (d <= 0) continue;
        int top = d >= 8 ? 3 : d >= 4 ? 2 : d >= 2 ? 1 : 0;
        return 4LL * (len - 1 - i) + top;
    }
    return -1;
}

const char *plural(long long n) {
    return n == 1 ? "" : "s";
}

// The field as the table has it, quoted for a message.
const char *shown(const FieldCheck &f) {
    char written[NameRoom + 4];
    snprintf(written, sizeof written, "%s%.*s", f.hex ? "0x" : "", f.len, f.digits);
    return quoted_text(written, strlen(written));
}

void check_bus(const FieldCheck &f) {
    const long long width = static_cast<long long>(f.msb) - f.lsb + 1;
    const long long holds = (width + 3) / 4;
    const long long bit = highest_bit(f.digits, f.len);
    if (f.len > holds && bit >= width)
        table_error(f.line, "bus %s[%d:%d] takes %lld digit%s, '%s' has %d and sets bit %lld",
                    f.name, f.msb, f.lsb, holds, plural(holds), shown(f), f.len, bit);
    else if (f.len > holds)
        table_error(f.line, "bus %s[%d:%d] takes %lld digit%s, '%s' has %d", f.name, f.msb, f.lsb,
                    holds, plural(holds), shown(f), f.len);
    else if (bit >= width)
        table_error(f.line, "bus %s[%d:%d] has %lld bit%s, '%s' sets bit %lld", f.name, f.msb,
                    f.lsb, width, plural(width), shown(f), bit);
}

} // namespace

void check_field_value(const FieldCheck &f) {
    if (f.takes == FieldTakes::Bus) return check_bus(f);
    const bool bit = f.takes == FieldTakes::Bit;
    const char *values = bit ? Dialect->bit_values : Dialect->flag_values;
    if (f.len == 1 && f.digits[0] != '\0' && strchr(values, f.digits[0]) != nullptr) return;
    table_error(f.line, "%s %s takes %s, not '%s'",
                bit                             ? "signal"
                : f.takes == FieldTakes::Enable ? "enable"
                                                : "valid",
                f.name, bit ? Dialect->bit_words : Dialect->flag_words, shown(f));
}

void line_token(const char *text, size_t len) {
    while (len > 0 && is_blank(*text)) {
        text++;
        len--;
    }
    if (LineSoFar.len == 0) LineSoFar.cut = false;
    size_t at = static_cast<size_t>(LineSoFar.len);
    bool blank = at > 0 && len > 0 && !joins(LineSoFar.text[at - 1], *text);
    if (at + blank + len >= sizeof LineSoFar.text) {
        LineSoFar.cut = true;
        return;
    }
    if (blank) LineSoFar.text[at++] = ' ';
    LineSoFar.last = static_cast<int>(at);
    memcpy(LineSoFar.text + at, text, len);
    LineSoFar.len = static_cast<int>(at + len);
}

void strict_begin() {
    Strict = StrictState{};
    Strict.on = true;
    if (Row.fast_len) Row.fast_len = inline_field_len();
}

void table_error(long long line, const char *fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    message("%s:%lld: error: %s\n", Table.name, line, text);
    Strict.reported++;
}

void strict_end() {
    if (!Strict.on || Strict.reported == 0) return;
    fatal(ExitFailure, "%s: %lld error%s\n", Table.name, Strict.reported,
          Strict.reported == 1 ? "" : "s");
}

// A row (the line has fields): the token is no value.  A line's first
// token: nothing may begin a line with it.  Else the line so far, and what
// could have come after it; a bus that misses its last bracket is named
// as such.
void strict_syntax_error(const Lookahead &found, const int *expected, int n_expected,
                         const TokenWord *words) {
    const long long line = token_line() - (found.token == found.eol_token ? 1 : 0);
    const std::string what = found_words(found);
    const std::string want = word_list(expected, n_expected, words);
    if (Row.fields > 0 && found.token != found.eol_token && found.token != 0) {
        table_error(line, "%s is not a value: a row holds numbers", what.c_str());
        return;
    }
    const std::string before = line_before(found);
    if (before.empty()) {
        table_error(line, "%s cannot begin a line: expected %s", what.c_str(), want.c_str());
        return;
    }
    if (n_expected == 1 && strcmp(token_word(expected[0], words), "']'") == 0) {
        table_error(line, "bus %s has no closing ']' (found %s)", before.c_str(), what.c_str());
        return;
    }
    table_error(line, "%s after '%s': expected %s", what.c_str(), before.c_str(), want.c_str());
}
