/*
 * Shows a page as plain text and translates between offsets in the page's bytes and positions in
 * Qt's document. Setting a page decodes it and records the mapping: block starts for Windows-1252,
 * a position for each byte for UTF-8; doc_position() and page_offset() read whichever is in use,
 * and the selection and line questions go through them. Visual lines come from the block layouts,
 * which laid_out() brings up to date first. For right-to-left pages, direct_blocks() adjusts those
 * layouts after the document has made them. Call set_text_direction() before
 * set_interface_lines(), because it clears the lines remembered there.
 */
#include "window/textpane.h"

#include <algorithm>
#include <cstring>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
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
    // An empty document still has one block, so the table needs its first entry before any page is
    // set.
    m_aBlockStart.push_back(0);
    // The plain layout lays out a block anew (with the document's one text option) after a
    // change or a resize, and says so.
    QAbstractTextDocumentLayout* pLayout = document()->documentLayout();
    connect(pLayout, &QAbstractTextDocumentLayout::update, this, [this] { direct_blocks(); });
    connect(pLayout, &QAbstractTextDocumentLayout::updateBlock, this, [this] { direct_blocks(); });
}

namespace {

// The character of UTF-8 at p (< pEnd) and its length; U+FFFD of length 1 for a byte that
// begins no character.
char32_t utf8_char(const unsigned char* p, const unsigned char* pEnd, int& iLength) {
    // The lead byte gives the length. C0 and C1 could only begin overlong forms, and F5 upward
    // would pass U+10FFFF, so both count as no beginning.
    const unsigned char b = *p;
    const int n = b < 0x80                ? 1
                  : b >= 0xC2 && b < 0xE0 ? 2
                  : b >= 0xE0 && b < 0xF0 ? 3
                  : b >= 0xF0 && b < 0xF5 ? 4
                                          : 0;
    // Stays 1 on each failure below, so that the caller steps over one byte and tries again at the
    // next.
    iLength = 1;
    if (n == 0 || pEnd - p < n) {
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 0x1F for n = 2, 0x0F for 3, 0x07 for 4. E2 82 AC
    // gives 2, then 0x82, then 0x20AC, the euro sign.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = c << 6 | (p[i] & 0x3F);
    }
    // The least value that needs n bytes. E0 80 80 decodes to 0, below 0x800, and is refused as
    // overlong; surrogates are refused as well.
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        return 0xFFFD;
    }
    iLength = n;
    return c < 0x20 ? 0xFFFD : c;
}

}  // namespace

// A null page counts as empty. Whether m_aDocPos is empty decides later which mapping is used, so
// it is cleared here and filled for UTF-8 alone.
void TTextPane::set_page_text(const char* cszPage, bool blUtf8) {
    const std::size_t uLength = cszPage != nullptr ? std::strlen(cszPage) : 0;
    m_aDocPos.clear();
    if (blUtf8) {
        set_utf8_page(cszPage, uLength);
        return;
    }
    // The byte count is an upper bound, as CR LF shrinks to one character; truncate() cuts the
    // rest. For "a\r\nb", 4 bytes give 3 characters and the block starts 0 and 3.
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
            m_aBlockStart.push_back(static_cast<int>(i + 1));
        } else {
            out[n++] = cp1252_char(static_cast<unsigned char>(c));
        }
    }
    text.truncate(n);
    m_iPageLength = static_cast<int>(uLength);
    // Cleared before setPlainText(), whose layout signals run direct_blocks(): the old page's
    // block numbers must not be applied to the new blocks.
    m_aInterfaceBlocks.clear();
    setPlainText(text);
    verticalScrollBar()->setValue(0);
}

