// Grabs the reader's main window at a chapter, or one of its dialogs, into a PNG:
//   quirn32_screenshot [--parallel] [--dark] [--dialog goto|copy|info|about] OUT.png
//                      [BOOK [CHAPTER]]
//   quirn32_screenshot --search QUERY OUT.png   (the search dialog beside the main window,
//                                                 which shows the first verse found)
// (default: John 3 of the first text). It starts the reader as usual (texts beside this
// program, the interface in the language of the environment), moves the first text's
// navigator, waits until the window is on screen and saves what it shows; with --dialog it
// opens that dialog from the menu and saves the dialog. --dark shows the window in the Fusion
// style with a dark desktop palette; --parallel shows the next two texts beside the first.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QWindow>

#include "state/appstate.h"
#include "look/colours.h"
#include "dialogs/dialogs.h"
#include "state/language.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "window/pageview.h"
#include "window/parallelview.h"
#include "qrnimp.h"
#include "search/searchdialog.h"
#include "startup.h"
#include "window/textpane.h"

namespace {

// The state of the window start_up() made.
TAppState& window_state() {
    return running_window()->state();
}

bool go_to(const char* cszBook, int iChapter) {
    TAppState& a = window_state();
    IQuirnTextData* pText = a.m_pText;
    for (ulong32 p = 0; p < pText->part_count(); ++p) {
        for (ulong32 b = 0; b < pText->book_count(p); ++b) {
            const char* cszName = pText->book_name(p, b);
            if (cszName != nullptr && std::strcmp(cszName, cszBook) == 0) {
                a.m_pNavigator->set_part(static_cast<int>(p));
                a.m_pNavigator->set_book(static_cast<int>(b));
                a.m_pNavigator->set_chapter(iChapter - 1);
                a.m_pNavigator->set_vers(0);
                show_page(a.m_hMainWnd, a.m_pNavigator);
                return true;
            }
        }
    }
    return false;
}

void wait_until_shown(QWidget* pWidget) {
    QElapsedTimer timer;
    timer.start();
    while ((pWidget->windowHandle() == nullptr || !pWidget->windowHandle()->isExposed()) &&
           timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Let the first paints settle.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Opens the dialog from the menu, saves it once it is on screen and closes it.
bool grab_dialog(unsigned uCommand, const QString& strOut) {
    bool blSaved = false;
    QTimer oPoll;
    QObject::connect(&oPoll, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr) {
            return;
        }
        oPoll.stop();
        wait_until_shown(pDialog);
        blSaved = pDialog->grab().save(strOut, "PNG");
        pDialog->done(0);
    });
    oPoll.start(20);
    window_state().m_hMainWnd->command_action(uCommand)->trigger();
    return blSaved;
}

// Types the query into the search dialog, goes to the first verse found and saves the main
// window with the dialog beside it.
bool grab_search(const QString& strQuery, const QString& strOut) {
    TMainWindow* pMain = window_state().m_hMainWnd;
    pMain->command_action(IDM_SEARCH)->trigger();
    TSearchDialog* pDialog = pMain->search_dialog();
    pDialog->input()->setText(strQuery);
    pDialog->go_to_row(0);
    pDialog->move(pMain->frameGeometry().topRight() + QPoint(8, 0));
    wait_until_shown(pDialog);
    const QPixmap oMain = pMain->grab();
    const QPixmap oDialog = pDialog->grab();
    QPixmap oBoth(oMain.width() + 8 + oDialog.width(), std::max(oMain.height(), oDialog.height()));
    oBoth.fill(QColor(0x80, 0x80, 0x80));
    QPainter oPainter(&oBoth);
    oPainter.drawPixmap(0, 0, oMain);
    oPainter.drawPixmap(oMain.width() + 8, 0, oDialog);
    oPainter.end();
    return oBoth.save(strOut, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    unsigned uDialog = 0;
    bool blDark = false;
    QString strSearch;
    if (argc > 2 && std::strcmp(argv[1], "--search") == 0) {
        strSearch = QString::fromLocal8Bit(argv[2]);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    bool blParallel = false;
    if (argc > 1 && std::strcmp(argv[1], "--parallel") == 0) {
        blParallel = true;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (argc > 1 && std::strcmp(argv[1], "--dark") == 0) {
        blDark = true;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (argc > 2 && std::strcmp(argv[1], "--dialog") == 0) {
        const char* cszName = argv[2];
        const struct {
            const char* cszName;
            unsigned uCommand;
        } aDialogs[] = {
            {"goto", IDM_GOTO}, {"copy", IDM_COPY}, {"info", IDM_TEXT_INFO}, {"about", IDM_ABOUT}};
        for (const auto& d : aDialogs) {
            if (std::strcmp(cszName, d.cszName) == 0) {
                uDialog = d.uCommand;
            }
        }
        if (uDialog == 0) {
            std::fprintf(stderr, "%s: no dialog \"%s\"\n", argv[0], cszName);
            return 2;
        }
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: %s [--parallel] [--dark] [--dialog goto|copy|info|about] OUT.png [BOOK "
            "[CHAPTER]]\n",
            argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    install_interface_language();
    if (blDark) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(sample_dark_palette());
    }
    TStartOptions options;
    options.lockFile = QDir::tempPath() + QStringLiteral("/quirn32_screenshot.lock");
    if (start_up(options) != 0) {
        return 1;
    }
    const char* cszBook = argc > 2 ? argv[2] : "John";
    const int iChapter = argc > 3 ? std::atoi(argv[3]) : 3;
    if (!go_to(cszBook, iChapter)) {
        std::fprintf(stderr, "%s: no book \"%s\" in the first text\n", argv[0], cszBook);
        shut_down();
        return 1;
    }
    if (blParallel) {
        std::vector<int> aOthers;
        for (int i = 1; i < window_state().m_iNavigatorCount && aOthers.size() < 2; ++i) {
            aOthers.push_back(i);
        }
        set_parallel_texts(window_state().m_hMainWnd, aOthers);
    }
    if (blDark) {
        // The first verse selected, to show the selection's colours.
        window_state().m_hTextEdit->set_sel(0, window_state().m_iFirstBlockEnd - 2);
    }
    wait_until_shown(window_state().m_hMainWnd);
    const QString strOut = QString::fromLocal8Bit(argv[1]);
    const bool blSaved = !strSearch.isEmpty() ? grab_search(strSearch, strOut)
                         : uDialog != 0       ? grab_dialog(uDialog, strOut)
                                        : window_state().m_hMainWnd->grab().save(strOut, "PNG");
    shut_down();
    if (!blSaved) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
