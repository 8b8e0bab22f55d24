// The floor of the reader's start-up: a bare window with an EDIT control showing one page of
// text, made as the reader makes its pane (the same size, the same styles), with nothing read.
#include <windows.h>

namespace {

const wchar_t kPage[] =
    L"Genesis 1,1\r\nIn the beginning God created the heaven and the earth.\r\n"
    L"Genesis 1,2\r\nAnd the earth was without form, and void; and darkness was upon the face "
    L"of the deep. And the Spirit of God moved upon the face of the waters.\r\n"
    L"Genesis 1,3\r\nAnd God said, Let there be light: and there was light.\r\n"
    L"Genesis 1,4\r\nAnd God saw the light, that it was good: and God divided the light from "
    L"the darkness.\r\n"
    L"Genesis 1,5\r\nAnd God called the light Day, and the darkness he called Night. And the "
    L"evening and the morning were the first day.\r\n"
    L"Genesis 1,6\r\nAnd God said, Let there be a firmament in the midst of the waters, and let "
    L"it divide the waters from the waters.\r\n"
    L"Genesis 1,7\r\nAnd God made the firmament, and divided the waters which were under the "
    L"firmament from the waters which were above the firmament: and it was so.\r\n";

LRESULT CALLBACK floor_wnd_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateWindowExW(0, L"EDIT", kPage, 0x50800804, 202, 4, 384, 330, hwnd,
                            reinterpret_cast<HMENU>(3002), nullptr, nullptr);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int iShowCmd) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = floor_wnd_proc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = L"QuirnFloor";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"QuirnFloor", L"Floor", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 212,
                                184, 600, 400, nullptr, nullptr, hInstance, nullptr);
    ShowWindow(hwnd, iShowCmd);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
