/*
 * Decodes a text's bytes to UTF-16 for the wide window calls. text_wide() picks utf8_wide() or
 * widen() by what text_is_utf8() says of the text, and set_text_window_text() passes the result to
 * a window.
 */
#include "textwide.h"

#include "format/wideformat.h"
#include "reader/widetext.h"
#include "wide.h"

std::wstring utf8_wide(std::string_view strUtf8, std::vector<int>* pUnits) {
    std::wstring strWide;
    strWide.reserve(strUtf8.size());
    if (pUnits != nullptr) {
        pUnits->assign(strUtf8.size() + 1, 0);
    }
    for (std::size_t u = 0; u < strUtf8.size();) {
        std::size_t uLength = 1;
        char32_t c = qrn::wide::next_char(strUtf8, u, uLength);
        // A byte from 0x80 up that was read with length 1 is no whole sequence; it, surrogates and
        // values past 0x10FFFF become U+FFFD.
        if ((c >= 0x80 && uLength == 1) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (pUnits != nullptr) {
            for (std::size_t k = 0; k < uLength; ++k) {
                (*pUnits)[u + k] = static_cast<int>(strWide.size());
            }
        }
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
            // 0x200 give 0xDE00.
            strWide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            strWide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            strWide.push_back(static_cast<wchar_t>(c));
        }
        u += uLength;
    }
    if (pUnits != nullptr) {
        pUnits->back() = static_cast<int>(strWide.size());
    }
    return strWide;
}

std::wstring text_wide(const IQuirnTextData* pText, std::string_view strText) {
    return pText != nullptr && text_is_utf8(pText) ? utf8_wide(strText) : widen(strText);
}

std::wstring text_wide(const IQuirnTextData* pText, const char* cszText) {
    return cszText != nullptr ? text_wide(pText, std::string_view(cszText)) : std::wstring();
}

void set_text_window_text(HWND hWnd, const IQuirnTextData* pText, const char* cszText) {
    SetWindowTextW(hWnd, text_wide(pText, cszText).c_str());
}
