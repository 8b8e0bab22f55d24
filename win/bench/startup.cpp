// startup_bench [--appdata=DIR] RUNS PROGRAM CLASS [PROGRAM CLASS ...]: starts each program in
// turn, RUNS times, and measures the time from its start until its window of the class CLASS
// shows text in its EDIT control 3002 (the first page), and the peak working set it reached by
// then; then closes it and waits for its end. Prints the median time and peak per program and
// each program's ratios to the last one (the floor), all measured side by side in one run.
// With --appdata the programs' %APPDATA% is DIR, and the reader's settings file there
// (quirn\quirn32.ini) is put back as it was before each start, so that every start is alike.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The reader's settings file as it was at first, put back before each start.
class TSettingsKept {
  public:
    explicit TSettingsKept(const std::wstring& strAppData)
        : m_strFile(strAppData + L"\\quirn\\quirn32.ini") {
        HANDLE h = CreateFileW(m_strFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        m_blThere = h != INVALID_HANDLE_VALUE;
        char aBuffer[4096];
        DWORD dwRead = 0;
        while (m_blThere && ReadFile(h, aBuffer, sizeof aBuffer, &dwRead, nullptr) && dwRead > 0) {
            m_strBytes.append(aBuffer, dwRead);
        }
        if (m_blThere) {
            CloseHandle(h);
        }
    }
    void put_back() const {
        DeleteFileW((m_strFile + L".starting").c_str());
        if (!m_blThere) {
            DeleteFileW(m_strFile.c_str());
            return;
        }
        HANDLE h =
            CreateFileW(m_strFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD dwWritten = 0;
        if (h != INVALID_HANDLE_VALUE) {
            WriteFile(h, m_strBytes.data(), static_cast<DWORD>(m_strBytes.size()), &dwWritten,
                      nullptr);
            CloseHandle(h);
        }
    }

  private:
    std::wstring m_strFile;
    bool m_blThere = false;
    std::string m_strBytes;
};

struct TRun {
    double m_dMilliseconds = -1;
    double m_dPeakKiB = -1;
};

double now_ms() {
    static LARGE_INTEGER s_frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(s_frequency.QuadPart);
}

TRun run_once(const std::wstring& strProgram, const std::wstring& strClass) {
    TRun oRun;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring strCommand = L"\"" + strProgram + L"\"";
    const double dStart = now_ms();
    if (!CreateProcessW(strProgram.c_str(), strCommand.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi)) {
        return oRun;
    }
    HWND hMain = nullptr;
    while (now_ms() - dStart < 20000) {
        hMain = FindWindowW(strClass.c_str(), nullptr);
        HWND hEdit = hMain != nullptr ? GetDlgItem(hMain, 3002) : nullptr;
        DWORD_PTR uLength = 0;
        if (hEdit != nullptr &&
            SendMessageTimeoutW(hEdit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &uLength) &&
            uLength > 0) {
            oRun.m_dMilliseconds = now_ms() - dStart;
            break;
        }
        Sleep(1);
    }
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) {
        oRun.m_dPeakKiB = static_cast<double>(pmc.PeakWorkingSetSize) / 1024.0;
    }
    if (hMain != nullptr) {
        PostMessageW(hMain, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return oRun;
}

double median(std::vector<double> aValues) {
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? -1 : aValues[aValues.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The programs' %APPDATA% (where the reader keeps its settings): Wine sets the variable
    // itself for a program started from outside, so it is handed down from here.
    const wchar_t* const cszAppData = L"--appdata=";
    std::vector<TSettingsKept> aKept;  // none without --appdata
    if (argc > 1 && std::wcsncmp(argv[1], cszAppData, std::wcslen(cszAppData)) == 0) {
        SetEnvironmentVariableW(L"APPDATA", argv[1] + std::wcslen(cszAppData));
        aKept.emplace_back(argv[1] + std::wcslen(cszAppData));
        ++argv;
        --argc;
    }
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr,
                     "usage: startup_bench [--appdata=DIR] RUNS PROGRAM CLASS [PROGRAM "
                     "CLASS ...]\n");
        return 2;
    }
    const int iRuns = std::max(1, _wtoi(argv[1]));
    const int iPrograms = (argc - 2) / 2;
    std::vector<std::vector<double>> aTimes(iPrograms);
    std::vector<std::vector<double>> aPeaks(iPrograms);
    // Taken in turn, so that whatever the machine does meanwhile falls on every program alike.
    for (int r = 0; r < iRuns; ++r) {
        for (int p = 0; p < iPrograms; ++p) {
            for (const TSettingsKept& oKept : aKept) {
                oKept.put_back();
            }
            const TRun oRun = run_once(argv[2 + 2 * p], argv[3 + 2 * p]);
            if (oRun.m_dMilliseconds < 0) {
                std::fprintf(stderr, "%ls showed no page\n", argv[2 + 2 * p]);
                return 1;
            }
            aTimes[p].push_back(oRun.m_dMilliseconds);
            aPeaks[p].push_back(oRun.m_dPeakKiB);
        }
    }
    const double dFloorTime = median(aTimes[iPrograms - 1]);
    const double dFloorPeak = median(aPeaks[iPrograms - 1]);
    for (int p = 0; p < iPrograms; ++p) {
        const double dTime = median(aTimes[p]);
        const double dPeak = median(aPeaks[p]);
        std::printf(
            "%-12ls first page %7.1f ms (%.2fx the floor), peak working set %8.0f KiB "
            "(%.2fx)\n",
            argv[3 + 2 * p], dTime, dTime / dFloorTime, dPeak, dPeak / dFloorPeak);
    }
    return 0;
}
