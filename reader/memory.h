// The reader's own blocks of memory (the navigators, the text of a copy): from the C++ heap,
// in one place, so that a test can make the n-th allocation fail and see what the reader does
// without memory. Counting is off until a test arms it.
#ifndef QRN_READER_MEMORY_H
#define QRN_READER_MEMORY_H

#include <cstddef>

// uSize bytes, or null when there is no memory for them (or a test made this one fail).
void* reader_alloc(std::size_t uSize);
// Gives back a block of reader_alloc(); null is nothing.
void reader_free(void* pBlock);

// For tests: the n-th reader_alloc() (1-based) from now on fails; 0 disarms.
void fail_reader_alloc(unsigned n);

#endif
