// The floor for the reader's start-up benchmark: a bare Qt 6 main window with a read-only
// text pane showing one page of plain text, reporting its first paint the way quirn32 does
// with QUIRN_FIRST_PAGE=quit ("first-page-ns <ns> rss-kb <n> hwm-kb <n>"), then quitting.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include "firstpage.h"

namespace {

class Probe : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                print_first_page_report();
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
