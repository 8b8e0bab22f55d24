// The command line of a child process: each argument comes back as it was given when the
// line is split by the rules of Windows programs, whatever spaces, quotes and backslashes
// it holds.
#include "../win/childprocess.h"

#include <gtest/gtest.h>

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace {

std::vector<std::wstring> split(const std::wstring& strLine) {
    int iCount = 0;
    wchar_t** aArguments = CommandLineToArgvW(strLine.c_str(), &iCount);
    std::vector<std::wstring> aSplit(aArguments, aArguments + iCount);
    LocalFree(aArguments);
    return aSplit;
}

TEST(ChildProcess, ArgumentsComeBackAsGiven) {
    const std::vector<std::wstring> aArguments = {
        L"pack",
        L"--",
        L"C:\\Program Files\\Quirn\\ruth brenton.usfm",  // a space
        L"C:\\texts\\",                                  // a backslash at the end
        L"C:\\my texts\\",                               // and a space: the quote after it
        L"say \"hello\"",                                // quotes
        L"a\\\\\"b",                                     // backslashes before a quote
        L"\\\\server\\share\\file",                      // backslashes elsewhere are as they are
        L"",                                             // empty
        L"tab\there",
        L"\" C:\\Windows\\evil.exe \"",  // cannot start a command of its own
        L"--name=Die Bibel \u00e4",
    };
    const std::wstring strProgram = L"C:\\Program Files\\Quirn\\qrn.exe";
    const std::vector<std::wstring> aSplit = split(command_line(strProgram, aArguments));
    ASSERT_EQ(aSplit.size(), aArguments.size() + 1);
    EXPECT_EQ(aSplit[0], strProgram);
    for (std::size_t u = 0; u < aArguments.size(); ++u) {
        EXPECT_EQ(aSplit[u + 1], aArguments[u]) << u;
    }
    EXPECT_EQ(quoted_argument(L"plain"), L"plain");  // nothing to quote: as it is
}

TEST(ChildProcess, ProgramThatIsNotThereIsSaidSo) {
    const TChildRun oRun = run_child(L"C:\\nowhere\\qrn.exe", {L"pack"});
    EXPECT_FALSE(oRun.m_blStarted);
    EXPECT_NE(oRun.m_dwError, 0u);
    EXPECT_EQ(
        start_failure(L"C:\\nowhere\\qrn.exe", oRun.m_dwError).rfind(L"C:\\nowhere\\qrn.exe: ", 0),
        0u);
}

}  // namespace
