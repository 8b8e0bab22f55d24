// app/window/: the main window and everything on it: the page of verses (pageview), the
// text pane, the verse scroll bar, the key hook and the wheel, and the combo boxes' names
// for screen readers. It opens the dialogs and the search and passes them what they need
// of the window, so that neither includes from here.
//
// The main window: menu, part combo box, book list, text pane and scroll bar; the commands,
// the layout and the switching between texts.
#ifndef QRN_APP_WINDOW_MAINWINDOW_H
#define QRN_APP_WINDOW_MAINWINDOW_H

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMainWindow>

#include "QRNDLL.h"
#include "reader/pageextras.h"
#include "state/readersettings.h"
#include "window/windowstate.h"

class QAction;
class QMenu;
class QObject;
class TNavigator;
class TSearchDialog;
class TMarksWindow;
class TParallelView;

// Command ids, one number space for menu items, texts and child controls.
enum : unsigned {
    IDM_COPY = 101,
    IDM_GOTO = 102,
    IDM_TEXT_INFO = 103,
    IDM_PLACEHOLDER = 104,
    IDM_ABOUT = 105,
    IDM_HELP = 106,
    IDM_SEARCH = 107,
    IDM_BACK = 108,
    IDM_FORWARD = 109,
    IDM_ADD_TEXT = 110,
    IDM_REMOVE_TEXT = 111,
    IDM_MARKS = 112,
    IDM_FIRST_TEXT = 120,  // 120 + index of the text
    IDM_LAST_TEXT = 1000,
    IDM_QUIT = 2001,
    IDC_BOOKLIST = 3001,
    IDC_TEXTEDIT = 3002,
    IDC_PARTCOMBO = 3004,
};
// Notification of a user's choice in the part combo box or the book list.
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned LBN_SELCHANGE = 1;

// The size of the main window with its frame and menu.
constexpr int kMainWidth = 600;
constexpr int kMainHeight = 400;

// Holds the main window's state for the window's whole life. A base of TMainWindow in front
// of QMainWindow, so that the texts are freed only after the window's children (dialogs,
// panes, marks) that show them have gone.
class TWindowStateHolder {
  protected:
    explicit TWindowStateHolder(std::unique_ptr<TAppState> pState);
    ~TWindowStateHolder();
    TWindowStateHolder(const TWindowStateHolder&) = delete;
    TWindowStateHolder& operator=(const TWindowStateHolder&) = delete;

    std::unique_ptr<TAppState> m_pState;
};

class TMainWindow : private TWindowStateHolder, public QMainWindow {
    Q_DECLARE_TR_FUNCTIONS(TMainWindow)

  public:
    // Takes the session, its texts listed, and builds the menu with one item per text, the
    // child controls and the key hook, and selects the session's text m_iCurrent. The window
    // is 600 x 400 and not yet shown.
    explicit TMainWindow(std::unique_ptr<TAppState> pState);
    ~TMainWindow() override;

    // The session the window shows and the window's parts; it lives as long as the window.
    TAppState& state() const { return *m_pState; }
    // The texts side by side (parallelview.h): the columns' pane and page.
    TParallelView* parallel_view() const { return m_pParallel; }

    // The menu item of text iIndex, or null (past the 881 ids the menu has room for).
    QAction* text_action(int iIndex) const;
    // Makes the menu items of the texts again, after the list of texts has changed.
    void rebuild_text_actions();
    QAction* command_action(unsigned uId) const;

    // The point size of the pane's type. It lasts for the session; whoever keeps settings
    // keeps it through settings_to_keep and gives it back through restore at the next start.
    int text_point_size() const { return m_iTextPoints; }
    // Sets the pane's type to iPoints, within kMinTextPoints..kMaxTextPoints, and composes
    // the page again for the lines and characters that then fit.
    void set_text_point_size(int iPoints);
    // The size of the desktop's font, which the pane has until it is changed.
    int normal_text_point_size() const { return m_iNormalTextPoints; }

    // Moves the reader to an absolute verse of the shown text, as a jump: the position left
    // goes into the text's history. Nothing happens when the text shows no verses.
    void jump_to(ulong32 dwVerse);
    // Greys "Zurück" and "Vor" out where the shown text's history has nowhere to go.
    void update_history_actions();
    // The search dialog, opened by "Textsuche..." and then kept; null before.
    TSearchDialog* search_dialog() const { return m_pSearch; }
    void open_search_dialog();
    // The window of bookmarks and notes, opened by "Lesezeichen und Notizen..." and then
    // kept; null before.
    TMarksWindow* marks_window() const { return m_pMarks; }
    void open_marks_window();
    // Lists every verse of a Strong's number ("H430") in the search dialog.
    void search_all_places(const QString& strNumber);