// Fills m_aDocPos with one entry per byte and one for the end. The bytes C3 A4 0D 0A 62 (an a
// umlaut, a line break, b) give 0 0 1 1 2 and the end 3, with block starts 0 and 4. The entries
// never decrease, which the binary search in page_offset() relies on.
void TTextPane::set_utf8_page(const char* cszPage, std::size_t uLength) {
    QString text;
    text.reserve(static_cast<qsizetype>(uLength));
    m_aBlockStart.assign(1, 0);
    m_aDocPos.assign(uLength + 1, 0);
    const auto* const p = reinterpret_cast<const unsigned char*>(cszPage);
    for (std::size_t i = 0; i < uLength;) {
        const int iPos = static_cast<int>(text.size());
        if (p[i] == '\r' || p[i] == '\n') {
            m_aDocPos[i] = iPos;
            if (p[i] == '\r' && i + 1 < uLength && p[i + 1] == '\n') {
                m_aDocPos[++i] = iPos;
            }
            text += QLatin1Char('\n');
            m_aBlockStart.push_back(static_cast<int>(++i));
            continue;
        }
        int iChar = 1;
        const char32_t c = utf8_char(p + i, p + uLength, iChar);
        for (int k = 0; k < iChar; ++k) {
            m_aDocPos[i + static_cast<std::size_t>(k)] = iPos;
        }
        // Beyond U+FFFF a character takes two document positions, while its four bytes all map to
        // the first of them.
        if (c >= 0x10000) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(iChar);
    }
    m_aDocPos[uLength] = static_cast<int>(text.size());
    m_iPageLength = static_cast<int>(uLength);
    m_aInterfaceBlocks.clear();
    setPlainText(text);
    verticalScrollBar()->setValue(0);
}

void TTextPane::set_text_direction(bool blRightToLeft) {
    m_blRightToLeft = blRightToLeft;
    m_aInterfaceBlocks.clear();
    // Each block runs in the direction of its first strong character (Qt's default for the
    // document); the plain text layout aligns every block alike, so a page of a text that
    // runs right to left aligns right as a whole.
    QTextOption oOption = document()->defaultTextOption();
    const Qt::Alignment eAlign = blRightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft;
    // A new default option makes the document lay out all its blocks again, so it is set only when
    // something differs.
    if (oOption.alignment() != eAlign || oOption.textDirection() != Qt::LayoutDirectionAuto) {
        oOption.setAlignment(eAlign);
        oOption.setTextDirection(Qt::LayoutDirectionAuto);
        document()->setDefaultTextOption(oOption);
    }
    direct_blocks();
}

void TTextPane::set_interface_lines(const std::vector<int>& aPositions) {
    m_aInterfaceBlocks.clear();
    if (!m_blRightToLeft) {
        return;
    }
    for (const int iPosition : aPositions) {
        // A position outside the document gives block number -1, which matches no block in
        // direct_blocks().
        m_aInterfaceBlocks.push_back(document()->findBlock(iPosition).blockNumber());
    }
    std::sort(m_aInterfaceBlocks.begin(), m_aInterfaceBlocks.end());
    direct_blocks();
}

// Lays the blocks out a second time, in place, because the plain layout knows one text option for
// the whole document. It runs after each update the layout reports; blocks that already have the
// wanted direction and alignment are skipped, so repeated calls change nothing.
void TTextPane::direct_blocks() {
    if (!m_blRightToLeft) {
        return;
    }
    const Qt::LayoutDirection eInterface = QGuiApplication::layoutDirection();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const bool blInterface = std::binary_search(m_aInterfaceBlocks.begin(),
                                                    m_aInterfaceBlocks.end(), b.blockNumber());
        const Qt::LayoutDirection eDirection = blInterface ? eInterface : Qt::RightToLeft;
        const Qt::Alignment eAlign =
            (eDirection == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
        QTextLayout* pLayout = laid_out(b);
        QTextOption oOption = pLayout->textOption();
        if (pLayout->lineCount() == 0 ||
            (oOption.textDirection() == eDirection && oOption.alignment() == eAlign)) {
            continue;
        }
        // The same lines at the same places: only the direction and the alignment change,
        // so the block keeps the height the document's layout gave it.
        std::vector<QPointF> aAt;
        const qreal dWidth = pLayout->lineAt(0).width();
        for (int i = 0; i < pLayout->lineCount(); ++i) {
            aAt.push_back(pLayout->lineAt(i).position());
        }
        const QTextOption oLaidOut = oOption;
        oOption.setTextDirection(eDirection);
        oOption.setAlignment(eAlign);
        const auto lay_out = [&](const QTextOption& o) {
            pLayout->setTextOption(o);
            pLayout->beginLayout();
            for (std::size_t i = 0;; ++i) {
                QTextLine line = pLayout->createLine();
                if (!line.isValid()) {
                    break;
                }
                line.setLineWidth(dWidth);
                // Should the new direction break the text into more lines, the extra ones share
                // the last known place until the count is compared below.
                line.setPosition(i < aAt.size() ? aAt[i] : aAt.back());
            }
            pLayout->endLayout();
        };
        lay_out(oOption);
        if (pLayout->lineCount() != static_cast<int>(aAt.size())) {
            lay_out(oLaidOut);  // the lines the block's height was made for
        }
    }
}

