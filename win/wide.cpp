#include "wide.h"

#include "charset/cp1252.h"

std::wstring widen(std::string_view strText) {
    std::wstring strWide;
    strWide.reserve(strText.size());
    for (const char c : strText) {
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
