#include "window/accessiblemarkers.h"

#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QTextCursor>

#include "usermarks/accessiblesigns.h"
#include "usermarks/pagemarks.h"
#include "window/pageextrasview.h"
#include "window/textpane.h"

namespace {

// "a", "b", ... "z", "aa", "ab", ...: the n-th note of a verse.
QString marker_letters(std::size_t n) {
    QString s;
    do {
        s.prepend(QChar(char16_t(u'a' + n % 26)));
        n = n / 26;
    } while (n-- > 0);
    return s;
}

std::vector<TViewportItem> markers_in(const QWidget* pViewport) {
    auto* pPane =
        pViewport != nullptr ? dynamic_cast<TTextPane*>(pViewport->parentWidget()) : nullptr;
    if (pPane == nullptr || pPane->viewport() != pViewport) {
        return {};
    }
    auto* pView = pPane->findChild<TPageExtrasView*>(QString(), Qt::FindDirectChildrenOnly);
    if (pView == nullptr || pView->extras().aNotes.empty()) {
        return {};
    }
    const TPageMarks* pMarks = TPageMarks::find(pPane);
    const int iBottom = pViewport->height();
    std::map<ulong32, std::size_t> aInVerse;  // notes counted so far in each verse
    std::vector<TViewportItem> aItems;
    QPointer<TPageExtrasView> pFollow(pView);
    for (const TPageNote& n : pView->extras().aNotes) {
        const int iPosition = pPane->doc_position(n.iAt);
        const TPageVerse* pVerse = pMarks != nullptr ? pMarks->verse_at(iPosition) : nullptr;
        const std::size_t uLetter = aInVerse[pVerse != nullptr ? pVerse->dwAbsVerse : 0]++;
        QTextCursor c(pPane->document());
        c.setPosition(iPosition);
        const QRect rAt = pPane->cursorRect(c);
        c.setPosition(iPosition + 1);
        const QRect rAfter = pPane->cursorRect(c);
        if (rAt.top() >= iBottom) {
            break;  // below the pane
        }
        const bool blCross = n.oNote.kind == qrn::extras::Note::kCrossReference;
        TViewportItem oItem;
        oItem.eRole = blCross ? QAccessible::Link : QAccessible::Note;
        oItem.oRect = QRect(std::min(rAt.left(), rAfter.left()), rAt.top(),
                            std::max(1, std::abs(rAfter.left() - rAt.left())), rAt.height());
        oItem.strName = (blCross ? QCoreApplication::translate("TPageExtrasView", "Querverweis %1")
                                 : QCoreApplication::translate("TPageExtrasView", "Fußnote %1"))
                            .arg(marker_letters(uLetter));
        oItem.strDescription = QString::fromStdString(n.oNote.text);
        oItem.strHelp = pView->tip_at(iPosition);
        if (blCross && !n.oNote.targets.empty()) {
            oItem.fnPress = [pFollow, iPosition] {
                if (pFollow) {
                    pFollow->follow_at(iPosition);
                }
            };
        }
        aItems.push_back(std::move(oItem));
    }
    return aItems;
}

}  // namespace

void install_accessible_markers() {
    static const bool blInstalled = [] {
        add_viewport_items(markers_in);
        return true;
    }();
    (void)blInstalled;
}
