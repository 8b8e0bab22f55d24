// A program run to its end in a process of its own, without a shell and without a console
// window: its arguments quoted by the rules Windows programs split their command line by, so
// that no argument (a path with spaces or quotes) can become two or change the command.
#ifndef QRN_WIN_CHILDPROCESS_H
#define QRN_WIN_CHILDPROCESS_H

#include <string>
#include <vector>

#include <windows.h>

// One argument as the command line holds it: as it is when nothing in it needs quoting,
// else in double quotes, its quotes and the backslashes before them escaped.
std::wstring quoted_argument(const std::wstring& strArgument);
// The argument whose bytes a child's C runtime gives its main() back unchanged: read in the
// system's code page, as the child's runtime reads its command line (a path in that code
// page; UTF-8 where the code page takes every byte, as Windows-1252 and UTF-8 do).
std::wstring argument_of_bytes(const std::string& strBytes);
// The program and its arguments as one command line.
std::wstring command_line(const std::wstring& strProgram,
                          const std::vector<std::wstring>& aArguments);

struct TChildRun {
    bool m_blStarted = false;  // false: m_dwError says why it could not be started
    DWORD m_dwError = 0;
    DWORD m_dwExitCode = 0;
    std::string m_strOutput;  // what it wrote to its standard output and error, the last 64 KiB
};

// The system's words for an error, "PROGRAM: what failed".
std::wstring start_failure(const std::wstring& strProgram, DWORD dwError);

// Runs strProgram with aArguments and waits for its end; call it on a worker thread.
TChildRun run_child(const std::wstring& strProgram, const std::vector<std::wstring>& aArguments);

#endif
