/*
 * Keeps a page in a QPlainTextEdit while callers go on using byte offsets of the original text,
 * where CR LF counts two. The table m_aBlockStart, renewed with the text, ties the two together:
 * doc_position and page_offset translate through it, and the selection and line queries build on
 * them. Line numbers come from the wrapped layout, forced block by block, so they change with the
 * width; flush_pending_resize has to run before they are asked of a resized pane that is still
 * hidden.
 */
#include "window/textpane.h"

#include <algorithm>
#include <cstring>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "state/charset1252.h"

TTextPane::TTextPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Read-only, yet with a caret the arrow keys move and a selection, like a read-only edit.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    // Qt would otherwise lay out the page from its end to size a scroll range nobody uses.
    setCenterOnScroll(true);
    // An empty document still has one block, so the table needs its entry before a page is set.
    m_aBlockStart.push_back(0);
}

void TTextPane::set_page_text(const char* cszPage) {
    const std::size_t uLength = cszPage != nullptr ? std::strlen(cszPage) : 0;
    QString text(static_cast<qsizetype>(uLength), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype n = 0;
    m_aBlockStart.clear();
    m_aBlockStart.push_back(0);
    for (std::size_t i = 0; i < uLength; ++i) {
        const char c = cszPage[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < uLength && cszPage[i + 1] == '\n') {
                ++i;
            }
            out[n++] = QLatin1Char('\n');
            // Here i stands on the last byte of the break, so i + 1 is the next line's first byte.
            // For "ab\r\ncd" the table becomes 0, 4, while "cd" begins at document position 3.
            m_aBlockStart.push_back(static_cast<int>(i + 1));
        } else {
            out[n++] = cp1252_char(static_cast<unsigned char>(c));
        }
    }
    text.truncate(n);
    m_iPageLength = static_cast<int>(uLength);
    // Table and length are already the new ones here, so slots run by signals of setPlainText
    // translate correctly.
    setPlainText(text);
    verticalScrollBar()->setValue(0);
}

void TTextPane::set_notice(const QString& text) {
    m_aBlockStart.assign(1, 0);
    m_iPageLength = static_cast<int>(text.size());
    setPlainText(text);
}

int TTextPane::doc_position(int iOffset) const {
    iOffset = std::clamp(iOffset, 0, m_iPageLength);
    // The last start not above the offset names the block; as entry 0 is 0, b cannot be negative.
    // With starts 0 and 4, offset 5 gives block 1, one character in.
    const auto it = std::upper_bound(m_aBlockStart.begin(), m_aBlockStart.end(), iOffset);
    const int b = static_cast<int>(it - m_aBlockStart.begin()) - 1;
    const QTextBlock block = document()->findBlockByNumber(b);
    if (!block.isValid()) {
        return 0;
    }
    // An offset between CR and LF stands at the end of its line.
    return block.position() + std::min(iOffset - m_aBlockStart[b], block.length() - 1);
}

int TTextPane::page_offset(int iPosition) const {
    const QTextBlock block = document()->findBlock(iPosition);
    const int b = block.blockNumber();
    if (!block.isValid() || b < 0 || b >= static_cast<int>(m_aBlockStart.size())) {
        return 0;
    }
    // The end of a line maps to its CR, so an offset between CR and LF does not survive the round
    // trip: in "ab\r\ncd", 3 comes back as 2.
    return m_aBlockStart[b] + (iPosition - block.position());
}

void TTextPane::get_sel(int& iStart, int& iEnd) const {
    const QTextCursor c = textCursor();
    iStart = page_offset(c.selectionStart());
    iEnd = page_offset(c.selectionEnd());
}

void TTextPane::set_sel(int iAnchor, int iCaret) {
    QTextCursor c(document());
    c.setPosition(doc_position(iAnchor));
    c.setPosition(doc_position(iCaret), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QMenu* TTextPane::context_menu_at(int iPosition, const QPoint& oAt) {
    QMenu* pMenu = createStandardContextMenu(oAt);
    if (m_fnExtendMenu) {
        m_fnExtendMenu(pMenu, iPosition);
    }
    return pMenu;
}

void TTextPane::contextMenuEvent(QContextMenuEvent* pEvent) {
    const bool blMouse = pEvent->reason() == QContextMenuEvent::Mouse;
    const int iPosition =
        blMouse ? cursorForPosition(pEvent->pos()).position() : textCursor().position();
    QMenu* pMenu = context_menu_at(iPosition, pEvent->pos());
    // popup returns at once, so the menu must delete itself on closing.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    pMenu->popup(pEvent->globalPos());
}

QTextLayout* TTextPane::laid_out(const QTextBlock& block) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (layout != nullptr) {
        // Qt lays out plain text blocks lazily; without this, lineCount may be 0 for a block not
        // yet painted.
        layout->ensureBlockLayout(block);
    }
    return block.layout();
}

int TTextPane::line_from_char(int iOffset) {
    const int iPos = doc_position(iOffset);
    const QTextBlock target = document()->findBlock(iPos);
    int iLine = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != target; b = b.next()) {
        // A block counts as at least one line, and line_index must count the same way to stay the
        // inverse. If block 0 wraps into 3 lines, the second line of block 1 is 3 + 1 = 4.
        iLine += std::max(1, laid_out(b)->lineCount());
    }
    if (!target.isValid()) {
        return iLine;
    }
    const QTextLine line = laid_out(target)->lineForTextPosition(iPos - target.position());
    return line.isValid() ? iLine + line.lineNumber() : iLine;
}

int TTextPane::line_index(int iLine) {
    if (iLine < 0) {
        return -1;
    }
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        QTextLayout* layout = laid_out(b);
        const int n = layout->lineCount();
        if (iLine < std::max(1, n)) {
            return page_offset(b.position() + (n > 0 ? layout->lineAt(iLine).textStart() : 0));
        }
        iLine -= std::max(1, n);
    }
    return -1;
}

int TTextPane::line_length(int iOffset) {
    const int iPos = doc_position(iOffset);
    const QTextBlock block = document()->findBlock(iPos);
    if (!block.isValid()) {
        return 0;
    }
    QTextLayout* layout = laid_out(block);
    const QTextLine line = layout->lineForTextPosition(iPos - block.position());
    if (!line.isValid()) {
        return 0;
    }
    int iLength = line.textLength();
    // Trims just where the line goes on within its block; blanks at the real end of a line are
    // text and count.
    if (line.lineNumber() + 1 < layout->lineCount()) {
        const QString text = block.text();
        while (iLength > 0 && text.at(line.textStart() + iLength - 1).isSpace()) {
            --iLength;
        }
    }
    return iLength;
}

QRect TTextPane::formatting_rect() const {
    const int m = static_cast<int>(document()->documentMargin());
    return viewport()->rect().adjusted(m, m, -m, -m);
}

void TTextPane::flush_pending_resize() {
    // The pane comes first because its resize lays out the viewport, which can leave the viewport
    // with a pending resize of its own.
    for (QWidget* w : {static_cast<QWidget*>(this), viewport()}) {
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent e(w->size(), QSize());
            QCoreApplication::sendEvent(w, &e);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
}
