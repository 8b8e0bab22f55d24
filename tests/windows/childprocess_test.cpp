// The command line of a child process: each argument comes back as it was given when the
// line is split by the rules of Windows programs, whatever spaces, quotes and backslashes
// it holds.
#include "../win/childprocess.h"

#include <gtest/gtest.h>

#include "view/opentext.h"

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

// A path of the Linux side as Wine names it.
std::wstring wine_path(const char* cszPath) {
    std::wstring strPath = L"Z:";
    for (const char* p = cszPath; *p != '\0'; ++p) {
        strPath += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    }
    return strPath;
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

// qrn.exe run as the reader runs it: a path with spaces (and what a shell would read) reaches
// it whole, its exit status and what it says come back.
TEST(ChildProcess, QrnPacksAndSaysWhyNot) {
    wchar_t szTemp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, szTemp), 0u);
    const std::wstring strDir = std::wstring(szTemp) + L"child test & dir's";
    CreateDirectoryW(strDir.c_str(), nullptr);
    const std::wstring strOut = strDir + L"\\ruth out.qrn";
    DeleteFileW(strOut.c_str());
    const std::wstring strQrn = wine_path(QRN_OUT_DIR "/qrn.exe");
    const std::wstring strSource = wine_path(QRN_FIXTURES "/sources/ruth-brenton.usfm");

    // The name in UTF-8, as the reader holds it: qrn.exe takes these bytes.
    const TChildRun oPacked = run_child(
        strQrn, {L"pack", argument_of_bytes("--name=Ruth \xc3\xa4"), L"--", strSource, strOut});
    ASSERT_TRUE(oPacked.m_blStarted);
    EXPECT_EQ(oPacked.m_dwExitCode, 0u) << oPacked.m_strOutput;
    {
        qrn::OpenText oText;
        std::string strError;
        char szOut[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, strOut.c_str(), -1, szOut, MAX_PATH, nullptr, nullptr);
        ASSERT_TRUE(oText.open(szOut, strError)) << strError;
        EXPECT_EQ(std::string(oText.view().name()), "Ruth \xe4");  // Windows-1252 in a .qrn
    }

    const TChildRun oFailed =
        run_child(strQrn, {L"pack", L"--", strDir + L"\\missing.usfm", strOut + L".2"});
    ASSERT_TRUE(oFailed.m_blStarted);
    EXPECT_NE(oFailed.m_dwExitCode, 0u);
    EXPECT_NE(oFailed.m_strOutput.find("qrn: pack: "), std::string::npos) << oFailed.m_strOutput;
    EXPECT_NE(oFailed.m_strOutput.find("missing.usfm"), std::string::npos) << oFailed.m_strOutput;
    DeleteFileW(strOut.c_str());
    DeleteFileW((strDir + L"\\ruth out.qrx").c_str());  // its extras beside it
    EXPECT_TRUE(RemoveDirectoryW(strDir.c_str()));      // nothing else left behind
}

}  // namespace
