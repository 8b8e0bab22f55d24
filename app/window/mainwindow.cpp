/*
 * Builds the main window and turns what the reader does in it into changes of the shared
 * TAppState, whose navigator says which page to show. Menu items, the part combo box and the book
 * list all go through on_command() with a numeric id; jumps, moves and new choices end in
 * show_page(). A change of text is a pair of calls, deselect_text() and then select_text(), so the
 * controls are empty before they are filled. Each resize runs from the client area to on_size(),
 * which measures how much text fits before the page is shown. on_destroy() sets m_blShuttingDown,
 * and from then on commands, jumps and resizes return at once.
 */
#include "window/mainwindow.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QWindow>

#include "usermarks/accessiblesigns.h"
#include "window/accessiblecombo.h"
#include "window/accessiblemarkers.h"
#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "look/elided.h"
#include "look/literal.h"
#include "look/colours.h"
#include "dialogs/dialogs.h"
#include "look/icon.h"
#include "window/keyhook.h"
#include "navigat.h"
#include "window/pageextrasview.h"
#include "window/pageview.h"
#include "window/parallelview.h"
#include "window/studyplace.h"
#include "qrnimp.h"
#include "qrntext.h"
#include "reader/commands.h"
#include "reader/notescopy.h"
#include "reader/lexicon.h"
#include "reader/searchquery.h"
#include "reader/widetext.h"
#include "search/searchdialog.h"
#include "state/readersettings.h"
#include "window/textpane.h"
#include "window/versescrollbar.h"
#include "usermarks/markswindow.h"
#include "usermarks/versemenu.h"

namespace {

// The client area with the scroll bar at its right edge; every resize lays out the
// children anew.
class TClientArea : public QWidget {
  public:
    TClientArea(TMainWindow* pMain) : QWidget(pMain), m_pMain(pMain) {
        setObjectName("ClientArea");
        setAutoFillBackground(true);
    }

    void lay_out() {
        QScrollBar* pBar = m_pMain->state().m_hScrollBar;
        // The state's pointer to the bar is stored late in create_controls() and cleared in the
        // window's destructor; a resize outside that time has nothing to lay out.
        if (pBar == nullptr || pBar->parentWidget() != this) {
            return;
        }
        const int iBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pBar);
        // The bar takes its strip off the right edge and on_size() gets the rest: with a width of
        // 616 and a bar of 16, the bar starts at x = 600 and the layout is 600 wide.
        pBar->setGeometry(width() - iBar, 0, iBar, height());
        on_size(m_pMain, width() - iBar, height());
    }

  protected:
    void resizeEvent(QResizeEvent*) override { lay_out(); }

  private:
    TMainWindow* m_pMain;
};

// A jump is kept even if the session ends without a clean exit; paging writes nothing.
void keep_jump(TAppState& a) {
    // The writer is optional; without one the settings are written once, in on_destroy().
    if (a.m_pSettingsWriter) {
        a.m_pSettingsWriter->write_soon();
    }
}

// What the dialogs' "Vorschau" shows: the page at the position picked so far, in this window.
TShowPreview page_preview(TMainWindow* hwnd) {
    // The function keeps the window's pointer, so it must not be called after the window is gone.
    return [hwnd](TNavigator* pAt) { show_page(hwnd, pAt); };
}

// Win32 rectangles end one past their last pixel.
int rect_bottom(const QWidget* w) {
    // QRect::bottom() would be one less: a widget at y = 4 with height 24 gives 28 here and 27
    // there. on_size() counts on the larger value.
    return w->geometry().y() + w->geometry().height();
}

}  // namespace

QString unreadable_text_notice(const char* cszName) {
    return unreadable_text_notice(from_cp1252(cszName));
}

QString unreadable_text_notice(const QString& strName) {
    return TMainWindow::tr(
               "Die Übersetzung „%1“ kann nicht angezeigt werden: Die Datei fehlt, "
               "ist beschädigt oder enthält keine Verse.")
        .arg(strName);
}

// Half of the room left over goes on each side, added to the screen's own origin. For a screen
// 1920 wide at x = -1920 and a window 800 wide, x is -1920 + 560 = -1360. Without a screen the
// fallback rectangle has the window's size, which gives (0, 0).
QPoint centred_position() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const QRect rScreen =
        pScreen != nullptr ? pScreen->geometry() : QRect(0, 0, kMainWidth, kMainHeight);
    // The primary screen need not lie at the origin of the desktop (a second screen left of it).
    return QPoint(rScreen.x() + (rScreen.width() - kMainWidth) / 2,
                  rScreen.y() + (rScreen.height() - kMainHeight) / 2);
}

TAppState::TAppState() {
    m_fnReport = show_report;
}

TWindowStateHolder::TWindowStateHolder(std::unique_ptr<TAppState> pState)
    : m_pState(std::move(pState)) {}

// As a base of TMainWindow this is destroyed after that class's destructor body has run and its
// members are gone, so the state is still there while they use it. The texts are given back before
// the state itself is freed.
TWindowStateHolder::~TWindowStateHolder() {
    if (m_pState != nullptr) {
        m_pState->free_texts();
    }
}

