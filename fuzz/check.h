// What a fuzz target asserts about a result: a check that fails stops the run at once, so
// that the fuzzer keeps the input that broke it.
#ifndef QRN_FUZZ_CHECK_H
#define QRN_FUZZ_CHECK_H

#include <cstdlib>

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

#endif
