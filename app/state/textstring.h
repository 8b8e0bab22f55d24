// The strings of a text in Unicode: Windows-1252 of a .qrn text, UTF-8 of a .qrw text
// (reader/widetext.h), each read as what it is.
#ifndef QRN_APP_STATE_TEXTSTRING_H
#define QRN_APP_STATE_TEXTSTRING_H

#include <cstddef>
#include <cstring>

#include <QString>

#include "reader/widetext.h"
#include "state/charset1252.h"

// The Unicode form of a string of pText (null: the empty string).
inline QString text_string(const IQuirnTextData* pText, const char* pString, std::size_t uLength) {
    return text_is_utf8(pText) ? QString::fromUtf8(pString, static_cast<qsizetype>(uLength))
                               : from_cp1252(pString, uLength);
}

inline QString text_string(const IQuirnTextData* pText, const char* cszString) {
    return cszString != nullptr ? text_string(pText, cszString, std::strlen(cszString)) : QString();
}

#endif
