/*
 * Keeps a pane of commentaries and lexicons beside the page and holds pane, menu item, layout and
 * settings in step. make_study_pane() builds the shelf, the pane and the item; without texts there
 * is no pane, so the other functions look it up through study_pane() and cope with null.
 * Visibility goes through set_shown(). Verses travel both ways: the page tells the pane its first
 * verse, and the pane or a search hit moves the page.
 */
#include "window/studyplace.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QResizeEvent>

#include "navigat.h"
#include "reader/readermarks.h"
#include "reader/studyshelf.h"
#include "reader/textlist.h"
#include "state/readersettings.h"
#include "search/searchdialog.h"
#include "study/studypane.h"
#include "window/mainwindow.h"
#include "window/textpane.h"

namespace {

const char* const kActionName = "studyAction";

// Lays the window's children out again, as after a resize.
void lay_out_again(TMainWindow* hwnd) {
    QWidget* pClient = hwnd->centralWidget();
    QResizeEvent oEvent(pClient->size(), pClient->size());
    QCoreApplication::sendEvent(pClient, &oEvent);
}

// Setting the check mark emits toggled(), whose slot calls this function again with the same
// value; the inner call finds the mark already set, so no further signal follows and the recursion
// ends there.
void set_shown(TMainWindow* hwnd, bool blShown) {
    TStudyPane* pPane = study_pane(hwnd);
    if (pPane == nullptr) {
        return;
    }
    pPane->setVisible(blShown);
    if (QAction* pAction = hwnd->findChild<QAction*>(QLatin1String(kActionName))) {
        pAction->setChecked(blShown);
    }
    // Must follow setVisible(), because place_study_pane() gives the pane room according to
    // isVisible().
    lay_out_again(hwnd);
}

void show_study_place(TMainWindow* hwnd, const TStudyPlace& oPlace) {
    TStudyPane* pPane = study_pane(hwnd);
    if (pPane == nullptr) {
        return;
    }
    pPane->show_place(oPlace);
    set_shown(hwnd, true);
    TAppState& a = hwnd->state();
    ulong32 dwVerse = 0;
    if (oPlace.m_eKind == qrn::study::Kind::kCommentary && a.m_blTextReadable &&
        a.m_pText != nullptr && find_verse(a.m_pText, oPlace.m_oVerse, dwVerse)) {
        hwnd->jump_to(dwVerse);
    }
}

}  // namespace

void make_study_pane(TMainWindow* hwnd) {
    // Where the texts are listed from (TReaderSession::m_strTextDir): the directory given,
    // else the program's; then the user's texts directory when its texts are listed.
    TAppState& a = hwnd->state();
    std::vector<std::string> aDirs{
        a.m_strTextDir.empty()
            ? QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()
            : a.m_strTextDir};
    if (a.m_strTextDir.empty() || a.m_blWithUserTexts) {
        for (const std::string& strDir : user_text_dirs()) {
            aDirs.push_back(strDir);
        }
    }
    a.m_pStudyShelf = std::make_unique<TStudyShelf>(aDirs);
    auto* pPane = new TStudyPane(
        hwnd->centralWidget(), *a.m_pStudyShelf, [hwnd](const qrn::marks::VerseKey& oKey) {
            TAppState& a = hwnd->state();
            ulong32 dwVerse = 0;
            if (a.m_pText != nullptr && find_verse(a.m_pText, oKey, dwVerse)) {
                hwnd->jump_to(dwVerse);
            }
        });
    if (!pPane->has_texts()) {
        delete pPane;
        return;
    }
    QMenu* pProgram = hwnd->findChild<QMenu*>(QStringLiteral("menuProgramm"));
    QAction* pAction = new QAction(TStudyPane::tr("&Studium"), hwnd);
    pAction->setObjectName(QLatin1String(kActionName));
    pAction->setCheckable(true);
    QObject::connect(pAction, &QAction::toggled, hwnd,
                     [hwnd](bool blShown) { set_shown(hwnd, blShown); });
    // After "Lesezeichen und Notizen...", before the separator.
    QAction* pMarks = hwnd->command_action(IDM_MARKS);
    const QList<QAction*> aActions = pProgram->actions();
    const int i = static_cast<int>(aActions.indexOf(pMarks));
    // insertAction() with null appends, which happens when the marks item is the last entry or not
    // in the menu (indexOf() gives -1). With it at index 3 of 6, the new item goes in front of
    // index 4.
    pProgram->insertAction(i >= 0 && i + 1 < aActions.size() ? aActions[i + 1] : nullptr, pAction);
}

QRect place_study_pane(TMainWindow* hwnd, const QRect& rPage) {
    TStudyPane* pPane = study_pane(hwnd);
    if (pPane == nullptr || !pPane->isVisible()) {
        return rPage;
    }
    // Two fifths go to the pane, less a gap of 4 pixels. For a page at x 0 and 1000 wide, iPane is
    // 400: the page keeps 0 to 599, the pane starts at 604 and is 396 wide. max() stops a negative
    // width in a very narrow window.
    const int iPane = rPage.width() * 2 / 5;
    pPane->setFont(hwnd->state().m_hTextEdit->font());
    pPane->setGeometry(rPage.right() + 1 - iPane + 4, rPage.y(), std::max(0, iPane - 4),
                       rPage.height());
    return QRect(rPage.x(), rPage.y(), rPage.width() - iPane, rPage.height());
}

void study_pane_follow(TMainWindow* hwnd, const TNavigator& oAt) {
    TStudyPane* pPane = study_pane(hwnd);
    TAppState& a = hwnd->state();
    qrn::marks::VerseKey oKey;
    // Visibility is not tested: a hidden pane is told the verse too, so that it is not behind when
    // opened.
    if (pPane != nullptr && a.m_pText != nullptr &&
        verse_key(a.m_pText, oAt.absolute_vers(), oKey)) {
        pPane->show_verse(oKey);
    }
}

void study_texts_added(TMainWindow* hwnd) {
    if (TStudyPane* pPane = study_pane(hwnd)) {
        pPane->reload();
    } else {
        make_study_pane(hwnd);  // a new shelf, of the directories as they are now
    }
    set_shown(hwnd, true);
    offer_study_texts(hwnd);
}

void offer_study_texts(TMainWindow* hwnd) {
    TSearchDialog* pSearch = hwnd->search_dialog();
    if (pSearch == nullptr) {
        return;
    }
    const TStudyPane* pPane = study_pane(hwnd);
    // The callback holds just hwnd and looks the pane up when a hit is opened, so it does not
    // depend on one pane object.
    pSearch->set_study_texts(pPane != nullptr ? pPane->directories() : std::vector<std::string>(),
                             [hwnd](const TStudyPlace& oPlace) { show_study_place(hwnd, oPlace); });
}

void restore_study_pane(TMainWindow* hwnd, const TWindowSettings& oKept) {
    if (TStudyPane* pPane = study_pane(hwnd)) {
        pPane->set_choice(oKept.m_strCommentary, oKept.m_strLexicon);
        set_shown(hwnd, oKept.m_blStudyShown);
    }
}

void keep_study_pane(const TMainWindow* hwnd, TWindowSettings& oKeep) {
    if (TStudyPane* pPane = study_pane(const_cast<TMainWindow*>(hwnd))) {
        // isHidden() rather than !isVisible(), since a pane is also not visible while its window
        // is not shown. Without a pane oKeep stays as it was.
        oKeep.m_blStudyShown = !pPane->isHidden();
        oKeep.m_strCommentary = pPane->commentary();
        oKeep.m_strLexicon = pPane->lexicon();
    }
}
