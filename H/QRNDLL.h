// Export macro and the basic integer type of the text store's interface.
#ifndef QRN_QRNDLL_H
#define QRN_QRNDLL_H

#include <cstdint>

// Counts, absolute numbers and sizes are 32-bit unsigned on every platform; their arithmetic
// wraps like it (0 - 1 is 4294967295).
typedef std::uint32_t ulong32;

// The shared library is built with hidden visibility: only what carries this mark is
// exported. Static builds of the store and clients see the same declarations.
#define QRNEXPORT __attribute__((visibility("default")))

#endif