    // What a text of the list holds beside its verses, opened at its first use; null when it
    // holds nothing or it cannot be read.
    const qrn::extras::ExtrasView* text_extras(IQuirnTextData* pText);
    TTextExtrasShelf& extras_shelf() { return m_oExtras; }
    // The entry of a Strong's number ("H430") in the lexicons of the window's study shelf,
    // for the tool tips of the page and the columns; "" when none has it.
    std::string strongs_entry(const std::string& strNumber) const;
    // "Worte Jesu rot": the words of Jesus in red, in texts that mark them (on by default).
    bool red_letters() const { return m_blRedLetters; }
    void set_red_letters(bool blRed);
    // "Absätze": the page in paragraphs and poetry lines (reader/paragraphs.h), in texts that
    // break into them; off by default.
    bool paragraphs() const { return m_blParagraphs; }
    void set_paragraphs(bool blOn);
    // The context menu's switches of the page: "Worte Jesu rot" where one of aTexts holds
    // extras, and with blParagraphs "Absätze" where the first of them breaks into paragraphs.
    void add_page_switches(QMenu* pMenu, const std::vector<IQuirnTextData*>& aTexts,
                           bool blParagraphs);
    // Whether pText breaks into paragraphs or poetry lines anywhere; its page shows them
    // with paragraphs() on.
    bool text_has_breaks(IQuirnTextData* pText);

    // Once the window system has put a frame around the shown window: makes the window
    // 600 x 400 with its frame and centres the frame on the screen. Without a frame (no
    // window manager) the window stays as it is. Only the first frame counts.
    void fit_into_frame();
    // Gives the built, not yet shown window the kept type size, state and geometry. False
    // when oKept has no geometry: the window is then to be placed as without settings.
    bool restore(const TWindowSettings& oKept);
    // The type size, state and normal geometry, to be kept for the next start.
    TWindowSettings settings_to_keep() const;

  protected:
    bool event(QEvent* pEvent) override;
    // The mouse's back and forward buttons anywhere in the window.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

  private:
    void create_menu();
    void create_controls();
    void create_type_size_keys();

    std::vector<QAction*> m_aTextActions;
    QAction* m_pTextsEnd = nullptr;  // the separator after the texts' items
    int m_iMouseChangedRow = -1;     // book row just chosen by a mouse press
    int m_iNormalTextPoints = 0;
    int m_iTextPoints = 0;
    bool m_blFrameFitted = false;
    TSearchDialog* m_pSearch = nullptr;
    TTextExtrasShelf m_oExtras;
    bool m_blRedLetters = true;
    bool m_blParagraphs = false;
    TMarksWindow* m_pMarks = nullptr;
    TParallelView* m_pParallel = nullptr;  // a child of the window
};

// The top-left corner that centres a window of 600 x 400 on the primary screen, each
// coordinate a signed division that truncates toward zero (a smaller screen gives a
// negative position).
QPoint centred_position();

// Lays out the children for a client area of W x H (without the scroll bar), measures the
// pane's lines and characters and shows the page.
void on_size(TMainWindow* hwnd, int W, int H);
void on_command(TMainWindow* hwnd, unsigned uId, QObject* pControl, unsigned uCode);
// Shows text iIndex: leaves the shown one (switch_text()), then fills the title, the menu's
// mark, the selectors and the scroll bar, or puts the notice into the pane.
void select_text(TMainWindow* hwnd, int iIndex);
// Clears what showed the shown text (its mark, the columns, the selectors) before it is left.
void deselect_text(TMainWindow* hwnd, int iIndex);
void fill_book_list(TMainWindow* hwnd, TNavigator* nav);
// The window closes: gives the shown text back, removes the hook, ends the message loop.
// From here on every late event is ignored.
void on_destroy(TMainWindow* hwnd);

// The notice shown in the pane when the chosen text cannot be shown.
QString unreadable_text_notice(const char* cszName);
// The same for a name already in Unicode.
QString unreadable_text_notice(const QString& strName);

#endif