// The order matters. create_menu() makes the actions that select_text() checks, create_controls()
// makes the pane that both the size keys and the key hook need, and select_text() comes last
// because it fills the controls and shows the page.
TMainWindow::TMainWindow(std::unique_ptr<TAppState> pState)
    : TWindowStateHolder(std::move(pState)) {
    state().m_hMainWnd = this;
    m_pParallel = make_parallel_view(this);
    setObjectName("DieQuirn");
    setWindowTitle(tr("Die Quirn"));
    setWindowIcon(app_icon());
    install_accessible_combo_boxes();
    install_accessible_signs();
    install_accessible_markers();
    create_menu();
    create_controls();
    create_type_size_keys();
    make_study_pane(this);
    state().m_hHook = new TKeyHook(this, state().m_hTextEdit);
    resize(kMainWidth, kMainHeight);
    // Installed on the application, the filter sees mouse presses for each child widget without a
    // filter of its own on every one; eventFilter() then keeps to this window's.
    qApp->installEventFilter(this);
    select_text(this, state().m_iCurrent);
}

// The hook goes first and by hand, because its destructor takes its filters off the pane, and the
// pane must still exist then. The child widgets die only later, in the base classes' destructors;
// the pointers are cleared before that, so that lay_out() and changeEvent() find null instead of a
// dying widget.
TMainWindow::~TMainWindow() {
    qApp->removeEventFilter(this);
    delete state().m_hHook;
    state().m_hHook = nullptr;
    state().m_hPartCombo = nullptr;
    state().m_hBookList = nullptr;
    state().m_hTextEdit = nullptr;
    state().m_hScrollBar = nullptr;
    state().m_hMainWnd = nullptr;
}

void TMainWindow::create_menu() {
    QMenuBar* pBar = menuBar();
    // Every item made here carries its id twice: as data, and in its object name, by which
    // command_action() finds it again (id 120 is "cmd120"). A name in another form would leave
    // that item out of reach.
    auto add = [this](QMenu* pMenu, const QString& text, unsigned uId) {
        QAction* pAction = pMenu->addAction(text);
        pAction->setData(uId);
        pAction->setObjectName(QStringLiteral("cmd%1").arg(uId));
        connect(pAction, &QAction::triggered, this,
                [this, uId] { on_command(this, uId, nullptr, 0); });
        return pAction;
    };

    QMenu* pProgram = pBar->addMenu(tr("&Programm"));
    pProgram->setObjectName("menuProgramm");
    add(pProgram, tr("&Gehe zu"), IDM_GOTO);
    add(pProgram, tr("&Textsuche..."), IDM_SEARCH)->setShortcut(QKeySequence::Find);
    add(pProgram, tr("&Kopieren..."), IDM_COPY);
    add(pProgram, tr("&Lesezeichen und Notizen..."), IDM_MARKS)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    pProgram->addSeparator();
    QAction* pBack = add(pProgram, tr("&Zurück"), IDM_BACK);
    pBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    // Both history items start disabled; update_history_actions() enables them once there is a
    // place to go to.
    pBack->setEnabled(false);
    QAction* pForward = add(pProgram, tr("&Vor"), IDM_FORWARD);
    pForward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    pForward->setEnabled(false);
    pProgram->addSeparator();
    add(pProgram, tr("&Beenden"), IDM_QUIT);

    QMenu* pTexts = pBar->addMenu(tr("&Übersetzung"));
    pTexts->setObjectName("menuUebersetzung");
    // This separator is the mark in front of which rebuild_text_actions() inserts the texts, so it
    // must exist before the call at the end of this function.
    m_pTextsEnd = pTexts->addSeparator();
    add_parallel_menu(this, pTexts, add(pTexts, tr("&Info"), IDM_TEXT_INFO));
    pTexts->addSeparator();
    add(pTexts, tr("Text &hinzufügen..."), IDM_ADD_TEXT);
    // Start-up gives these two their work (textshelf.h).
    add(pTexts, tr("Text &entfernen..."), IDM_REMOVE_TEXT);

    QMenu* pHelp = pBar->addMenu(tr("&Hilfe"));
    pHelp->setObjectName("menuHilfe");
    // The "F1" after the tab is a label only: the program has no accelerators.
    add(pHelp, tr("&Inhalt\tF1"), IDM_HELP);
    pHelp->addSeparator();
    add(pHelp, tr("&Info über..."), IDM_ABOUT);
    rebuild_text_actions();
}

