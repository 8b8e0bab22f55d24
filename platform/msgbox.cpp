// Message boxes go through a replaceable handler: the programs have no window system to
// show them in, and tests install a handler to see what would have been shown.
#include "winapi.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

int write_to_stderr(HWND, const char* cszText, const char* cszCaption, UINT) {
    // One write, so that messages from several threads do not interleave.
    std::string line = cszCaption != nullptr ? cszCaption : "Error";
    line += ": ";
    line += cszText != nullptr ? cszText : "";
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return IDOK;
}

std::atomic<MessageBoxHandler> g_handler{write_to_stderr};

}  // namespace

int MessageBoxA(HWND hOwner, const char* cszText, const char* cszCaption, UINT uType) {
    return g_handler.load(std::memory_order_acquire)(hOwner, cszText, cszCaption, uType);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler pHandler) {
    return g_handler.exchange(pHandler != nullptr ? pHandler : write_to_stderr,
                              std::memory_order_acq_rel);
}
