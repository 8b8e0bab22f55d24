/*
 * Converts strings between UTF-16 and the byte encodings around it, and prepares the wording of
 * messages and boxes. The four named conversions share to_wide() and from_wide() and differ only
 * in direction and code page; text_words() chooses by the text's own encoding.
 */
#include "userwords.h"

#include <vector>

#include "language.h"
#include "reader/widetext.h"
#include "wide.h"

namespace {

// The first call only measures, the second fills. Empty input returns early because the API treats
// a length of 0 as an error; a failed measurement gives an empty string.
std::wstring to_wide(UINT uCodePage, std::string_view strText) {
    if (strText.empty()) {
        return std::wstring();
    }
    const int iLength = MultiByteToWideChar(uCodePage, 0, strText.data(),
                                            static_cast<int>(strText.size()), nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(iLength > 0 ? iLength : 0), L'\0');
    if (iLength > 0) {
        MultiByteToWideChar(uCodePage, 0, strText.data(), static_cast<int>(strText.size()),
                            strWide.data(), iLength);
    }
    return strWide;
}

std::string from_wide(UINT uCodePage, std::wstring_view strWide) {
    if (strWide.empty()) {
        return std::string();
    }
    // The last two arguments have to be null for CP_UTF8, or the call fails.
    const int iLength =
        WideCharToMultiByte(uCodePage, 0, strWide.data(), static_cast<int>(strWide.size()), nullptr,
                            0, nullptr, nullptr);
    std::string strText(static_cast<std::size_t>(iLength > 0 ? iLength : 0), '\0');
    if (iLength > 0) {
        WideCharToMultiByte(uCodePage, 0, strWide.data(), static_cast<int>(strWide.size()),
                            strText.data(), iLength, nullptr, nullptr);
    }
    return strText;
}

}  // namespace

std::wstring utf16_of(std::string_view strUtf8) {
    return to_wide(CP_UTF8, strUtf8);
}

std::string utf8_of(std::wstring_view strWide) {
    return from_wide(CP_UTF8, strWide);
}

std::string system_path_of(std::wstring_view strPath) {
    return from_wide(CP_ACP, strPath);
}

std::wstring wide_path_of(std::string_view strPath) {
    return to_wide(CP_ACP, strPath);
}

std::wstring text_words(const IQuirnTextData* pText, const char* cszText) {
    if (cszText == nullptr) {
        return std::wstring();
    }
    return text_is_utf8(pText) ? utf16_of(cszText) : widen(cszText);
}

std::wstring fill_in(const wchar_t* cszGerman, std::initializer_list<std::wstring> aArguments) {
    std::wstring strText = tr(cszGerman);
    // From the highest number down, so that %1 does not take the start of %10.
    for (std::size_t i = aArguments.size(); i > 0; --i) {
        const std::wstring strMark = L"%" + std::to_wstring(i);
        const std::wstring& strArgument = *(aArguments.begin() + (i - 1));
        // The search resumes behind the inserted argument; an argument containing its own mark
        // would otherwise be replaced without end.
        for (std::size_t uAt = strText.find(strMark); uAt != std::wstring::npos;
             uAt = strText.find(strMark, uAt + strArgument.size())) {
            strText.replace(uAt, strMark.size(), strArgument);
        }
    }
    return strText;
}

std::wstring simplified(const std::wstring& strText) {
    std::wstring s;
    for (const wchar_t c : strText) {
        const bool blBlank = c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
        // A blank is kept only after a non-blank, as a space: " a \t b " becomes "a b " here, and
        // the loop below drops the last space.
        if (!blBlank || (!s.empty() && s.back() != L' ')) {
            s += blBlank ? L' ' : c;
        }
    }
    while (!s.empty() && s.back() == L' ') {
        s.pop_back();
    }
    return s;
}

std::wstring window_words(HWND hWnd) {
    const int iLength = GetWindowTextLengthW(hWnd);
    // One more than the length, for the terminating null; an empty window thus still has a buffer
    // to read from.
    std::vector<wchar_t> aText(static_cast<std::size_t>(iLength > 0 ? iLength : 0) + 1, L'\0');
    GetWindowTextW(hWnd, aText.data(), static_cast<int>(aText.size()));
    return aText.data();
}

bool file_dialog(OPENFILENAMEW& ofn, bool blSave) {
    using TDialog = BOOL(WINAPI*)(OPENFILENAMEW*);
    // The load is tried once and the handle kept for the rest of the run. A missing library or
    // function gives false, just as a cancelled dialog does.
    static HMODULE s_hDialogs = LoadLibraryW(L"comdlg32.dll");
    auto fnDialog = s_hDialogs == nullptr
                        ? nullptr
                        : reinterpret_cast<TDialog>(reinterpret_cast<void*>(GetProcAddress(
                              s_hDialogs, blSave ? "GetSaveFileNameW" : "GetOpenFileNameW")));
    return fnDialog != nullptr && fnDialog(&ofn) != FALSE;
}

int user_box(HWND hOwner, const std::wstring& strText, const wchar_t* cszCaption, UINT uType) {
    return MessageBoxW(hOwner, strText.c_str(), tr(cszCaption), uType);
}