// Can run again whenever the list of texts has changed. Pointers that text_action() gave out
// before are invalid afterwards.
void TMainWindow::rebuild_text_actions() {
    // A new list may hold other files under the names of the old.
    m_oExtras = TTextExtrasShelf();
    for (QAction* pAction : m_aTextActions) {
        // Deleting a QAction also takes it out of the menu that shows it.
        delete pAction;
    }
    m_aTextActions.clear();
    QMenu* pTexts = findChild<QMenu*>("menuUebersetzung");
    // One checkable item per text, in list order, in front of the separator. The ids end
    // at 1000, so a menu has room for 881 texts; further texts get no item rather than one
    // that does nothing.
    const int iCount = state().m_pList == nullptr
                           ? 0
                           : std::min(state().m_pList->count(),
                                      static_cast<int>(IDM_LAST_TEXT - IDM_FIRST_TEXT + 1));
    // The id follows the index in the list. With 881 ids ending at 1000 the first is 120, so text
    // 3 gets id 123, and on_command() subtracts the first id to come back to 3.
    for (int i = 0; i < iCount; ++i) {
        const unsigned uId = IDM_FIRST_TEXT + static_cast<unsigned>(i);
        QAction* pAction = new QAction(
            menu_literal(text_string(state().m_pList->data(i), state().m_pList->data(i)->name())),
            pTexts);
        pAction->setData(uId);
        pAction->setObjectName(QStringLiteral("cmd%1").arg(uId));
        pAction->setCheckable(true);
        connect(pAction, &QAction::triggered, this, [this, uId, i, pAction] {
            on_command(this, uId, nullptr, 0);
            // Qt toggles the mark itself; only the shown text keeps it.
            pAction->setChecked(!state().m_blShuttingDown && state().m_iCurrent == i);
        });
        pTexts->insertAction(m_pTextsEnd, pAction);
        m_aTextActions.push_back(pAction);
    }
}

void TMainWindow::create_controls() {
    TClientArea* pClient = new TClientArea(this);

    QComboBox* pCombo = new TElidingComboBox(pClient);
    pCombo->setObjectName("PartCombo");
    pCombo->setAccessibleName(tr("Abschnitt"));
    pCombo->setProperty("controlId", IDC_PARTCOMBO);
    pCombo->setEditable(false);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so select_text()
    // can set the part without starting a command.
    connect(pCombo, &QComboBox::activated, this,
            [this, pCombo] { on_command(this, IDC_PARTCOMBO, pCombo, CBN_SELCHANGE); });

    QListWidget* pList = new QListWidget(pClient);
    pList->setObjectName("BookList");
    pList->setAccessibleName(tr("Buch"));
    pList->setProperty("controlId", IDC_BOOKLIST);
    pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A choice by keyboard or mouse jumps to the book; so does a click on the chosen one.
    connect(pList, &QListWidget::currentRowChanged, this, [this, pList](int iRow) {
        // Row -1 means that no row is current, as after the list was cleared; there is no book to
        // jump to.
        if (iRow < 0) {
            return;
        }
        // A click that changes the row is reported twice, here on the press and then by
        // itemClicked. Going from row 2 to row 5 stores 5 and jumps, and the click on 5 that
        // follows is skipped. A second click on 5 changes no row, so itemClicked does the jump.
        // With the keyboard no click follows, hence -1.
        m_iMouseChangedRow = QGuiApplication::mouseButtons() != Qt::NoButton ? iRow : -1;
        on_command(this, IDC_BOOKLIST, pList, LBN_SELCHANGE);
    });
    connect(pList, &QListWidget::itemClicked, this, [this, pList](QListWidgetItem* pItem) {
        const int iRow = pList->row(pItem);
        if (iRow == m_iMouseChangedRow) {
            m_iMouseChangedRow = -1;  // the press that chose it has jumped already
            return;
        }
        on_command(this, IDC_BOOKLIST, pList, LBN_SELCHANGE);
    });

    TTextPane* pPane = new TTextPane(pClient);
    pPane->setObjectName("TextEdit");
    pPane->setAccessibleName(tr("Text"));
    pPane->setProperty("controlId", IDC_TEXTEDIT);
    // The extension runs each time a menu opens, so it reads the state afresh and offers entries
    // for the text shown at that moment.
    pPane->set_menu_extension([this, pPane](QMenu* pMenu, int iPosition) {
        add_verse_actions(pMenu, pPane, iPosition);
        TPageExtrasView::of(pPane)->add_actions(pMenu, iPosition);
        if (state().m_blTextReadable) {
            add_page_switches(pMenu, {state().m_pText}, true);
        }
    });
    TPageExtrasView::of(pPane)->set_actions(
        [this](ulong32 dwVerse) { jump_to(dwVerse); },
        [this](const QString& strNumber) { search_all_places(strNumber); },
        [this](IQuirnTextData* pText) { return text_extras(pText); });
    TPageExtrasView::of(pPane)->set_lexicon(
        [this](const std::string& strNumber) { return strongs_entry(strNumber); });

    TVerseScrollBar* pBar = new TVerseScrollBar(this, pClient);
    apply_window_colours(pClient, pPane, QApplication::palette());

    // lay_out() tests only the scroll bar's pointer before it calls on_size(), which uses the
    // other three as well. The bar is therefore stored last.
    state().m_hPartCombo = pCombo;
    state().m_hBookList = pList;
    state().m_hTextEdit = pPane;
    state().m_hScrollBar = pBar;
    setCentralWidget(pClient);
    pPane->setFocus();
}

