// The read-only text pane and the questions the page view asks of it, answered in the units
// of the page text: offsets count a CR LF line break as two characters (the document holds
// one), and line numbers count visual, wrapped lines from the top of the page.
#ifndef QRN_APP_WINDOW_TEXTPANE_H
#define QRN_APP_WINDOW_TEXTPANE_H

#include <functional>
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QRect>

class TTextPane : public QPlainTextEdit {
  public:
    explicit TTextPane(QWidget* parent);

    // Replaces the text with a page in Windows-1252 (in UTF-8 with blUtf8: a .qrw text's)
    // with CR LF line breaks; the selection goes to the start and the view to the top.
    void set_page_text(const char* cszPage, bool blUtf8 = false);
    // Aligns the page right for a text whose script runs right to left (each line runs in
    // the direction of its own script), else left.
    void set_text_direction(bool blRightToLeft);
    // On a page that runs right to left, the lines that start at the document positions
    // given (its reference lines and headings) run and align as the interface does, the
    // others right to left and aligned right. A page that runs left to right is left as it
    // is. A new page forgets them.
    void set_interface_lines(const std::vector<int>& aPositions);
    // Gives the pane the locale of the page's language (a tag such as "he"), so that what
    // reads the page aloud may read it in that language; an empty tag leaves the interface's.
    void set_text_language(const std::string& strTag);
    int page_length() const { return m_iPageLength; }
    // Replaces the text with a one-line notice (no page).
    void set_notice(const QString& text);

    // The selection as start <= end.
    void get_sel(int& iStart, int& iEnd) const;
    // Selects from iAnchor to iCaret (either order; clamped to the page).
    void set_sel(int iAnchor, int iCaret);
    // The visual line holding the character at iOffset.
    int line_from_char(int iOffset);
    // The offset of the first character of visual line iLine, or -1 when there is none.
    int line_index(int iLine);
    // The length of the visual line holding iOffset, without its line break and, where the
    // line was wrapped, without the blanks at the wrap.
    int line_length(int iOffset);
    // The rectangle the text is laid out in, in viewport coordinates.
    QRect formatting_rect() const;

    // Gives the pane the size it was last given before it is shown, so that its lines wrap
    // at the right width at once (Qt delivers a hidden widget's resize only when it shows).
    void flush_pending_resize();

    // The context menu at document position iPosition: the pane's own actions (Copy, Select
    // All) and then whatever the menu extension adds. The caller owns the menu.
    class QMenu* context_menu_at(int iPosition, const QPoint& oAt);
    using TMenuExtension = std::function<void(class QMenu* pMenu, int iPosition)>;
    void set_menu_extension(TMenuExtension fnExtend) { m_fnExtendMenu = std::move(fnExtend); }

    int doc_position(int iOffset) const;
    int page_offset(int iPosition) const;

  protected:
    // A right click opens the menu on the verse under the mouse; the context-menu key, on
    // the verse of the caret.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

  private:
    // Lays out a block if it is not yet and returns its layout.
    class QTextLayout* laid_out(const class QTextBlock& block);
    void set_utf8_page(const char* cszPage, std::size_t uLength);
    // Lays out each block of a right-to-left page in its direction (see
    // set_interface_lines()), again whenever the document's layout has laid it out anew.
    void direct_blocks();

    bool m_blRightToLeft = false;
    std::vector<int> m_aInterfaceBlocks;  // block numbers, in order

    std::vector<int> m_aBlockStart;  // page offset of the first character of each block
    std::vector<int> m_aDocPos;      // of a UTF-8 page: the document position of each byte
    int m_iPageLength = 0;
    TMenuExtension m_fnExtendMenu;
};

#endif
