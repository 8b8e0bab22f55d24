// How the text store reports a failed check.
//
// The store is compiled twice from the same sources. The reporting build (QRN_REPORTING,
// used by the shared library) shows a message box and throws a heap-allocated
// EExceptError*; the catcher owns and deletes it. The quiet build (linked into the reader
// and the command line) shows nothing and returns a neutral result at once.
#ifndef QRN_B_EXCEPT_H
#define QRN_B_EXCEPT_H

#include <cstddef>
#include <new>

#include "QRNDLL.h"

#ifdef QRN_REPORTING

// The class has default visibility so that a client of the shared library can catch the
// pointer the library throws; of its operations only the plain delete is exported, for the
// catcher to free the report.
class QRNEXPORT EExceptError {
  public:
    // Shows "module line: message" with the caption "Error:" and one OK button.
    QRNHIDDEN EExceptError(const char* cszModule, int iLine, const char* cszMessage);

    // Allocates the exception (through the platform's memory, so tests can make it fail)
    // and returns it, or a null pointer when there was no memory; no box is shown then.
    QRNHIDDEN static EExceptError* raise(const char* cszModule, int iLine, const char* cszMessage);

    QRNHIDDEN static void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    QRNHIDDEN static void operator delete(void* p, const std::nothrow_t&) noexcept;
};

// QRN_FAIL(message, result...): report and throw; the result is for the quiet build.
#define QRN_FAIL(cszMessage, ...) throw EExceptError::raise(QRN_MODULE, __LINE__, cszMessage)
// QRN_FAIL_FORMAT((format, args...), result...): the same with a formatted message.
#define QRN_FAIL_FORMAT(aFormat, ...) \
    throw EExceptError::raise(QRN_MODULE, __LINE__, qrn_format aFormat.text)

#else

#define QRN_FAIL(cszMessage, ...) return __VA_ARGS__
#define QRN_FAIL_FORMAT(aFormat, ...) return __VA_ARGS__

#endif

// A message with numbers, formatted into a buffer that lives until the end of the full
// expression that throws it. Every message of the store fits in 512 bytes.
struct TFormattedMessage {
    char text[512];
};
TFormattedMessage qrn_format(const char* cszFormat, ...) __attribute__((format(printf, 1, 2)));

#endif