void TMainWindow::create_type_size_keys() {
    // Keys without menu items, as the menu has no room for them; they work wherever the
    // focus is in the window.
    const struct {
        QList<QKeySequence> aKeys;
        int iChange;  // points; 0: back to normal
    } aSizeKeys[] = {
        {{QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1},
        {{QKeySequence::ZoomOut}, -1},
        {{QKeySequence(Qt::CTRL | Qt::Key_0)}, 0},
    };
    for (const auto& k : aSizeKeys) {
        QAction* pAction = new QAction(this);
        pAction->setShortcuts(k.aKeys);
        pAction->setShortcutContext(Qt::WindowShortcut);
        // Copied because the action outlives both the loop and the table.
        const int iChange = k.iChange;
        connect(pAction, &QAction::triggered, this, [this, iChange] {
            set_text_point_size(iChange == 0 ? m_iNormalTextPoints : m_iTextPoints + iChange);
        });
        addAction(pAction);
    }
    // QFontInfo gives the size of the font really in use; QFont::pointSize() is -1 for a font
    // whose size was set in pixels. The result is clamped so that "back to normal" is a size
    // set_text_point_size() accepts unchanged.
    const QFontInfo oNormal(state().m_hTextEdit->font());
    m_iNormalTextPoints = std::clamp(oNormal.pointSize(), kMinTextPoints, kMaxTextPoints);
    m_iTextPoints = m_iNormalTextPoints;
}

// The size is clamped before it is compared, so a further step at the largest or smallest size
// changes nothing and lays nothing out. The cast below relies on create_controls() having made a
// TClientArea the central widget.
void TMainWindow::set_text_point_size(int iPoints) {
    iPoints = std::clamp(iPoints, kMinTextPoints, kMaxTextPoints);
    if (iPoints == m_iTextPoints) {
        return;
    }
    m_iTextPoints = iPoints;
    QFont oFont = state().m_hTextEdit->font();
    oFont.setPointSize(iPoints);
    state().m_hTextEdit->setFont(oFont);
    // As after a resize: the lines and characters that fit now, and the page for them. A
    // window still to be shown does that once, with its first resize (a restored start).
    TClientArea* pClient = static_cast<TClientArea*>(centralWidget());
    if (!pClient->testAttribute(Qt::WA_PendingResizeEvent)) {
        pClient->lay_out();
    }
}

// Applies the kept settings and returns whether they held a place for the window; on false only
// the size of the type, the panes and the switches were restored.
bool TMainWindow::restore(const TWindowSettings& oKept) {
    // 0 stands for no kept size, and the normal one stays.
    if (oKept.m_iTextPoints != 0) {
        set_text_point_size(oKept.m_iTextPoints);
    }
    set_parallel_text_names(this, oKept.m_aParallelTexts);
    restore_study_pane(this, oKept);
    set_red_letters(oKept.m_blRedLetters);
    set_paragraphs(oKept.m_blParagraphs);
    if (!oKept.m_blHasGeometry) {
        return false;
    }
    setGeometry(oKept.m_rGeometry);
    m_blFrameFitted = true;  // the first frame leaves a kept geometry as it is
    if (oKept.m_blMaximized) {
        // The kept rectangle is set first, so that it is the one the window returns to when it is
        // no longer maximized.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    return true;
}

TWindowSettings TMainWindow::settings_to_keep() const {
    TWindowSettings o;
    o.m_iTextPoints = m_iTextPoints;
    o.m_blHasGeometry = true;
    // geometry() of a maximized window is the area it fills; normalGeometry() is the place to
    // return to, which restore() sets before maximizing again.
    o.m_rGeometry = isMaximized() ? normalGeometry() : geometry();
    o.m_blMaximized = isMaximized();
    o.m_aParallelTexts = parallel_text_names(this);
    keep_study_pane(this, o);
    o.m_blRedLetters = m_blRedLetters;
    o.m_blParagraphs = m_blParagraphs;
    return o;
}

// Makes the window with its frame kMainWidth by kMainHeight, once. The frame's margins are known
// only some time after the window is shown, so event() calls this again on each show, move and
// activation until they are. With margins of 8 left and right, the inside becomes kMainWidth - 16
// wide.
void TMainWindow::fit_into_frame() {
    QWindow* pWindow = windowHandle();
    if (m_blFrameFitted || pWindow == nullptr || !isVisible()) {
        return;
    }
    const QMargins m = pWindow->frameMargins();
    if (m.isNull()) {
        return;
    }
    // Set before the window is resized and moved: the move sends another Move event, which leads
    // back here and must find the work done.
    m_blFrameFitted = true;
    resize(kMainWidth - m.left() - m.right(), kMainHeight - m.top() - m.bottom());
    move(centred_position());  // a window's position is that of its frame
}

void TMainWindow::jump_to(ulong32 dwVerse) {
    TAppState& a = state();
    if (a.m_blShuttingDown) {
        return;
    }
    // The leading :: names the core's function; plain jump_to would find this member instead. When
    // it refuses the verse, nothing is written or shown.
    if (!::jump_to(a, dwVerse)) {
        return;
    }
    keep_jump(a);
    show_page(this, a.m_pNavigator);
    update_history_actions();
}

// Null means no text or no extras for it. Ask again for each use instead of keeping the pointer,
// since rebuild_text_actions() replaces the shelf it came from.
const qrn::extras::ExtrasView* TMainWindow::text_extras(IQuirnTextData* pText) {
    if (pText == nullptr) {
        return nullptr;
    }
    // A .qrn text is the store's, a .qrw text the core's own (reader/widetext.h).
    return m_oExtras.of(text_file_name(pText), pText->absolute_vers_count());
}

// Without a study shelf the entry is an empty string, the same as for a number that has none.
std::string TMainWindow::strongs_entry(const std::string& strNumber) const {
    return state().m_pStudyShelf ? lexicon_entry(*state().m_pStudyShelf, strNumber) : std::string();
}

// The switch is remembered even while no readable text is shown, and takes effect with the next
// page. An unchanged value repaints nothing.
void TMainWindow::set_red_letters(bool blRed) {
    if (blRed == m_blRedLetters) {
        return;
    }
    m_blRedLetters = blRed;
    if (state().m_blTextReadable && state().m_pNavigator != nullptr) {
        show_page(this, state().m_pNavigator);
    }
}

void TMainWindow::add_page_switches(QMenu* pMenu, const std::vector<IQuirnTextData*>& aTexts,
                                    bool blParagraphs) {
    // Offered with a text that holds extras only: a text without them shows as before.
    if (std::none_of(aTexts.begin(), aTexts.end(),
                     [this](IQuirnTextData* p) { return text_extras(p) != nullptr; })) {
        return;
    }
    const auto add = [this, pMenu](const QString& strText, const char* cszName, bool blOn,
                                   void (TMainWindow::*fnSet)(bool)) {
        QAction* pSwitch = pMenu->addAction(strText);
        pSwitch->setObjectName(QLatin1String(cszName));
        pSwitch->setCheckable(true);
        pSwitch->setChecked(blOn);
        // Connected after setChecked(), so giving the entry its starting mark does not call the
        // setter.
        connect(pSwitch, &QAction::toggled, this,
                [this, fnSet](bool blNow) { (this->*fnSet)(blNow); });
    };
    pMenu->addSeparator();
    add(tr("Worte Jesu rot"), "redLetters", m_blRedLetters, &TMainWindow::set_red_letters);
    // Breaks are looked up in the first text only, and only when the caller wants the switch at
    // all.
    if (blParagraphs && !aTexts.empty() && text_has_breaks(aTexts.front())) {
        add(tr("Absätze"), "paragraphs", m_blParagraphs, &TMainWindow::set_paragraphs);
    }
}

void TMainWindow::set_paragraphs(bool blOn) {
    if (blOn == m_blParagraphs) {
        return;
    }
    m_blParagraphs = blOn;
    if (state().m_blTextReadable && state().m_pNavigator != nullptr) {
        show_page(this, state().m_pNavigator);
    }
}

bool TMainWindow::text_has_breaks(IQuirnTextData* pText) {
    return pText != nullptr &&
           m_oExtras.holds_breaks(text_file_name(pText), pText->absolute_vers_count());
}

// The dialog must be opened first, as that creates m_pSearch on first use. search() comes last,
// because it works with the scope and the input set just before it.
void TMainWindow::search_all_places(const QString& strNumber) {
    open_search_dialog();
    m_pSearch->choose_bible();
    m_pSearch->scope()->setCurrentIndex(kWholeText);
    m_pSearch->input()->setText(strNumber);
    m_pSearch->search();
}

void TMainWindow::update_history_actions() {
    if (QAction* pBack = command_action(IDM_BACK)) {
        pBack->setEnabled(can_go_back(state()));
    }
    if (QAction* pForward = command_action(IDM_FORWARD)) {
        pForward->setEnabled(can_go_forward(state()));
    }
}

void TMainWindow::open_search_dialog() {
    // The dialog is made at its first use and then kept. select_text() tells only an existing
    // dialog about a change of text, so a new one must be given the shown text here, or null when
    // that cannot be read.
    if (m_pSearch == nullptr) {
        m_pSearch = new TSearchDialog(this, state(), [this](ulong32 dwVerse) { jump_to(dwVerse); });
        m_pSearch->set_text(state().m_blTextReadable ? state().m_pText : nullptr);
        offer_study_texts(this);
    }
    m_pSearch->show();
    m_pSearch->raise();
    m_pSearch->activateWindow();
    m_pSearch->input()->setFocus();
    // With the old query selected, typing replaces it.
    m_pSearch->input()->selectAll();
}

void TMainWindow::open_marks_window() {
    if (m_pMarks == nullptr) {
        m_pMarks = new TMarksWindow(
            this, state(), [this](ulong32 dwVerse) { jump_to(dwVerse); },
            [this] { show_page(this, state().m_pNavigator); });
    }
    // The window is kept between openings, so its list is brought up to date each time before it
    // is shown.
    m_pMarks->refresh();
    m_pMarks->show();
    m_pMarks->raise();
    m_pMarks->activateWindow();
}

// Takes the mouse's back and forward buttons as the history commands wherever the pointer is in
// this window. Presses are also delivered to objects that are not widgets, so isWidgetType() must
// come before the cast; comparing window() leaves the buttons alone in dialogs.
bool TMainWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::MouseButtonPress && pWatched->isWidgetType() &&
        static_cast<QWidget*>(pWatched)->window() == this) {
        const Qt::MouseButton eButton = static_cast<QMouseEvent*>(pEvent)->button();
        if (eButton == Qt::BackButton || eButton == Qt::ForwardButton) {
            on_command(this, eButton == Qt::BackButton ? IDM_BACK : IDM_FORWARD, nullptr, 0);
            // The press ends here; the widget under the pointer does not get it.
            return true;
        }
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

// Null for an index outside the menu, which includes texts beyond the room for ids, so callers
// must test the result.
QAction* TMainWindow::text_action(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_aTextActions.size())) {
        return nullptr;
    }
    return m_aTextActions[static_cast<std::size_t>(iIndex)];
}

