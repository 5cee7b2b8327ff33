// Clock phase times scaled by the clock scale (-s), a single-precision
// factor.  The two writers that scale times do it differently, and their
// users rely on the figures each one writes: vecdrive's driver module
// forms the product in double precision, vecpins's tester program forms it
// exactly; both truncate toward zero.  The two differ by one only where
// the double product rounds across an integer (-s 0.99999994 with a time
// near 2^30).  Each returns false, leaving *out alone, when the result
// does not fit a 32-bit int.
#pragma once

bool scaled_time_double(float scale, long long t, int *out);
bool scaled_time_exact(float scale, long long t, int *out);
