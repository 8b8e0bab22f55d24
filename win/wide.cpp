/*
 * Converts between the program's byte strings and UTF-16: Windows-1252 goes byte by byte through a
 * code point lookup, UTF-8 through the Windows conversion calls.
 */
#include "wide.h"

#include <algorithm>

#include "charset/cp1252.h"

std::wstring widen(std::string_view strText) {
    std::wstring strWide;
    strWide.reserve(strText.size());
    for (const char c : strText) {
        // Through unsigned char, since a byte from 0x80 up would be negative where char is signed.
        strWide.push_back(
            static_cast<wchar_t>(qrn::cp1252_code_point(static_cast<unsigned char>(c))));
    }
    return strWide;
}

std::wstring widen(const char* cszText) {
    return cszText != nullptr ? widen(std::string_view(cszText)) : std::wstring();
}

void set_window_text(HWND hWnd, const char* cszText) {
    SetWindowTextW(hWnd, widen(cszText).c_str());
}

std::wstring from_utf8(std::string_view strText) {
    const int iSize = static_cast<int>(std::min<std::size_t>(strText.size(), 1u << 30));
    // One unit per byte is enough: 3 bytes of UTF-8 make one unit, 4 make two.
    std::wstring strWide(static_cast<std::size_t>(iSize), L'\0');
    const int iWide =
        iSize > 0 ? MultiByteToWideChar(CP_UTF8, 0, strText.data(), iSize, strWide.data(), iSize)
                  : 0;
    // A failed conversion returns 0, so the result is empty.
    strWide.resize(static_cast<std::size_t>(iWide));
    return strWide;
}

std::string to_utf8(std::wstring_view strText) {
    // The cap keeps three times the size, at most 805306368, within an int.
    const int iSize = static_cast<int>(std::min<std::size_t>(strText.size(), 1u << 28));
    std::string strNarrow(static_cast<std::size_t>(iSize) * 3, '\0');
    const int iNarrow =
        iSize > 0 ? WideCharToMultiByte(CP_UTF8, 0, strText.data(), iSize, strNarrow.data(),
                                        static_cast<int>(strNarrow.size()), nullptr, nullptr)
                  : 0;
    strNarrow.resize(static_cast<std::size_t>(iNarrow));
    return strNarrow;
}