QAction* TMainWindow::command_action(unsigned uId) const {
    return findChild<QAction*>(QStringLiteral("cmd%1").arg(uId));
}

bool TMainWindow::event(QEvent* pEvent) {
    // key_hook_proc() posts this event, and for an arrow key at an edge it posts the key again
    // right after it. Posted events arrive in order, so the step has changed the page by the time
    // the pane sees the key.
    if (pEvent->type() == TVerseStepEvent::type_id()) {
        const auto* pStep = static_cast<TVerseStepEvent*>(pEvent);
        on_verse_step(this, pStep->m_iDirection, pStep->m_iStart, pStep->m_iEnd);
        return true;
    }
    const bool blHandled = QMainWindow::event(pEvent);
    switch (pEvent->type()) {
        // The window system frames a shown window, and then moves or activates it.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::WindowActivate:
            fit_into_frame();
            break;
        default:
            break;
    }
    return blHandled;
}

void TMainWindow::changeEvent(QEvent* pEvent) {
    // The desktop's palette changed (the window has none of its own, so it follows).
    if (pEvent->type() == QEvent::PaletteChange && state().m_hTextEdit != nullptr) {
        apply_window_colours(centralWidget(), state().m_hTextEdit, palette());
        parallel_pane_follow(this);
    }
    QMainWindow::changeEvent(pEvent);
}

