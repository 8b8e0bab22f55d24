// Reports of failed checks in the text store.
#include "b_except.h"

#include <cstdarg>
#include <cstdio>

#include "winapi.h"

// Formats check messages into a fixed buffer returned by value, cutting longer text, and under
// QRN_REPORTING builds error objects whose constructor shows the report.
TFormattedMessage qrn_format(const char* cszFormat, ...) {
    TFormattedMessage oMessage;
    va_list args;
    va_start(args, cszFormat);
    std::vsnprintf(oMessage.text, sizeof oMessage.text, cszFormat, args);
    va_end(args);
    return oMessage;
}

#ifdef QRN_REPORTING

EExceptError::EExceptError(const char* cszModule, int iLine, const char* cszMessage) {
    char szText[200];
    std::snprintf(szText, sizeof szText, "%s %i: %s", cszModule, iLine, cszMessage);
    MessageBoxA(nullptr, szText, "Error:", MB_OK);
}

EExceptError* EExceptError::raise(const char* cszModule, int iLine, const char* cszMessage) {
    // When the allocation yields null, the constructor is skipped: nothing is shown and the caller
    // gets null.
    return new (std::nothrow) EExceptError(cszModule, iLine, cszMessage);
}

void* EExceptError::operator new(std::size_t uSize, const std::nothrow_t&) noexcept {
    return LocalAlloc(LMEM_FIXED, uSize);
}

void EExceptError::operator delete(void* p) noexcept {
    LocalFree(p);
}

// Called only if the constructor throws after the nothrow new; it must match LocalAlloc too.
void EExceptError::operator delete(void* p, const std::nothrow_t&) noexcept {
    LocalFree(p);
}

#endif
