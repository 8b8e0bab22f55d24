#include "window/parallelview.h"

#include <algorithm>
#include <string>
#include <memory>
#include <vector>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QTextTable>

#include "navigat.h"
#include "qrnimp.h"
#include "marks/store.h"
#include "qrntext.h"
#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "look/literal.h"
#include "state/readermarks.h"
#include "reader/columns.h"
#include "reader/textcodes.h"
#include "state/language.h"
#include "usermarks/rowmarks.h"
#include "usermarks/versemenu.h"
#include "versify/align.h"
#include "window/columnextras.h"
#include "window/columnslayout.h"
#include "window/mainwindow.h"
#include "window/pageview.h"
#include "window/textpane.h"
#include "window/wheelnotches.h"
#include "reader/widetext.h"

namespace {

void add_row_actions(TParallelView& v, QMenu* pMenu, QTextEdit* pPane, int iPosition,
                     bool blFirstRowElse);
// The page's switches for the texts of the columns ("Worte Jesu rot").
void add_column_switches(TParallelView& v, QMenu* pMenu);

// The columns: a read-only document holding one table. The keys that move the text pane's
// page by a verse at its edges move this page by a verse at once (it has no caret to move
// first); the wheel steps one verse per notch, and with Ctrl sizes the type.
class TParallelPane : public QTextEdit {
  public:
    TParallelPane(TMainWindow* pMain, QWidget* pParent) : QTextEdit(pParent), m_pMain(pMain) {
        setObjectName("ParallelPane");
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setUndoRedoEnabled(false);
        document()->setDocumentLayout(new TColumnsLayout(document()));
    }

  protected:
    void keyPressEvent(QKeyEvent* pKey) override {
        int iCode = -1;
        switch (pKey->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
            case Qt::Key_PageUp:
                iCode = SB_LINEUP;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
            case Qt::Key_PageDown:
                iCode = SB_LINEDOWN;
                break;
            default:
                QTextEdit::keyPressEvent(pKey);
                return;
        }
        on_vscroll(m_pMain, m_pMain->state().m_hScrollBar, iCode, 0);
    }

    void wheelEvent(QWheelEvent* pWheel) override {
        const int iNotches = m_oWheel.take(pWheel);
        TMainWindow* hwnd = m_pMain;
        if (pWheel->modifiers() & Qt::ControlModifier) {
            if (iNotches != 0) {
                hwnd->set_text_point_size(hwnd->text_point_size() + iNotches);
            }
            return;
        }
        for (int i = 0; i < std::abs(iNotches); ++i) {
            on_vscroll(hwnd, hwnd->state().m_hScrollBar, iNotches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        }
    }

    // The pane's Copy and Select All, then the actions on the verse of the row clicked (from
    // the keyboard: the row of the caret, else the page's first).
    void contextMenuEvent(QContextMenuEvent* pEvent) override {
        const bool blMouse = pEvent->reason() == QContextMenuEvent::Mouse;
        const int iPosition =
            blMouse ? cursorForPosition(pEvent->pos()).position() : textCursor().position();
        QMenu* pMenu = createStandardContextMenu(pEvent->pos());
        add_row_actions(*m_pMain->parallel_view(), pMenu, this, iPosition, !blMouse);
        TColumnExtras::of(this)->add_actions(pMenu, iPosition);
        add_column_switches(*m_pMain->parallel_view(), pMenu);
        pMenu->setAttribute(Qt::WA_DeleteOnClose);
        pMenu->popup(pEvent->globalPos());
    }

  private:
    TMainWindow* m_pMain;
    TWheelNotches m_oWheel;
};

// One cell of a row of the page: the first verse of its column's text (-1 where the text
// lacks the row's verses), and where it holds several, where each after the first starts in
// the cell's text.
struct TPageCell {
    long long llFirst = -1;
    std::vector<int> aStarts;
};

// A page never takes more of a verse than this, whatever the pane's size.
constexpr int kMaxCellChars = 1 << 16;

}  // namespace

// The columns' pane and its page, which the main window owns (a child of it); the texts in
// the columns are the session's (m_aParallelTexts).
// A heading's name as it was last shown: in this font and width, strName showed as strShown.
struct TShownName {
    QString strName;
    QFont oFont;
    qreal dWidth = 0;
    QString strShown;
};

class TParallelView : public QObject {
  public:
    explicit TParallelView(TMainWindow* pMain) : QObject(pMain), m_pMain(pMain) {}