void TMainWindow::closeEvent(QCloseEvent* pEvent) {
    on_destroy(this);
    pEvent->accept();
}

// Runs its work once, however often it is called. The settings come first, since they need the
// window's place and the shown text; the controls are emptied next, while the text is still held,
// and only then are the texts released.
void on_destroy(TMainWindow* hwnd) {
    TAppState& a = hwnd->state();
    if (a.m_blShuttingDown) {
        return;
    }
    // While the window still has its place and the shown text is still held.
    if (a.m_pSettingsWriter) {
        a.m_pSettingsWriter->write_now();
    } else {
        write_settings(a, hwnd->settings_to_keep());
    }
    deselect_text(hwnd, a.m_iCurrent);
    release_texts(a);
    forget_parallel_page(hwnd);
    // From here on commands, resizes and jumps that still arrive before the event loop ends return
    // early and do not touch the released texts.
    a.m_blShuttingDown = true;
    delete a.m_hHook;
    // Cleared because the window's destructor deletes the hook too; deleting null does nothing.
    a.m_hHook = nullptr;
    QCoreApplication::exit(0);
}

void on_size(TMainWindow* hwnd, int W, int H) {
    TAppState& a = hwnd->state();
    if (a.m_blShuttingDown) {
        return;
    }
    QComboBox* pCombo = a.m_hPartCombo;
    QListWidget* pList = a.m_hBookList;
    TTextPane* pPane = a.m_hTextEdit;
    // The left third holds the combo box and the list, the other two the pane. With W = 600, H =
    // 400 and a combo box 24 high, T is 200: the combo box is 192 wide and ends at 28, the list
    // runs from 36 to 400, and the pane's area starts at x = 202, is 392 wide and also ends at
    // 400. std::max keeps sizes from going negative in a tiny window.
    const int T = W / 3;
    // A closed combo box is as high as it wants; the 80 pixels of the Win32 layout include
    // the drop-down list, which Qt opens on its own.
    pCombo->setGeometry(4, 4, std::max(0, T - 8), pCombo->sizeHint().height());
    int iTop = pCombo->geometry().y();
    int iBottom = rect_bottom(pCombo);
    pList->setGeometry(4, iBottom + 8, std::max(0, T - 8), std::max(0, H - 4 - iBottom - iTop));
    iBottom = rect_bottom(pList);
    pPane->setGeometry(
        place_study_pane(hwnd, QRect(T + 2, 4, std::max(0, 2 * T - 8), std::max(0, iBottom - 4))));
    // Qt holds back the resize event of a widget that is still hidden. The measures below need the
    // pane laid out at its new size, so it is delivered now.
    pPane->flush_pending_resize();
    parallel_pane_follow(hwnd);

    const QFontMetrics fm = pPane->fontMetrics();
    const QRect F = pPane->formatting_rect();
    // Only whole lines count: a height of 500 with lines of 17 gives 29. The key hook takes
    // m_iLines - 1 for the last visible line, so this must be right before the page is shown. The
    // characters per line are an estimate from the average width.
    a.m_iLines = F.height() / std::max(1, fm.height());
    a.m_iLineChars = F.width() / std::max(1, fm.averageCharWidth());
    show_page(hwnd, a.m_pNavigator);
}

