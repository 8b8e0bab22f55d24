// The floor for the reader's start-up benchmark: a bare Qt 6 main window with a read-only
// text pane showing one page of plain text, reporting its first paint the way quirn32 does
// with QUIRN_FIRST_PAGE=quit ("first-page-ns <ns> rss-kb <n> hwm-kb <n>"), then quitting.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, std::strlen(field), field) == 0) {
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
        }
    }
    return -1;
}

class Probe : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                timespec ts;
                clock_gettime(CLOCK_REALTIME, &ts);
                std::printf("first-page-ns %lld rss-kb %ld hwm-kb %ld\n",
                            static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                            status_kb("VmRSS:"), status_kb("VmHWM:"));
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* pane = new QPlainTextEdit(&window);
    pane->setReadOnly(true);
    QString page;
    for (int i = 1; i <= 12; ++i) {
        page += QStringLiteral(
                    "Book %1,1\nThe quick brown fox jumps over the lazy dog, again "
                    "and again, until the line wraps at the edge of the pane.\n")
                    .arg(i);
    }
    pane->setPlainText(page);
    window.setCentralWidget(pane);
    window.resize(600, 400);
    Probe probe;
    pane->viewport()->installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
