// quirn32: the reader. Shows the texts that lie beside the program, and starts where the
// user left off (see readersettings.h for the file).
//
// Two environment variables serve automated runs:
//   QUIRN_BOXES_TO_STDERR=1   message boxes are written to stderr ("caption: text") instead
//                             of being shown, so a run without a user cannot hang on one;
//   QUIRN_FIRST_PAGE=report   once the first page has been painted, print a line
//   QUIRN_FIRST_PAGE=quit     "first-page-ns <wall clock ns> rss-kb <n> hwm-kb <n>" to
//                             stdout; with "quit" the program then closes (benchmarks).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QTimer>

#include "appstate.h"
#include "firstpage.h"
#include "icon.h"
#include "language.h"
#include "mainwindow.h"
#include "readersettings.h"
#include "startup.h"
#include "textpane.h"

namespace {

bool has_display() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

// Reports the first paint of the page, then optionally closes the reader.
class TFirstPageProbe : public QObject {
  public:
    explicit TFirstPageProbe(bool blQuit) : m_blQuit(blQuit) {}

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && !m_blSeen) {
            m_blSeen = true;
            // After this paint has been done and flushed.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

  private:
    void report() {
        print_first_page_report();
        if (m_blQuit && g_App.m_hMainWnd != nullptr) {
            on_command(g_App.m_hMainWnd, IDM_QUIT, nullptr, 0);
        }
    }

    bool m_blQuit;
    bool m_blSeen = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Without any display Qt would abort; say what is missing instead.
    if (!has_display()) {
        std::fprintf(stderr,
                     "quirn32: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it on a desktop, or under a virtual display: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    // English for English locales, German (the texts of the sources) for all others.
    install_interface_language();
    QApplication::setWindowIcon(app_icon());
    const char* cszBoxes = std::getenv("QUIRN_BOXES_TO_STDERR");
    if (cszBoxes != nullptr && std::strcmp(cszBoxes, "1") == 0) {
        set_message_box_handler(
            [](QWidget*, const QString& text, const QString& caption, unsigned) {
                std::fprintf(stderr, "%s %s\n", caption.toUtf8().constData(),
                             text.toUtf8().constData());
                return 1;
            });
    }
    TStartOptions options;
    options.settingsFile = default_settings_file();
    const int iResult = start_up(options);
    if (iResult != 0) {
        return iResult;
    }
    const char* cszProbe = std::getenv("QUIRN_FIRST_PAGE");
    TFirstPageProbe* pProbe = nullptr;
    if (cszProbe != nullptr && cszProbe[0] != '\0') {
        pProbe = new TFirstPageProbe(std::strcmp(cszProbe, "quit") == 0);
        g_App.m_hTextEdit->viewport()->installEventFilter(pProbe);
    }
    const int iExit = run_message_loop();
    delete pProbe;
    return iExit;
}