    TMainWindow* const m_pMain;
    QPointer<TParallelPane> m_pPane;  // made when the first parallel text is chosen
    QPointer<TRowMarks> m_pMarks;     // the user's marks on the page's rows, with the pane
    // The page: its table, the texts of its columns, and per row its cells.
    QPointer<QTextTable> m_pTable;
    std::vector<int> m_aPageTexts;
    std::vector<std::vector<TPageCell>> m_aRowCells;
    std::vector<TShownName> m_aShownNames;  // the headings' names of the last pages
};

namespace {

IQuirnTextData* text_at(const TReaderSession& o, int iIndex) {
    return o.m_pList->data(static_cast<unsigned>(iIndex));
}

QString text_name(const TReaderSession& o, int iIndex) {
    const IQuirnTextData* pText = text_at(o, iIndex);
    return text_string(pText, pText->name());
}

// A text's name as a column's heading shows it in dWidth: whole where each of its words fits
// and it takes two lines at most, else cut short on one line with an ellipsis, so that large
// type leaves the page to the verses and breaks no word. Kept in aShown for the names, fonts
// and widths of the last pages, since the page is composed at every step.
QString shown_name(std::vector<TShownName>& aShown, const QString& strName, const QFont& oFont,
                   qreal dWidth) {
    if (!(dWidth > 0)) {
        return strName;
    }
    for (const TShownName& o : aShown) {
        if (o.dWidth == dWidth && o.strName == strName && o.oFont == oFont) {
            return o.strShown;
        }
    }
    QTextLayout oLayout(strName, oFont);
    QTextOption oOption;
    oOption.setWrapMode(QTextOption::WordWrap);
    oLayout.setTextOption(oOption);
    oLayout.beginLayout();
    int iLines = 0;
    bool blFits = true;
    for (QTextLine oLine = oLayout.createLine(); oLine.isValid(); oLine = oLayout.createLine()) {
        oLine.setLineWidth(dWidth);
        blFits = blFits && oLine.naturalTextWidth() <= dWidth;
        ++iLines;
    }
    oLayout.endLayout();
    const QString strShown = blFits && iLines <= 2
                                 ? strName
                                 : QFontMetricsF(oFont).elidedText(strName, Qt::ElideRight, dWidth);
    if (aShown.size() >= 8) {
        aShown.erase(aShown.begin());
    }
    aShown.push_back({strName, oFont, dWidth, strShown});
    return strShown;
}

// A row's heading and its place (reader/columns.h).
struct TRowHead {
    QString strHeading;
    TRowHeadPlace oPlace;
};

TRowHead row_head(const TReaderSession& o, std::vector<TColumnText>& aColumns,
                  const qrn::AlignedRow& row) {
    TRowHead oHead;
    oHead.oPlace = row_head_place(aColumns, row);
    oHead.strHeading =
        QString::fromStdString(row_heading(o, aColumns, oHead.oPlace, reference_style()));
    return oHead;
}

void set_cell(QTextTable* pTable, int iRow, int iColumn, const QString& strText,
              bool blRightToLeft = false) {
    QTextCursor c = pTable->cellAt(iRow, iColumn).firstCursorPosition();
    if (blRightToLeft) {
        // The verses of a text whose script runs right to left align right in their column.
        QTextBlockFormat oBlock = c.blockFormat();
        oBlock.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        c.setBlockFormat(oBlock);
    }
    c.insertText(strText);
}

bool view_active(const TParallelView& v) {
    const TAppState& a = v.m_pMain->state();
    return v.m_pPane != nullptr && !a.m_aParallelTexts.empty() && a.m_blTextReadable &&
           !a.m_blShuttingDown;
}

// Shows the columns or the text pane, whichever holds the page.
void show_active_pane(const TParallelView& v) {
    TParallelPane* pPane = v.m_pPane;
    TTextPane* pText = v.m_pMain->state().m_hTextEdit;
    if (pPane == nullptr || pText == nullptr) {
        return;
    }
    const bool blColumns = view_active(v);
    const bool blFocus = pPane->hasFocus() || pText->hasFocus();
    pPane->setVisible(blColumns);
    pText->setVisible(!blColumns);
    if (blFocus) {
        (blColumns ? static_cast<QWidget*>(pPane) : pText)->setFocus();
    }
}

TColumnsLayout* columns_layout(const TParallelView& v) {
    return v.m_pPane != nullptr
               ? dynamic_cast<TColumnsLayout*>(v.m_pPane->document()->documentLayout())
               : nullptr;
}

// Where verse row uRow of the page stands in the pane's viewport (its reference's row and its
// texts' row), and its reference's first line from the end of its text on.
TRowMarks::TRowPlace row_place(const TParallelView& v, std::size_t uRow) {
    TParallelPane* pPane = v.m_pPane;
    TColumnsLayout* pLayout = columns_layout(v);
    QTextTable* pTable = v.m_pTable;
    const int iRow = 1 + 2 * static_cast<int>(uRow);
    if (pPane == nullptr || pLayout == nullptr || pTable == nullptr || iRow + 1 >= pTable->rows()) {
        return {};
    }
    const QPoint oScrolled(pPane->horizontalScrollBar()->value(),
                           pPane->verticalScrollBar()->value());
    const QRect oRow = pLayout->table_row_rect(iRow)
                           .united(pLayout->table_row_rect(iRow + 1))
                           .toAlignedRect()
                           .translated(-oScrolled);
    if (oRow.top() >= pPane->viewport()->height() || oRow.bottom() < 0) {
        return {};
    }
    TRowMarks::TRowPlace oPlace;
    oPlace.row = oRow;
    const QTextBlock oBlock = pTable->cellAt(iRow, 0).firstCursorPosition().block();
    const QRectF oRect = pLayout->blockBoundingRect(oBlock);
    if (!oRect.isNull() && oBlock.layout()->lineCount() > 0) {
        const QTextLine oLine = oBlock.layout()->lineAt(0);
        const qreal dEnd = oLine.naturalTextWidth();
        oPlace.reference = QRectF(oRect.left() + dEnd, oRect.top() + oLine.y(),
                                  std::max<qreal>(1, oRect.width() - dEnd), oLine.height())
                               .toAlignedRect()
                               .translated(-oScrolled);
    }
    return oPlace;
}

// The verse actions for the row holding document position iPosition (or, with
// blFirstRowElse, the page's first row when no row holds it), acting on the verse of the
// column there (the shown text's where that column lacks it).
void add_row_actions(TParallelView& v, QMenu* pMenu, QTextEdit* pPane, int iPosition,
                     bool blFirstRowElse) {
    QTextTable* pTable = v.m_pTable;
    TRowMarks* pMarks = v.m_pMarks;
    if (pTable == nullptr || pMarks == nullptr || pMarks->row_count() == 0) {
        return;
    }
    QTextCursor c(pPane->document());
    c.setPosition(std::clamp(iPosition, 0, pPane->document()->characterCount() - 1));
    const QTextTableCell oCell = c.currentTable() == pTable ? pTable->cellAt(c) : QTextTableCell();
    std::size_t uRow = 0;
    int iColumn = 0;
    if (oCell.isValid() && oCell.row() >= 1) {
        uRow = static_cast<std::size_t>(oCell.row() - 1) / 2;
        iColumn = oCell.row() % 2 == 0 ? oCell.column() : 0;
    } else if (!blFirstRowElse) {
        return;
    }
    if (uRow >= v.m_aRowCells.size()) {
        return;
    }
    // The column clicked, else the first that holds a verse of the row.
    const std::vector<TPageCell>& aCells = v.m_aRowCells[uRow];
    if (static_cast<std::size_t>(iColumn) >= aCells.size() ||
        aCells[static_cast<std::size_t>(iColumn)].llFirst < 0) {
        iColumn = 0;
        while (static_cast<std::size_t>(iColumn) < aCells.size() &&
               aCells[static_cast<std::size_t>(iColumn)].llFirst < 0) {
            ++iColumn;
        }
    }
    if (static_cast<std::size_t>(iColumn) >= aCells.size()) {
        return;
    }
    const TPageCell& oPageCell = aCells[static_cast<std::size_t>(iColumn)];
    TVerseTarget oTarget;
    oTarget.blKeyed = pMarks->key_of(uRow, oTarget.key);
    oTarget.marks = pMarks->marks_of(uRow);
    oTarget.pText = text_at(v.m_pMain->state(), v.m_aPageTexts[static_cast<std::size_t>(iColumn)]);
    oTarget.dwVerse = static_cast<ulong32>(oPageCell.llFirst);
    // In a cell of several verses, the one clicked, with its own key.
    if (oCell.isValid() && oCell.row() % 2 == 0 && oCell.column() == iColumn) {
        const int iOffset = c.position() - oCell.firstPosition();
        for (const int iStart : oPageCell.aStarts) {
            oTarget.dwVerse += iOffset >= iStart ? 1 : 0;
        }
    }
    qrn::marks::VerseKey oOwn;
    if (oTarget.dwVerse != static_cast<ulong32>(oPageCell.llFirst) &&
        verse_key(oTarget.pText, oTarget.dwVerse, oOwn) &&
        (!oTarget.blKeyed || oOwn != oTarget.key)) {
        oTarget.blKeyed = true;
        oTarget.key = oOwn;
        std::vector<qrn::marks::VerseMarks> aRead;
        qrn::marks::MarksStore* pStore = reader_marks(false);
        if (pStore != nullptr) {
            pStore->marks_in_range(oOwn, oOwn, aRead);
        }
        oTarget.marks = marks_of_keys({oOwn}, aRead).front();
    }
    add_verse_actions(pMenu, pPane, oTarget, [pView = QPointer<TParallelView>(&v)] {
        if (TRowMarks* p = pView != nullptr ? pView->m_pMarks.data() : nullptr) {
            p->refresh();
        }
    });
}

// Where document position iPosition of the page stands: the column of the verse cell that
// holds it, its text's name and the verse of that text there.
TColumnExtras::TPlace column_place(const TParallelView& v, int iPosition) {
    QTextTable* pTable = v.m_pTable;
    if (pTable == nullptr || v.m_pPane == nullptr) {
        return {};
    }
    QTextCursor c(v.m_pPane->document());
    c.setPosition(std::clamp(iPosition, 0, v.m_pPane->document()->characterCount() - 1));
    const QTextTableCell oCell = c.currentTable() == pTable ? pTable->cellAt(c) : QTextTableCell();
    if (!oCell.isValid() || oCell.row() < 2 || oCell.row() % 2 != 0) {
        return {};
    }
    const std::size_t uRow = static_cast<std::size_t>(oCell.row() - 1) / 2;
    const auto uColumn = static_cast<std::size_t>(oCell.column());
    if (uRow >= v.m_aRowCells.size() || uColumn >= v.m_aRowCells[uRow].size() ||
        uColumn >= v.m_aPageTexts.size()) {
        return {};
    }
    const TPageCell& oPageCell = v.m_aRowCells[uRow][uColumn];
    TColumnExtras::TPlace oPlace;
    oPlace.iColumn = oCell.column();
    oPlace.strText = text_name(v.m_pMain->state(), v.m_aPageTexts[uColumn]);
    oPlace.llVerse = oPageCell.llFirst;
    const int iOffset = c.position() - oCell.firstPosition();
    for (const int iStart : oPageCell.aStarts) {
        oPlace.llVerse += iOffset >= iStart ? 1 : 0;
    }
    return oPlace;
}

void add_column_switches(TParallelView& v, QMenu* pMenu) {
    // The columns stay verse by verse: "Absätze" is the page's alone.
    std::vector<IQuirnTextData*> aTexts;
    for (const int i : v.m_aPageTexts) {
        aTexts.push_back(text_at(v.m_pMain->state(), i));
    }
    v.m_pMain->add_page_switches(pMenu, aTexts, false);
}

}  // namespace

TParallelView* make_parallel_view(TMainWindow* hwnd) {
    return new TParallelView(hwnd);
}

void add_parallel_menu(TMainWindow* hwnd, QMenu* pTexts, QAction* pBefore) {
    QMenu* pMenu = new QMenu(TMainWindow::tr("&Parallel"), pTexts);
    pMenu->setObjectName("menuParallel");
    pTexts->insertMenu(pBefore, pMenu);
    // Built each time it opens, as the shown text decides which texts it lists.
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [hwnd, pMenu] {
        pMenu->clear();
        const TAppState& a = hwnd->state();
        const std::vector<int>& aChosen = a.m_aParallelTexts;
        QAction* pNone = pMenu->addAction(TMainWindow::tr("&Keine"));
        pNone->setObjectName("parallelNone");
        pNone->setCheckable(true);
        pNone->setChecked(aChosen.empty());
        QObject::connect(pNone, &QAction::triggered, hwnd,
                         [hwnd] { set_parallel_texts(hwnd, {}); });
        pMenu->addSeparator();
        const int iCount = a.m_iNavigatorCount;
        int iChosen = 0;
        for (const int i : aChosen) {
            iChosen += i != a.m_iCurrent ? 1 : 0;
        }
        for (int i = 0; i < iCount; ++i) {
            if (i == a.m_iCurrent) {
                continue;
            }
            QAction* pAction = pMenu->addAction(menu_literal(text_name(a, i)));
            pAction->setObjectName(QStringLiteral("parallel%1").arg(i));
            pAction->setCheckable(true);
            const bool blChecked = std::find(aChosen.begin(), aChosen.end(), i) != aChosen.end();
            pAction->setChecked(blChecked);
            // A third text waits until one of the two is unchecked.
            pAction->setEnabled(blChecked || iChosen < kMaxParallelTexts);
            QObject::connect(pAction, &QAction::triggered, hwnd, [hwnd, i, blChecked] {
                std::vector<int> aNew;
                const TAppState& oNow = hwnd->state();
                for (const int j : oNow.m_aParallelTexts) {
                    if (j != i && j != oNow.m_iCurrent) {
                        aNew.push_back(j);
                    }
                }
                if (!blChecked) {
                    aNew.push_back(i);
                }
                set_parallel_texts(hwnd, aNew);
            });
        }
    });
}

