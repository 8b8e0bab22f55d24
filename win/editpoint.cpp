#include "editpoint.h"

#include <initializer_list>

namespace {

// The point where character iChar of hEdit begins; false when there is no such character.
bool char_origin(HWND hEdit, int iChar, POINT& pt) {
    const LRESULT l = SendMessageW(hEdit, EM_POSFROMCHAR, static_cast<WPARAM>(iChar), 0);
    if (iChar < 0 || l == -1) {
        return false;
    }
    pt = {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
    return true;
}

int line_height(HWND hEdit) {
    TEXTMETRICW tm = {};
    HDC hdc = GetDC(hEdit);
    HGDIOBJ hOld =
        SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hEdit, WM_GETFONT, 0, 0)));
    GetTextMetricsW(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(hEdit, hdc);
    return tm.tmHeight;
}

// Whether the cell of character iChar, from its origin to the next character's on its line,
// holds pt: to the right of the origin in a pane whose lines run left to right, to the left in
// one whose lines run right to left (ES_RIGHT, as the page of such a text).
bool cell_holds(HWND hEdit, int iChar, POINT pt, int iHeight) {
    POINT a;
    POINT b;
    if (!char_origin(hEdit, iChar, a)) {
        return false;
    }
    const bool blRightToLeft = (GetWindowLongW(hEdit, GWL_STYLE) & ES_RIGHT) != 0;
    // The last character of a line (its line break comes next, at the start of the line), or
    // of the text: a cell of some width after its origin.
    const bool blNext = char_origin(hEdit, iChar + 1, b) && b.y == a.y;
    int xFrom = a.x;
    int xTo = blNext && b.x > a.x ? b.x : a.x + 8;
    if (blRightToLeft) {
        xFrom = blNext && b.x < a.x ? b.x : a.x - 8;
        xTo = a.x;
    }
    return pt.x >= xFrom && pt.x < xTo && pt.y >= a.y && pt.y < a.y + iHeight;
}

}  // namespace

int edit_char_at(HWND hEdit, POINT pt) {
    // The nearest boundary comes back: a point in the far half of a character names the next.
    const int iChar = LOWORD(SendMessageW(hEdit, EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
    const int iHeight = line_height(hEdit);
    for (const int i : {iChar, iChar - 1, iChar + 1}) {
        if (cell_holds(hEdit, i, pt, iHeight)) {
            return i;
        }
    }
    return -1;
}
