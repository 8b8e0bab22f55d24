#include "childprocess.h"

#include <algorithm>
#include <iterator>

namespace {

// The most of a child's output kept: its last lines say why it failed.
constexpr std::size_t kMaxOutput = 64 * 1024;

// Closes a handle when it goes out of scope.
struct THandle {
    HANDLE m_h = nullptr;
    ~THandle() {
        if (m_h != nullptr && m_h != INVALID_HANDLE_VALUE) {
            CloseHandle(m_h);
        }
    }
};

}  // namespace

std::wstring quoted_argument(const std::wstring& strArgument) {
    if (!strArgument.empty() && strArgument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return strArgument;
    }
    // Backslashes are literal except before a quote (and before the closing one): there
    // each stands for half of what is written.
    std::wstring strQuoted = L"\"";
    std::size_t uBackslashes = 0;
    for (const wchar_t c : strArgument) {
        if (c == L'\\') {
            ++uBackslashes;
            continue;
        }
        if (c == L'"') {
            strQuoted.append(uBackslashes * 2 + 1, L'\\');
        } else {
            strQuoted.append(uBackslashes, L'\\');
        }
        uBackslashes = 0;
        strQuoted += c;
    }
    strQuoted.append(uBackslashes * 2, L'\\');
    strQuoted += L'"';
    return strQuoted;
}

std::wstring argument_of_bytes(const std::string& strBytes) {
    if (strBytes.empty()) {
        return std::wstring();
    }
    const int iLength = MultiByteToWideChar(CP_ACP, 0, strBytes.data(),
                                            static_cast<int>(strBytes.size()), nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(std::max(iLength, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, strBytes.data(), static_cast<int>(strBytes.size()),
                        strWide.data(), iLength);
    return strWide;
}

std::wstring command_line(const std::wstring& strProgram,
                          const std::vector<std::wstring>& aArguments) {
    std::wstring strLine = quoted_argument(strProgram);
    for (const std::wstring& strArgument : aArguments) {
        strLine += L' ';
        strLine += quoted_argument(strArgument);
    }
    return strLine;
}

std::wstring start_failure(const std::wstring& strProgram, DWORD dwError) {
    wchar_t szWhat[512] = L"";
    const DWORD dwLength =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError,
                       0, szWhat, static_cast<DWORD>(std::size(szWhat)), nullptr);
    std::wstring strWhat(szWhat, dwLength);
    while (!strWhat.empty() && (strWhat.back() == L'\n' || strWhat.back() == L'\r')) {
        strWhat.pop_back();
    }
    if (strWhat.empty()) {
        strWhat = L"error " + std::to_wstring(dwError);
    }
    return strProgram + L": " + strWhat;
}

TChildRun run_child(const std::wstring& strProgram, const std::vector<std::wstring>& aArguments) {
    TChildRun oRun;
    // One pipe takes both streams; only its writing end is inherited.
    SECURITY_ATTRIBUTES oInherit = {sizeof oInherit, nullptr, TRUE};
    THandle hRead, hWrite;
    if (!CreatePipe(&hRead.m_h, &hWrite.m_h, &oInherit, 0) ||
        !SetHandleInformation(hRead.m_h, HANDLE_FLAG_INHERIT, 0)) {
        oRun.m_dwError = GetLastError();
        return oRun;
    }
    THandle hInput;
    hInput.m_h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &oInherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW oStart = {};
    oStart.cb = sizeof oStart;
    oStart.dwFlags = STARTF_USESTDHANDLES;
    oStart.hStdInput = hInput.m_h;
    oStart.hStdOutput = hWrite.m_h;
    oStart.hStdError = hWrite.m_h;
    std::wstring strLine = command_line(strProgram, aArguments);
    PROCESS_INFORMATION oProcess = {};
    if (!CreateProcessW(strProgram.c_str(), strLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &oStart, &oProcess)) {
        oRun.m_dwError = GetLastError();
        return oRun;
    }
    oRun.m_blStarted = true;
    THandle hProcess{oProcess.hProcess}, hThread{oProcess.hThread};
    CloseHandle(hWrite.m_h);  // the pipe ends when the child's copies close
    hWrite.m_h = nullptr;
    char aBuffer[4096];
    DWORD dwRead = 0;
    while (ReadFile(hRead.m_h, aBuffer, sizeof aBuffer, &dwRead, nullptr) && dwRead > 0) {
        oRun.m_strOutput.append(aBuffer, dwRead);
        if (oRun.m_strOutput.size() > kMaxOutput) {
            oRun.m_strOutput.erase(0, oRun.m_strOutput.size() - kMaxOutput);
        }
    }
    WaitForSingleObject(hProcess.m_h, INFINITE);
    GetExitCodeProcess(hProcess.m_h, &oRun.m_dwExitCode);
    return oRun;
}
