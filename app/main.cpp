// quirn32: the reader. Shows the texts that lie beside the program and the user's own, and
// starts where the user left off (see readersettings.h for the file). Of its command line it
// reads --help and --version alone.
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

#include "state/appstate.h"
#include "firstpage.h"
#include "look/icon.h"
#include "state/language.h"
#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "quitsignals.h"
#include "state/readersettings.h"
#include "startup.h"
#include "window/textpane.h"

#ifndef QRN_VERSION
#define QRN_VERSION "unknown"
#endif

namespace {

const char kHelp[] =
    "usage: quirn32 [--help | --version]\n"
    "\n"
    "The reader of scripture translations. It shows the .qrn texts installed beside\n"
    "the program and the user's own texts. Only one instance runs per user.\n"
    "Arguments other than these are ignored:\n"
    "\n"
    "  -h, --help      print this help and exit\n"
    "      --version   print the version and exit\n"
    "\n"
    "Texts are listed from, in this order (a text whose name is listed already is\n"
    "left out):\n"
    "  the directory of the program, its symbolic links resolved\n"
    "  $XDG_DATA_HOME/quirn/ (default ~/.local/share/quirn/), the user's own texts,\n"
    "      added with 'qrn pack --install SOURCE'\n"
    "\n"
    "Environment:\n"
    "  XDG_DATA_HOME            where the user's own texts lie (see above)\n"
    "  XDG_CONFIG_HOME          where quirn/quirn32.ini keeps the shown text, the\n"
    "                           positions, the window and the type size (default\n"
    "                           ~/.config; a relative path is ignored)\n"
    "  XDG_RUNTIME_DIR          holds the lock DieQuirn.lock that keeps a second\n"
    "                           instance from starting (default /run/user/UID). Without\n"
    "                           a private runtime directory there is no lock: readers\n"
    "                           then share the settings file, and each writes back only\n"
    "                           the values it changed\n"
    "  DISPLAY, WAYLAND_DISPLAY the display to show the window on\n"
    "  QT_QPA_PLATFORM          the Qt platform plug-in: xcb, wayland, offscreen, ...\n"
    "                           Without any of these three the reader says so and exits.\n"
    "  QUIRN_BOXES_TO_STDERR=1  write message boxes to stderr (\"caption text\")\n"
    "                           instead of showing them, for runs without a user\n"
    "  QUIRN_FIRST_PAGE=report  once the first page is painted, print\n"
    "                           \"first-page-ns N rss-kb N hwm-kb N\" to stdout\n"
    "  QUIRN_FIRST_PAGE=quit    the same, then close the reader\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 without a display or when no text\n"
    "can be loaded, 255 when another instance is running.\n";

// --help or --version: prints and returns true, and the reader does not start.
bool answer_command_line(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quirn32 %s\n", QRN_VERSION);
            return true;
        }
    }
    return false;
}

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
        if (TMainWindow* pWindow = m_blQuit ? running_window() : nullptr) {
            on_command(pWindow, IDM_QUIT, nullptr, 0);
        }
    }

    bool m_blQuit;
    bool m_blSeen = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (answer_command_line(argc, argv)) {
        return 0;
    }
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
            [](QWidget*, const QString& text, const QString& caption, TReportKind) {
                std::fprintf(stderr, "%s %s\n", caption.toUtf8().constData(),
                             text.toUtf8().constData());
                return TReportAnswer::Ok;
            });
    }
    TStartOptions options;
    options.settingsFile = default_settings_file();
    const int iResult = start_up(options);
    if (iResult != 0) {
        return iResult;
    }
    quit_on_signals([] {
        if (TMainWindow* pWindow = running_window()) {
            on_command(pWindow, IDM_QUIT, nullptr, 0);
        }
    });
    const char* cszProbe = std::getenv("QUIRN_FIRST_PAGE");
    TFirstPageProbe* pProbe = nullptr;
    if (cszProbe != nullptr && cszProbe[0] != '\0') {
        pProbe = new TFirstPageProbe(std::strcmp(cszProbe, "quit") == 0);
        TMainWindow* pWindow = running_window();
        pWindow->state().m_hTextEdit->viewport()->installEventFilter(pProbe);
        // A restored parallel view paints its page in the columns.
        if (QWidget* pColumns = parallel_page_widget(pWindow)) {
            pColumns->installEventFilter(pProbe);
        }
    }
    const int iExit = run_message_loop();
    delete pProbe;
    return iExit;
}