namespace {

// What the copy dialog copies when asked for headings and notes, of a shown text that holds
// extras.
TRangeText notes_range_text(TMainWindow* hwnd) {
    IQuirnTextData* pText = hwnd->state().m_pText;
    if (hwnd->text_extras(pText) == nullptr) {
        // An empty function stands for no headings or notes to copy; callers can test it like a
        // bool.
        return {};
    }
    return [hwnd, pText](const TNavigator* pFrom, const TNavigator* pTo, QString& strText) {
        const qrn::extras::ExtrasView* pExtras = hwnd->text_extras(pText);
        if (pExtras == nullptr) {
            return TCopyResult::Unreadable;
        }
        std::string strCopy;
        // Both ends belong to the range: from verse 10 to verse 12 is 12 - 10 + 1 = 3 verses.
        const TCopyResult eResult = range_with_notes(
            pText, *pExtras, pFrom, pTo->absolute_vers() - pFrom->absolute_vers() + 1, strCopy);
        strText = QString::fromStdString(strCopy);
        return eResult;
    };
}

}  // namespace

// Ids of texts are handled first and return early; the rest go through the switch. uCode matters
// only for the combo box and the list, whose notifications share this path with the menu.
void on_command(TMainWindow* hwnd, unsigned uId, QObject* /*pControl*/, unsigned uCode) {
    TAppState& a = hwnd->state();
    if (a.m_blShuttingDown) {
        return;
    }
    if (uId >= IDM_FIRST_TEXT && uId <= IDM_LAST_TEXT) {
        const int iNew = static_cast<int>(uId - IDM_FIRST_TEXT);
        if (!is_other_text(a, iNew)) {
            return;
        }
        // The old text's entries must go first: select_text() only adds parts to the combo box,
        // which would otherwise list those of both texts.
        deselect_text(hwnd, a.m_iCurrent);
        select_text(hwnd, iNew);
        // select_text() has updated the history items itself.
        return;
    }
    TNavigator* nav = a.m_pNavigator;
    switch (uId) {
        case IDM_COPY:
            if (a.m_blTextReadable) {
                // Texts side by side copy as their columns show them, without the option.
                const TRangeText parallel = parallel_range_text(hwnd);
                copy_to_clipboard(hwnd, nav, page_preview(hwnd), parallel,
                                  parallel ? TRangeText() : notes_range_text(hwnd));
                // The dialog's preview may have left another position on the page; this shows the
                // navigator's own again.
                show_page(a.m_hMainWnd, nav);
            }
            break;
        case IDM_GOTO:
            if (a.m_blTextReadable) {
                // The place asked for is a jump, kept in the history.
                if (const std::optional<ulong32> oChosen =
                        goto_dialog(hwnd, *nav, QT_TRANSLATE_NOOP("TGotoDialog", "Gehe zu..."),
                                    page_preview(hwnd))) {
                    ::jump_to(a, *oChosen);
                }
                keep_jump(a);
                // Needed after a cancelled dialog as well, since its preview may have changed the
                // page while the navigator stayed where it was.
                show_page(a.m_hMainWnd, nav);
            }
            break;
        case IDM_SEARCH:
            hwnd->open_search_dialog();
            break;
        case IDM_MARKS:
            hwnd->open_marks_window();
            break;
        case IDM_BACK:
        case IDM_FORWARD:
            // With nowhere to go the call returns false, and the page is left as it is.
            if (uId == IDM_BACK ? go_back(a) : go_forward(a)) {
                show_page(hwnd, nav);
            }
            break;
        case IDM_TEXT_INFO:
            info_dialog(hwnd, a.m_pText);
            break;
        case IDM_ABOUT:
            about_dialog(hwnd, a.m_pList);
            break;
        case IDM_HELP:
            message_box(hwnd, QT_TRANSLATE_NOOP("Message", "Comes later.."),
                        QT_TRANSLATE_NOOP("Message", "Hilfe -> Inhalt"), TReportKind::Plain);
            break;
        case IDM_QUIT:
            // Close the window for real: it stops handling steps and scrolling once the
            // text is given back.
            hwnd->close();
            break;
        case IDC_PARTCOMBO:
            if (uCode == CBN_SELCHANGE) {
                select_part(a, a.m_hPartCombo->currentIndex());
                keep_jump(a);
                // A new part has other books; filling the list also shows the page, so no
                // show_page() follows here.
                fill_book_list(hwnd, nav);
            }
            break;
        case IDC_BOOKLIST:
            if (uCode == LBN_SELCHANGE) {
                select_book(a, a.m_hBookList->currentRow());
                keep_jump(a);
                show_page(hwnd, nav);
            }
            break;
        default:
            break;
    }
    hwnd->update_history_actions();
}

