// Reports: a real message box, unless a client installed a handler of its own.
#include "winapi.h"

#include <atomic>

#undef MessageBoxA

namespace {

int show_box(HWND hOwner, const char* cszText, const char* cszCaption, UINT uType) {
    return MessageBoxA(hOwner, cszText, cszCaption, uType);
}

std::atomic<MessageBoxHandler> g_handler{show_box};

}  // namespace

int ShowReportBox(HWND hOwner, const char* cszText, const char* cszCaption, UINT uType) {
    return g_handler.load(std::memory_order_acquire)(hOwner, cszText, cszCaption, uType);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler pHandler) {
    return g_handler.exchange(pHandler != nullptr ? pHandler : show_box, std::memory_order_acq_rel);
}
