// Text of .qrn files is Windows-1252; Qt wants Unicode. Never hand those bytes to Qt as UTF-8:
// these convert through the one Windows-1252 table of the project.
#ifndef QRN_APP_CHARSET1252_H
#define QRN_APP_CHARSET1252_H

#include <cstddef>
#include <cstring>

#include <QString>

#include "charset/cp1252.h"

// The Unicode form of a Windows-1252 string (null: the empty string).
inline QString from_cp1252(const char* pText, std::size_t uLength) {
    QString s(static_cast<qsizetype>(uLength), Qt::Uninitialized);
    qrn::cp1252_to_utf16(pText, uLength, reinterpret_cast<char16_t*>(s.data()));
    return s;
}

inline QString from_cp1252(const char* cszText) {
    return cszText != nullptr ? from_cp1252(cszText, std::strlen(cszText)) : QString();
}

// The character one Windows-1252 byte stands for.
inline QChar cp1252_char(unsigned char b) {
    return QChar(static_cast<char16_t>(qrn::cp1252_code_point(b)));
}

#endif