void set_parallel_texts(TMainWindow* hwnd, const std::vector<int>& aTexts) {
    TAppState& a = hwnd->state();
    if (a.m_blShuttingDown) {
        return;
    }
    TParallelView& v = *hwnd->parallel_view();
    if (choose_parallel_texts(a, aTexts) && v.m_pPane == nullptr && a.m_hTextEdit != nullptr) {
        v.m_pPane = new TParallelPane(hwnd, a.m_hTextEdit->parentWidget());
        v.m_pMarks = new TRowMarks(v.m_pPane->viewport());
        TColumnExtras::of(v.m_pPane)->set_actions(
            [hwnd](ulong32 dwVerse) { hwnd->jump_to(dwVerse); },
            [hwnd](const QString& strNumber) { hwnd->search_all_places(strNumber); },
            [hwnd](const std::string& strNumber) { return hwnd->strongs_entry(strNumber); });
        TColumnExtras::of(v.m_pPane)->set_places(
            [pView = QPointer<TParallelView>(&v)](int iPosition) {
                return pView != nullptr ? column_place(*pView, iPosition) : TColumnExtras::TPlace();
            });
        v.m_pPane->hide();
    }
    parallel_pane_follow(hwnd);
    show_page(hwnd, a.m_pNavigator);
    show_active_pane(v);
}

