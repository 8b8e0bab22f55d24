#include "window/accessiblemarkers.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

#include "usermarks/accessiblesigns.h"
#include "usermarks/pagemarks.h"
#include "window/columnextras.h"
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

// Where a marker stands, as its name tells it: the verse it is lettered in (of the column's
// text in the parallel view: the column and its verse) and the name of that column's text,
// empty on the page.
struct TMarkerPlace {
    std::pair<int, long long> oVerse{0, 0};
    QString strColumn;
};

// The markers of pView's extras drawn on pPane (the page's pane or the columns'), those in
// its viewport: fnPosition gives the document position of a note's offset, fnPlace where the
// marker at a document position stands.
template <class TPane, class TView>
std::vector<TViewportItem> markers_of(TPane* pPane, TView* pView,
                                      const std::function<int(int)>& fnPosition,
                                      const std::function<TMarkerPlace(int)>& fnPlace) {
    const int iBottom = pPane->viewport()->height();
    std::map<std::pair<int, long long>, std::size_t> aInVerse;  // notes counted so far
    std::vector<TViewportItem> aItems;
    QPointer<TView> pFollow(pView);
    for (const TPageNote& n : pView->extras().aNotes) {
        const int iPosition = fnPosition(n.iAt);
        const TMarkerPlace oPlace = fnPlace(iPosition);
        const std::size_t uLetter = aInVerse[oPlace.oVerse]++;
        QTextCursor c(pPane->document());
        c.setPosition(iPosition);
        const QRect rAt = pPane->cursorRect(c);
        c.setPosition(iPosition + 1);
        const QRect rAfter = pPane->cursorRect(c);
        if (rAt.top() >= iBottom || rAt.bottom() < 0) {
            continue;  // out of the pane (the columns' cells stand side by side)
        }
        const bool blCross = n.oNote.kind == qrn::extras::Note::kCrossReference;
        TViewportItem oItem;
        oItem.eRole = blCross ? QAccessible::Link : QAccessible::Note;
        oItem.oRect = QRect(std::min(rAt.left(), rAfter.left()), rAt.top(),
                            std::max(1, std::abs(rAfter.left() - rAt.left())), rAt.height());
        oItem.strName = (blCross ? QCoreApplication::translate("TPageExtrasView", "Querverweis %1")
                                 : QCoreApplication::translate("TPageExtrasView", "Fußnote %1"))
                            .arg(marker_letters(uLetter));
        if (!oPlace.strColumn.isEmpty()) {
            oItem.strName = QCoreApplication::translate(
                                "TPageExtrasView", "%1, %2",
                                "a marker in the parallel view: its name, its column's text")
                                .arg(oItem.strName, oPlace.strColumn);
        }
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

// The page's markers, lettered in the verses of the page.
std::vector<TViewportItem> page_markers(TTextPane* pPane) {
    auto* pView = pPane->findChild<TPageExtrasView*>(QString(), Qt::FindDirectChildrenOnly);
    if (pView == nullptr || pView->extras().aNotes.empty()) {
        return {};
    }
    const TPageMarks* pMarks = TPageMarks::find(pPane);
    return markers_of(
        pPane, pView, [pPane](int iOffset) { return pPane->doc_position(iOffset); },
        [pMarks](int iPosition) {
            const TPageVerse* pVerse = pMarks != nullptr ? pMarks->verse_at(iPosition) : nullptr;
            TMarkerPlace oPlace;
            oPlace.oVerse.second = pVerse != nullptr ? pVerse->dwAbsVerse : 0;
            return oPlace;
        });
}

// The columns' markers, lettered in the verses of each column and named with its text.
std::vector<TViewportItem> column_markers(QTextEdit* pPane) {
    auto* pView = pPane->findChild<TColumnExtras*>(QString(), Qt::FindDirectChildrenOnly);
    if (pView == nullptr || pView->extras().aNotes.empty()) {
        return {};
    }
    return markers_of(
        pPane, pView, [](int iPosition) { return iPosition; },
        [pView](int iPosition) {
            const TColumnExtras::TPlace oAt = pView->place_at(iPosition);
            TMarkerPlace oPlace;
            oPlace.oVerse = {oAt.iColumn, oAt.llVerse};
            oPlace.strColumn = oAt.strText;
            return oPlace;
        });
}

std::vector<TViewportItem> markers_in(const QWidget* pViewport) {
    QWidget* pParent = pViewport != nullptr ? pViewport->parentWidget() : nullptr;
    if (auto* pPane = dynamic_cast<TTextPane*>(pParent); pPane != nullptr) {
        return pPane->viewport() == pViewport ? page_markers(pPane) : std::vector<TViewportItem>();
    }
    if (auto* pPane = qobject_cast<QTextEdit*>(pParent); pPane != nullptr) {
        return pPane->viewport() == pViewport ? column_markers(pPane)
                                              : std::vector<TViewportItem>();
    }
    return {};
}

}  // namespace

void install_accessible_markers() {
    static const bool blInstalled = [] {
        add_viewport_items(markers_in);
        return true;
    }();
    (void)blInstalled;
}
