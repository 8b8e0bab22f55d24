// The main function of a GUI test program: runs one Qt Test object with a private runtime
// directory (0700), so that the reader's single-instance lock is this run's own.
#ifndef QRN_TESTS_GUI_GUIMAIN_H
#define QRN_TESTS_GUI_GUIMAIN_H

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>

// A shutdown of the reader ends the message loop, which leaves every later event loop (a
// dialog's or a menu's exec() too) ending at once: runs the main loop once to clear that.
inline void clear_ended_message_loop() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Where the main window's frame lies when nothing places it otherwise: 600 x 400, centred on
// the primary screen, worked out from the screen's geometry.
inline QRect centred_main_frame() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QRect(screen.x() + (screen.width() - 600) / 2, screen.y() + (screen.height() - 400) / 2,
                 600, 400);
}

// The environment of a run of the real program offscreen: its own runtime directory (made
// 0700 here) for the single-instance lock, its own configuration directory for the settings
// file, and message boxes written to stderr.
inline QProcessEnvironment program_environment(const QString& runtimeDir,
                                               const QString& configDir) {
    QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    env.insert("XDG_CONFIG_HOME", configDir);
    env.insert("QUIRN_BOXES_TO_STDERR", "1");
    return env;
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