QStringList parallel_text_names(const TMainWindow* hwnd) {
    const TAppState& a = hwnd->state();
    QStringList aNames;
    for (const int i : a.m_aParallelTexts) {
        aNames << text_name(a, i);
    }
    return aNames;
}

void set_parallel_text_names(TMainWindow* hwnd, const QStringList& aNames) {
    const TAppState& a = hwnd->state();
    std::vector<int> aTexts;
    for (const QString& strName : aNames) {
        for (int i = 0; i < a.m_iNavigatorCount; ++i) {
            if (i != a.m_iCurrent && text_name(a, i) == strName) {
                aTexts.push_back(i);
                break;
            }
        }
    }
    if (!aTexts.empty()) {
        set_parallel_texts(hwnd, aTexts);
    }
}

bool show_parallel_page(TMainWindow* hwnd, const TNavigator& oAt) {
    TAppState& a = hwnd->state();
    TParallelView& v = *hwnd->parallel_view();
    if (!view_active(v)) {
        show_active_pane(v);
        return false;
    }
    // The texts of the view in column order: the shown text, then the parallel ones.
    std::vector<TColumnText> aColumns = column_texts(a, a.m_aParallelTexts);
    const int iColumns = static_cast<int>(aColumns.size());
    // Each column has about its share of the pane's line; a cell takes as many lines as its
    // longest verse needs there, and the rows are added while the pane has lines left.
    const int iColumnChars = std::max(1, a.m_iLineChars / iColumns - 2);
    const int iRoom = std::min(kMaxCellChars, std::max(1, a.m_iLines) * a.m_iLineChars);
    const ulong32 dwFirst = oAt.absolute_vers();
    const ulong32 dwEnd = std::min(a.m_pText->absolute_vers_count(),
                                   dwFirst + static_cast<ulong32>(std::max(1, a.m_iLines)));
    std::vector<qrn::AlignedRow> aRows = rows_of(aColumns, dwFirst, dwEnd);

    std::vector<QString> aCells;           // row by row, the reference and then each column's text
    std::vector<TPageExtras> aCellExtras;  // the same, what each cell holds beside its verses
    // What each column's text holds beside its verses, when it holds anything.
    std::vector<const qrn::extras::ExtrasView*> aExtras;
    for (const TColumnText& o : aColumns) {
        aExtras.push_back(hwnd->text_extras(text_at(a, o.m_iIndex)));
    }
    std::vector<qrn::marks::VerseKey> aKeys;  // row by row, the store's key
    std::vector<int> aHeld;                   // and how many verses from it the row holds
    v.m_aRowCells.clear();
    v.m_aPageTexts.clear();
    for (const TColumnText& o : aColumns) {
        v.m_aPageTexts.push_back(o.m_iIndex);
    }
    int iLines = 1;  // the heading
    for (const qrn::AlignedRow& row : aRows) {
        if (iLines >= a.m_iLines && !aCells.empty()) {
            break;
        }
        qrn::marks::VerseKey oKey;
        if (!row.keyed || !store_key(row.key, oKey)) {
            oKey = qrn::marks::VerseKey{};
        }
        aKeys.push_back(std::move(oKey));
        aHeld.push_back(static_cast<int>(std::min<std::uint32_t>(row.key_count, 1u << 10)));
        const TRowHead oHead = row_head(a, aColumns, row);
        aCells.push_back(oHead.strHeading);
        aCellExtras.emplace_back();
        std::vector<TPageCell> aRowCells(row.cells.size());
        int iRowLines = 1;
        for (std::size_t t = 0; t < aColumns.size(); ++t) {
            const qrn::VerseRun run = row.cells[t];
            TPageCell& oCell = aRowCells[t];
            oCell.llFirst = run.empty() ? -1 : static_cast<long long>(run.first);
            aCellExtras.emplace_back();
            aCells.push_back(QString::fromStdString(cell_text(
                a, aColumns[t], run, oHead.oPlace, reference_style(),
                static_cast<std::size_t>(iRoom), &oCell.aStarts, aExtras[t], &aCellExtras.back())));
            // A heading in the cell takes a line of its own.
            iRowLines = std::max(
                iRowLines, 1 + (static_cast<int>(aCells.back().size()) - 1) / iColumnChars + 1 +
                               static_cast<int>(aCells.back().count('\n')));
        }
        v.m_aRowCells.push_back(std::move(aRowCells));
        iLines += iRowLines;
    }

    TParallelPane* pPane = v.m_pPane;
    QTextDocument* pDoc = pPane->document();
    pDoc->clear();
    QTextCursor c(pDoc);
    c.beginEditBlock();
    const int iRowCount = static_cast<int>(aCells.size()) / (iColumns + 1);
    QTextTableFormat oTable;
    oTable.setHeaderRowCount(1);
    oTable.setBorder(0);
    oTable.setCellSpacing(0);
    oTable.setCellPadding(2);
    oTable.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    oTable.setColumnWidthConstraints(QVector<QTextLength>(
        iColumns, QTextLength(QTextLength::PercentageLength, 100.0 / iColumns)));
    QTextTable* pTable = c.insertTable(1 + 2 * iRowCount, iColumns, oTable);
    v.m_pTable = pTable;
    QTextCharFormat oHeading;
    oHeading.setFontWeight(QFont::Bold);
    QFont oHeadingFont = pPane->font();
    oHeadingFont.setWeight(QFont::Bold);
    // Above the normal type size the names keep it: in large type they would fill the page.
    const int iNormalPoints = a.m_hMainWnd != nullptr ? a.m_hMainWnd->normal_text_point_size() : 0;
    if (iNormalPoints > 0 && QFontInfo(oHeadingFont).pointSize() > iNormalPoints) {
        oHeadingFont.setPointSize(iNormalPoints);
        oHeading.setFontPointSize(iNormalPoints);
    }
    const qreal dNameWidth =
        (pPane->contentsRect().width() - 2 * pDoc->documentMargin()) / iColumns -
        2 * oTable.cellPadding() - 1;
    QStringList aNames;
    for (int t = 0; t < iColumns; ++t) {
        aNames << text_name(a, aColumns[static_cast<std::size_t>(t)].m_iIndex);
        pTable->cellAt(0, t).firstCursorPosition().insertText(
            shown_name(v.m_aShownNames, aNames.back(), oHeadingFont, dNameWidth), oHeading);
    }
    // Each verse: its reference across all columns, then the texts side by side, so that
    // every column's verse starts on the same line.
    std::size_t k = 0;
    TPageExtras oPageExtras;  // in document positions
    for (int r = 0; r < iRowCount; ++r) {
        const int iRow = 1 + 2 * r;
        pTable->mergeCells(iRow, 0, 1, iColumns);
        set_cell(pTable, iRow, 0, aCells[k++]);
        for (int t = 0; t < iColumns; ++t) {
            set_cell(
                pTable, iRow + 1, t, aCells[k],
                text_right_to_left(text_at(a, aColumns[static_cast<std::size_t>(t)].m_iIndex)));
            // The cells before this one are filled: its place in the document stays.
            if (TPageExtras& oCellExtras = aCellExtras[k++]; !oCellExtras.empty()) {
                const int iFirst = pTable->cellAt(iRow + 1, t).firstPosition();
                oCellExtras.map_offsets([iFirst](int i) { return iFirst + i; });
                oPageExtras.append(oCellExtras);
            }
        }
    }
    // In the same edit, so that the columns are laid out once.
    TColumnExtras::of(pPane)->set_page(a.m_pText, std::move(oPageExtras), hwnd->red_letters());
    c.endEditBlock();
    // A screen reader reads the table row by row; its columns are named in the pane's name.
    const QString strColumns =
        TMainWindow::tr("Spalten: %1").arg(aNames.join(QStringLiteral("; ")));
    if (pPane->accessibleDescription() != strColumns) {
        pPane->setAccessibleName(TMainWindow::tr("Text"));
        pPane->setAccessibleDescription(strColumns);
    }
    pPane->moveCursor(QTextCursor::Start);
    show_active_pane(v);
    if (TRowMarks* pMarks = v.m_pMarks) {
        pMarks->set_rows(std::move(aKeys), std::move(aHeld),
                         [pView = QPointer<TParallelView>(&v)](std::size_t uRow) {
                             return pView != nullptr ? row_place(*pView, uRow)
                                                     : TRowMarks::TRowPlace();
                         });
    }
    return true;
}