void TTextPane::set_text_language(const std::string& strTag) {
    // Qt of this generation hands a widget's locale to no screen reader: the page's text
    // attributes name no language. The locale is what the widget can carry; a newer Qt
    // reports it through the accessible text's attributes.
    if (strTag.empty() && !testAttribute(Qt::WA_SetLocale)) {
        return;  // the interface's, as before
    }
    // A tag Qt does not know yields the C locale and is treated like an empty one: the pane gives
    // up its own locale.
    const QLocale oLocale(QString::fromStdString(strTag));
    if (strTag.empty() || oLocale.language() == QLocale::C) {
        if (testAttribute(Qt::WA_SetLocale)) {
            unsetLocale();
        }
    } else if (locale() != oLocale) {
        setLocale(oLocale);
    }
}

// Here the length counts characters, not bytes. With a single block starting at 0, offsets and
// document positions are the same.
void TTextPane::set_notice(const QString& text) {
    m_aDocPos.clear();
    m_aBlockStart.assign(1, 0);
    m_iPageLength = static_cast<int>(text.size());
    m_aInterfaceBlocks.clear();
    setPlainText(text);
}

int TTextPane::doc_position(int iOffset) const {
    iOffset = std::clamp(iOffset, 0, m_iPageLength);
    if (!m_aDocPos.empty()) {
        return m_aDocPos[static_cast<std::size_t>(iOffset)];
    }
    // Finds the last block that starts at or before the offset. With the starts 0 and 3 of
    // "a\r\nb", offset 3 is position 2, the b; offset 2, between CR and LF, falls in block 0 and
    // is held to position 1 by min().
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
    if (!m_aDocPos.empty()) {
        // The first byte with this position or a later one, thus the start of a character. A
        // position between the halves of a surrogate pair gives the character after it.
        return static_cast<int>(std::lower_bound(m_aDocPos.begin(), m_aDocPos.end(), iPosition) -
                                m_aDocPos.begin());
    }
    const QTextBlock block = document()->findBlock(iPosition);
    const int b = block.blockNumber();
    if (!block.isValid() || b < 0 || b >= static_cast<int>(m_aBlockStart.size())) {
        return 0;
    }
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
    // popup() returns at once, so the menu has to delete itself when it closes.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    pMenu->popup(pEvent->globalPos());
}

// The plain layout lays blocks out only as they are needed; without this call a block not yet seen
// could report no lines.
QTextLayout* TTextPane::laid_out(const QTextBlock& block) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (layout != nullptr) {
        layout->ensureBlockLayout(block);
    }
    return block.layout();
}

int TTextPane::line_from_char(int iOffset) {
    const int iPos = doc_position(iOffset);
    const QTextBlock target = document()->findBlock(iPos);
    int iLine = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != target; b = b.next()) {
        // A block without lines counts as one, as in line_index(); the two must agree to be each
        // other's inverse.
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
    // Blanks are dropped at a wrap only; the last line of a block keeps those the text really ends
    // with.
    if (line.lineNumber() + 1 < layout->lineCount()) {
        const QString text = block.text();
        while (iLength > 0 && text.at(line.textStart() + iLength - 1).isSpace()) {
            --iLength;
        }
    }
    if (!m_aDocPos.empty()) {
        // In page bytes: from the offset's line start to its end.
        const int iStart = block.position() + line.textStart();
        return page_offset(iStart + iLength) - page_offset(iStart);
    }
    return iLength;
}

QRect TTextPane::formatting_rect() const {
    const int m = static_cast<int>(document()->documentMargin());
    return viewport()->rect().adjusted(m, m, -m, -m);
}

void TTextPane::flush_pending_resize() {
    // The pane comes first, since its resize may give the viewport a new size, which is then
    // pending in turn. Clearing the attribute keeps Qt from sending the same resize again on
    // showing.
    for (QWidget* w : {static_cast<QWidget*>(this), viewport()}) {
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent e(w->size(), QSize());
            QCoreApplication::sendEvent(w, &e);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
}
