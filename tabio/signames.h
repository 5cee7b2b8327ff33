// Finding a declared signal by the name that a declaration refers to it by
// (a valid qualifier, the enable of a bidirectional signal).
#pragma once

#include <cstring>

// Index of the first of the n signals whose sig_name is `name`, or -1.
// With `ranged`, a stored name may also carry the signal's bus range after
// the name ("d[7:0]" is the signal d).
template <class Sig>
int find_signal(const Sig *sigs, int n, const char *name, bool ranged = false) {
    size_t len = strlen(name);
    for (int i = 0; i < n; i++) {
        const char *s = sigs[i].sig_name;
        if (strncmp(s, name, len) == 0 && (s[len] == '\0' || (ranged && s[len] == '['))) return i;
    }
    return -1;
}