void parallel_pane_follow(TMainWindow* hwnd) {
    TParallelPane* pPane = hwnd->parallel_view()->m_pPane;
    TTextPane* pText = hwnd->state().m_hTextEdit;
    if (pPane == nullptr || pText == nullptr) {
        return;
    }
    pPane->setGeometry(pText->geometry());
    pPane->setFont(pText->font());
    pPane->setPalette(pText->palette());
    pPane->setAutoFillBackground(pText->autoFillBackground());
    pPane->viewport()->setPalette(pText->viewport()->palette());
    pPane->viewport()->setAutoFillBackground(pText->viewport()->autoFillBackground());
}

QWidget* parallel_page_widget(const TMainWindow* hwnd) {
    const TParallelView* pView = hwnd->parallel_view();
    return pView->m_pPane != nullptr ? pView->m_pPane->viewport() : nullptr;
}

void hide_parallel_pane(TMainWindow* hwnd) {
    TParallelView& v = *hwnd->parallel_view();
    if (v.m_pPane != nullptr && hwnd->state().m_hTextEdit != nullptr) {
        v.m_pPane->hide();
        hwnd->state().m_hTextEdit->show();
    }
}

TRangeText parallel_range_text(TMainWindow* hwnd) {
    if (!view_active(*hwnd->parallel_view())) {
        return {};
    }
    return [hwnd](const TNavigator* pFrom, const TNavigator* pTo, QString& strText) {
        const TAppState& a = hwnd->state();
        std::string strCopy;
        const TCopyResult eResult =
            parallel_range_text(a, a.m_aParallelTexts, pFrom->absolute_vers(), pTo->absolute_vers(),
                                reference_style(), strCopy);
        strText = QString::fromStdString(strCopy);
        return eResult;
    };
}

void forget_parallel_page(TMainWindow* hwnd) {
    TParallelView& v = *hwnd->parallel_view();
    v.m_aRowCells.clear();
    v.m_aPageTexts.clear();
}
