/*
 * Converts Windows-1252 bytes to Qt characters through one shared 256-entry table, read by both
 * the single-character and the string conversions.
 */
#include "charset1252.h"

#include <array>
#include <cstring>

#include "charset/cp1252.h"

namespace {

// All 256 bytes at once, so that a page converts with one lookup per character.
const std::array<QChar, 256>& table() {
    // Filled on the first call only; concurrent first callers wait until it is complete.
    static const std::array<QChar, 256> t = [] {
        std::array<QChar, 256> a;
        for (int b = 0; b < 256; ++b) {
            a[b] =
                QChar(static_cast<char16_t>(qrn::cp1252_code_point(static_cast<unsigned char>(b))));
        }
        return a;
    }();
    return t;
}

}  // namespace

QChar cp1252_char(unsigned char b) {
    return table()[b];
}

QString from_cp1252(const char* pText, std::size_t uLength) {
    const std::array<QChar, 256>& t = table();
    QString s(static_cast<qsizetype>(uLength), Qt::Uninitialized);
    QChar* out = s.data();
    for (std::size_t i = 0; i < uLength; ++i) {
        // Without the cast, bytes from 0x80 up would be negative indexes where char is signed:
        // 0xE4 must read entry 228, not -28.
        out[i] = t[static_cast<unsigned char>(pText[i])];
    }
    return s;
}

QString from_cp1252(const char* cszText) {
    return cszText != nullptr ? from_cp1252(cszText, std::strlen(cszText)) : QString();
}
