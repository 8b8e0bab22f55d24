// The main function of a GUI test program: runs one Qt Test object with a private runtime
// directory (0700), so that the reader's single-instance lock is this run's own.
#ifndef QRN_TESTS_GUI_GUIMAIN_H
#define QRN_TESTS_GUI_GUIMAIN_H

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

// A shutdown of the reader ends the message loop, which leaves every later event loop (a
// dialog's or a menu's exec() too) ending at once: runs the main loop once to clear that.
inline void clear_ended_message_loop() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

template <class TTestObject>
int run_gui_tests(int argc, char** argv) {
    char runtime[] = "/tmp/quirn-gui-test-XXXXXX";
    if (mkdtemp(runtime) == nullptr) {
        return 2;
    }
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    int result;
    {
        QApplication app(argc, argv);
        TTestObject test;
        result = QTest::qExec(&test, argc, argv);
    }
    QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
    return result;
}

#endif
