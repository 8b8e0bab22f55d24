// Text of .qrn files is Windows-1252; Qt wants Unicode. Never hand those bytes to Qt as UTF-8.
#ifndef QRN_APP_CHARSET1252_H
#define QRN_APP_CHARSET1252_H

#include <cstddef>

#include <QString>

// The Unicode form of a Windows-1252 string (null: the empty string).
QString from_cp1252(const char* cszText);
QString from_cp1252(const char* pText, std::size_t uLength);
// The character one Windows-1252 byte stands for.
QChar cp1252_char(unsigned char b);

#endif
