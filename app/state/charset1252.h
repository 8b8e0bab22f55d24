// Text of .qrn files is Windows-1252; Qt wants Unicode. Never hand those bytes to Qt as UTF-8:
// these convert through the one Windows-1252 table of the project, to the display form in
// which a control character of the text shows as U+FFFD.
#ifndef QRN_APP_STATE_CHARSET1252_H
#define QRN_APP_STATE_CHARSET1252_H

#include <cstddef>
#include <cstring>

#include <QString>

#include "charset/cp1252.h"

// The Unicode form of a Windows-1252 string (null: the empty string). The reader's own line
// breaks, CR LF, between the verses of a copy or the lines of a page, stay; any other
// control character shows as U+FFFD.
inline QString from_cp1252(const char* pText, std::size_t uLength) {
    QString s(static_cast<qsizetype>(uLength), Qt::Uninitialized);
    char16_t* const pOut = reinterpret_cast<char16_t*>(s.data());
    qrn::cp1252_to_display_utf16(pText, uLength, pOut);
    const char* const pEnd = pText + uLength;
    for (const char* p = pText;
         (p = static_cast<const char*>(std::memchr(p, '\r', std::size_t(pEnd - p)))) != nullptr;
         ++p) {
        if (p + 1 < pEnd && p[1] == '\n') {
            pOut[p - pText] = u'\r';
            pOut[p + 1 - pText] = u'\n';
        }
    }
    return s;
}

inline QString from_cp1252(const char* cszText) {
    return cszText != nullptr ? from_cp1252(cszText, std::strlen(cszText)) : QString();
}

// The character one Windows-1252 byte is shown as.
inline QChar cp1252_char(unsigned char b) {
    return QChar(static_cast<char16_t>(qrn::cp1252_display_point(b)));
}

#endif