// Expects the part combo box to be empty, as it is at start-up and after deselect_text(). The
// title and the menu's mark are set for an unreadable text too, so that the user sees which one
// was chosen.
void select_text(TMainWindow* hwnd, int iIndex) {
    TAppState& a = hwnd->state();
    QComboBox* pCombo = a.m_hPartCombo;
    // The first lock loads the text: show the wait cursor meanwhile. The navigator goes where
    // the user left the text.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool blReadable = switch_text(a, iIndex, [&a](int i) { restore_position(a, i); });
    QGuiApplication::restoreOverrideCursor();

    const char* cszName = a.m_pText->name();
    // The title's prefix in the interface's language, then the text's name.
    hwnd->setWindowTitle(
        title_literal(TMainWindow::tr("Die Quirn - ") + text_string(a.m_pText, cszName)));

    if (QAction* pAction = hwnd->text_action(iIndex)) {
        pAction->setChecked(true);
    }

    if (!blReadable) {
        // Nothing to select or scroll; the pane says why, and the menu still switches.
        a.m_hScrollBar->setRange(0, 0);
        a.m_hScrollBar->setEnabled(false);
        a.m_hTextEdit->set_notice(unreadable_text_notice(text_string(a.m_pText, cszName)));
        // No page is shown, so no offsets of the previous text may remain; the key hook compares
        // the selection with m_iLastVisibleEnd.
        a.m_iFirstBlockEnd = a.m_iPrevFirstBlockEnd = a.m_iLastVisibleEnd = 0;
        hwnd->update_history_actions();
        if (TSearchDialog* pSearch = hwnd->search_dialog()) {
            pSearch->set_text(nullptr);
        }
        return;
    }

    {
        const QSignalBlocker oBlock(pCombo);
        const ulong32 n = a.m_pText->part_count();
        for (ulong32 u = 0; u < n; ++u) {
            pCombo->addItem(text_string(a.m_pText, a.m_pText->part_name(u)));
        }
        pCombo->setCurrentIndex(a.m_pNavigator->part());
    }
    {
        // A new range can move the bar's value to fit into it. Blocked, that is not reported as
        // scrolling before the page is ready.
        const QSignalBlocker oBlock(a.m_hScrollBar);
        a.m_hScrollBar->setEnabled(true);
        // The bar's values count verses from 0, so a text of 100 verses gets 0 to 99.
        a.m_hScrollBar->setRange(0, static_cast<int>(a.m_pText->absolute_vers_count() - 1));
    }
    // Also shows the page, at the position restored by switch_text().
    fill_book_list(hwnd, a.m_pNavigator);
    hwnd->update_history_actions();
    if (TSearchDialog* pSearch = hwnd->search_dialog()) {
        pSearch->set_text(a.m_pText);
    }
}

void deselect_text(TMainWindow* hwnd, int iIndex) {
    TAppState& a = hwnd->state();
    if (QAction* pAction = hwnd->text_action(iIndex)) {
        pAction->setChecked(false);
    }
    // The text itself is left by the core (switch_text(), release_texts()).
    hide_parallel_pane(hwnd);
    // Clearing changes the current entries; the blockers keep that from being reported as a choice
    // by the user.
    const QSignalBlocker oCombo(a.m_hPartCombo);
    const QSignalBlocker oList(a.m_hBookList);
    a.m_hPartCombo->clear();
    a.m_hBookList->clear();
}

// Lists the books of the part nav stands in and then shows the page, so callers need not do so
// themselves. The text must be readable, as its books are read here.
void fill_book_list(TMainWindow* hwnd, TNavigator* nav) {
    TAppState& a = hwnd->state();
    {
        // Without the blocker, a change of the current row while the list is rebuilt could run the
        // IDC_BOOKLIST command and jump to a book nobody chose. It ends with this block, before
        // the page is shown.
        const QSignalBlocker oBlock(a.m_hBookList);
        a.m_hBookList->clear();
        const ulong32 p = static_cast<ulong32>(nav->part());
        const ulong32 n = a.m_pText->book_count(p);
        for (ulong32 u = 0; u < n; ++u) {
            a.m_hBookList->addItem(text_string(a.m_pText, a.m_pText->book_name(p, u)));
        }
    }
    show_page(hwnd, nav);
}
