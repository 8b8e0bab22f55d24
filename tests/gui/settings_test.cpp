// Where the reader was left: the shown text, each text's position, the window and the type
// size kept in the settings file from one run to the next, driven offscreen. Damaged files,
// texts that have gone and windows off every screen fall back to the start without settings.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "state/appstate.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "window/pageview.h"
#include "qrnimp.h"
#include "state/readersettings.h"
#include "startup.h"
#include "window/textpane.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    return running_window()->state();
}

int verse() {
    return static_cast<int>(app().m_pNavigator->absolute_vers());
}

void go(int iAbsVerse) {
    app().m_pNavigator->set_absolute_vers(static_cast<ulong32>(iAbsVerse));
    show_page(app().m_hMainWnd, app().m_pNavigator);
}

void show_text(int iIndex) {
    app().m_hMainWnd->command_action(IDM_FIRST_TEXT + static_cast<unsigned>(iIndex))->trigger();
}

QString first_line() {
    return app().m_hMainWnd->findChild<TTextPane*>("TextEdit")->document()->firstBlock().text();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Starts the program on the bundled texts with its own configuration and runtime directory;
// QUIRN_FIRST_PAGE is first_page.
void start_program(QProcess& reader, const QString& runtime, const QString& config,
                   const char* first_page) {
    QProcessEnvironment env = program_environment(runtime, config);
    env.insert("QUIRN_FIRST_PAGE", first_page);
    reader.setProcessEnvironment(env);
    reader.start(QStringLiteral(QRN_OUT_DIR "/quirn32"), {});
}

// The first n positions of a settings file: "name=verse".
QStringList stored_positions(const QString& file, int n) {
    QSettings written(file, QSettings::IniFormat);
    QStringList kept;
    for (int i = 1; i <= n; ++i) {
        kept << written.value(QString("positions/%1/text").arg(i)).toString() + "=" +
                    written.value(QString("positions/%1/verse").arg(i)).toString();
    }
    return kept;
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

  private:
    int m_iBoxes = 0;
    QTemporaryDir m_texts;

    // Starts the reader on Alpha (0) and Béta (1) with the given settings file.
    void start(const QString& settings) {
        TStartOptions options;
        options.textDir = m_texts.path();
        options.settingsFile = settings;
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app().m_hMainWnd));
    }
    // Closes the window as the user does, which writes the settings, and shuts down.
    void close_reader() {
        app().m_hMainWnd->command_action(IDM_QUIT)->trigger();
        shut_down();
        clear_ended_message_loop();
    }
    // The state of a start without settings: the first text at its first verse, every
    // other text at its first verse too, the window centred, the desktop's type size.
    void verify_default_start() {
        TMainWindow* w = app().m_hMainWnd;
        QCOMPARE(app().m_iCurrent, 0);
        QCOMPARE(verse(), 0);
        QCOMPARE(w->frameGeometry(), centred_main_frame());
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->text_point_size(), w->normal_text_point_size());
        show_text(1);
        QCOMPARE(verse(), 0);
        show_text(0);
        QCOMPARE(m_iBoxes, 0);
    }

  private slots:
    void initTestCase() {
        set_message_box_handler([this](QWidget*, const QString&, const QString&, TReportKind) {
            ++m_iBoxes;
            return TReportAnswer::Ok;
        });
        QVERIFY(m_texts.isValid());
        write_file(m_texts.filePath("alpha.qrn"),
                   packed(alpha_source([](const char* b, int c, int v) {
                       return std::string(b) + " " + std::to_string(c) + " " + std::to_string(v);
                   })));
        write_file(m_texts.filePath("beta.qrn"),
                   packed("# name\tBéta\n# copyright\tlibre\npart\tbook\tchapter\tverse\ttext\n"
                          "Única\tGénesis\t1\t1\tY el espíritu.\n"
                          "Única\tGénesis\t1\t2\tY dijo Dios.\n"
                          "Única\tGénesis\t2\t1\tFueron acabados.\n"));
    }
    void init() { m_iBoxes = 0; }
    void cleanup() {
        shut_down();
        clear_ended_message_loop();
    }

    // The per-user file lies in the user's configuration directory, and the program uses it.
    void program_keeps_its_file() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString expected = config.filePath("quirn/quirn32.ini");
        QCOMPARE(default_settings_file(), expected);
        qunsetenv("XDG_CONFIG_HOME");

        QTemporaryDir runtime;
        QProcess reader;
        start_program(reader, runtime.path(), config.path(), "quit");
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitCode(), 0);
        QVERIFY(!reader.readAllStandardError().contains("Fehler"));
        QSettings written(expected, QSettings::IniFormat);
        QCOMPARE(written.value("reader/text").toString(), QString("King James Version"));
        QVERIFY(!QFile::exists(expected + ".new"));
    }

    // No file: the start of always. Closing then writes one, private as its directories (under
    // the usual umask); a mode the user gives it stays through the next write.
    void no_file_starts_as_without_settings() {
        const mode_t oldUmask = ::umask(022);
        QTemporaryDir config;
        const QString file = config.filePath("sub/dir/quirn32.ini");
        start(file);
        verify_default_start();
        close_reader();
        QVERIFY(QFileInfo(file).isFile());
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
        };
        QCOMPARE(mode(config.filePath("sub")), 0700u);
        QCOMPARE(mode(config.filePath("sub/dir")), 0700u);
        QCOMPARE(mode(file), 0600u);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        start(file);
        close_reader();
        QCOMPARE(mode(file), 0640u);
        ::umask(oldUmask);
    }

    // Text, positions, type size and window come back; a text not shown in a run keeps its
    // place for the next one, and a restored window is not refitted once it is framed.
    void round_trip() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        start(file);
        go(7);
        show_text(1);
        go(2);
        TMainWindow* w = app().m_hMainWnd;
        const int points = w->normal_text_point_size() + 3;
        w->set_text_point_size(points);
        const QRect placed(40, 50, 520, 330);
        w->setGeometry(placed);
        QCOMPARE(w->geometry(), placed);
        close_reader();

        for (int run = 0; run < 2; ++run) {
            start(file);
            w = app().m_hMainWnd;
            QCOMPARE(app().m_iCurrent, 1);
            QCOMPARE(verse(), 2);
            QCOMPARE(first_line(), QString("Génesis 2,1"));
            QCOMPARE(w->text_point_size(), points);
            QCOMPARE(w->geometry(), placed);
            QCOMPARE(m_iBoxes, 0);
            if (run == 0) {
                close_reader();  // Alpha not shown in this run
            }
        }
        show_text(0);
        QCOMPARE(verse(), 7);
        QCOMPARE(first_line(), QString("Mitte 1,2"));
    }

    void maximized_window_round_trip() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        start(file);
        const QRect normal(30, 40, 500, 300);
        app().m_hMainWnd->setGeometry(normal);
        app().m_hMainWnd->showMaximized();
        // Maximised, the window is as wide as the screen.
        QTRY_VERIFY(app().m_hMainWnd->isMaximized() && app().m_hMainWnd->width() > 700);
        close_reader();

        start(file);
        QVERIFY(app().m_hMainWnd->isMaximized());
        app().m_hMainWnd->showNormal();
        QTRY_COMPARE(app().m_hMainWnd->geometry(), normal);
    }

    // Hand-written files of values that are well formed but do not fit as they stand.
    void stored_values_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("vers");
        QTest::addColumn<QRect>("geometry");  // null: placed as without settings

        QTest::newRow("text gone")
            << QByteArray(
                   "[reader]\ntext=Gamma\n[positions]\n1\\text=Gamma\n1\\verse=0\n"
                   "2\\text=Alpha\n2\\verse=4\n")
            << 0 << 4 << QRect();
        QTest::newRow("second text")
            << QByteArray(
                   "[reader]\ntext=B\xc3\xa9ta\n[positions]\n1\\text=B\xc3\xa9ta\n"
                   "1\\verse=1\n")
            << 1 << 1 << QRect();
        QTest::newRow("past the end clamps")
            << QByteArray("[positions]\n1\\text=Alpha\n1\\verse=11\n") << 0 << 10 << QRect();
        QTest::newRow("past 32 bits clamps")
            << QByteArray("[positions]\n1\\text=Alpha\n1\\verse=4294967297\n") << 0 << 10
            << QRect();
        QTest::newRow("first of a name counts")
            << QByteArray("[positions]\n1\\text=Alpha\n1\\verse=3\n2\\text=Alpha\n2\\verse=9\n")
            << 0 << 3 << QRect();
        QTest::newRow("on a screen") << QByteArray("[window]\nx=50\ny=60\nwidth=500\nheight=300\n")
                                     << 0 << 0 << QRect(50, 60, 500, 300);
        QTest::newRow("off every screen")
            << QByteArray("[window]\nx=-5000\ny=-5000\nwidth=500\nheight=300\n") << 0 << 0
            << QRect();
        QTest::newRow("right of every screen")
            << QByteArray("[window]\nx=790\ny=10\nwidth=500\nheight=300\n") << 0 << 0 << QRect();
        QTest::newRow("top above every screen")
            << QByteArray("[window]\nx=10\ny=-100\nwidth=500\nheight=300\n") << 0 << 0 << QRect();
    }
    void stored_values() {
        QFETCH(QByteArray, contents);
        QFETCH(int, current);
        QFETCH(int, vers);
        QFETCH(QRect, geometry);
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        write_bytes(file, contents);
        start(file);
        QCOMPARE(app().m_iCurrent, current);
        QCOMPARE(verse(), vers);
        if (geometry.isNull()) {
            QCOMPARE(app().m_hMainWnd->frameGeometry(), centred_main_frame());
        } else {
            QCOMPARE(app().m_hMainWnd->geometry(), geometry);
        }
        QCOMPARE(m_iBoxes, 0);
    }

    // The position of a text that is not installed now is kept for when it comes back.
    void gone_text_keeps_its_position() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        write_bytes(file, "[positions]\n1\\text=Gamma\n1\\verse=17\n");
        start(file);
        close_reader();
        QCOMPARE(stored_positions(file, 3), QStringList({"Alpha=0", "Béta=0", "Gamma=17"}));
    }

    // Whatever lies where the file should be, the start is the one without settings, with
    // no box; and closing leaves a good file where one can be written.
    void damaged_file_data() {
        QTest::addColumn<QString>("kind");  // "file", "directory", "unwritable"
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty file") << "file" << QByteArray();
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i) {
            garbage.append(static_cast<char>((i * 7919 + i / 256) % 256));
        }
        QTest::newRow("garbage bytes") << "file" << garbage;
        QTest::newRow("garbage among keys")
            << "file" << QByteArray("[reader]\ntext=B\xc3\xa9").append(garbage).append("\n");
        QTest::newRow("no sections")
            << "file" << QByteArray("text=Béta\nverse=2\nx=50\ny=60\nwidth=500\nheight=300\n");
        QTest::newRow("wrong types")
            << "file"
            << QByteArray(
                   "[reader]\ntext=@ByteArray(B\xc3\xa9ta)\ntypeSize=big\n"
                   "[window]\nx=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x2)\ny=1.5\nwidth=@Rect(0 0 "
                   "500 300)\nheight=300\nmaximized=yes\nstate=\"not bytes\"\n"
                   "[positions]\n1\\text=@ByteArray(Alpha)\n1\\verse=3\n"
                   "2\\text=B\xc3\xa9ta\n2\\verse=two\n");
        QTest::newRow("lists where one value belongs")
            << "file"
            << QByteArray(
                   "[reader]\ntext=Alpha, B\xc3\xa9ta\ntypeSize=10, 12\n"
                   "[positions]\n1\\text=Alpha\n1\\verse=\"3, 4\"\n");
        QTest::newRow("negative numbers")
            << "file"
            << QByteArray(
                   "[reader]\ntypeSize=-12\n[window]\nx=10\ny=10\nwidth=-500\n"
                   "height=-300\n[positions]\n1\\text=Alpha\n1\\verse=-3\n");
        QTest::newRow("huge numbers")
            << "file"
            << QByteArray(
                   "[reader]\ntypeSize=4294967308\n[window]\nx=2147483648\ny=10\n"
                   "width=99999999\nheight=300\n[positions]\n1\\text=Alpha\n"
                   "1\\verse=99999999999999999999999\n");
        QTest::newRow("sizes out of range")
            << "file"
            << QByteArray(
                   "[reader]\ntypeSize=49\n[window]\nx=10\ny=10\nwidth=20\n"
                   "height=20\n");
        QTest::newRow("bad window state")
            << "file" << QByteArray("[window]\nstate=@ByteArray(\\xff\\0garbage)\n");
        // A state Qt's own restoring would follow into memory it does not own.
        QTest::newRow("bent window state")
            << "file"
            << QByteArray(
                   "[window]\nstate=@ByteArray(\\0\\0\\0\\xff\\0\\0\\0\\0\\xfd\\0\\0\\0\\x1\\0\\0"
                   "\\xdd\\0\\0\\0\\0\\0\\0\\0\\0\\0\\xfc)\n");
        QTest::newRow("too large to be ours") << "file"
                                              << QByteArray("[reader]\ntext=B\xc3\xa9ta\n;")
                                                     .append(QByteArray(2 << 20, 'x'))
                                                     .append("\n");
        QTest::newRow("directory in its place") << "directory" << QByteArray();
        QTest::newRow("unwritable location") << "unwritable" << QByteArray();
    }
    void damaged_file() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, contents);
        QTemporaryDir config;
        QString file = config.filePath("quirn32.ini");
        if (kind == "file") {
            write_bytes(file, contents);
        } else if (kind == "directory") {
            QVERIFY(QDir().mkpath(file));
        } else {
            // No one, not even root, can make a file here.
            file = "/proc/quirn-settings-test/quirn32.ini";
        }
        start(file);
        verify_default_start();
        go(3);
        close_reader();

        if (kind == "file") {
            start(file);
            QCOMPARE(verse(), 3);
        } else if (kind == "directory") {
            QVERIFY(QFileInfo(file).isDir());
            QVERIFY(!QFile::exists(file + ".new"));
        }
        QCOMPARE(m_iBoxes, 0);
    }

    // A start that died before it got going (its marker is left beside the file) does not use
    // the stored window and type size again; the next write replaces them and the marker.
    void failed_start_is_not_repeated() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        write_bytes(file,
                    "[reader]\ntypeSize=30\n[window]\nx=50\ny=60\nwidth=500\nheight=300\n"
                    "[positions]\n1\\text=Alpha\n1\\verse=4\n");
        write_bytes(file + ".starting", "");
        start(file);
        QCOMPARE(app().m_hMainWnd->frameGeometry(), centred_main_frame());
        QCOMPARE(app().m_hMainWnd->text_point_size(), app().m_hMainWnd->normal_text_point_size());
        QCOMPARE(verse(), 4);  // positions are kept
        close_reader();
        QVERIFY(!QFile::exists(file + ".starting"));
        start(file);
        QCOMPARE(app().m_hMainWnd->frameGeometry(), centred_main_frame());
        QCOMPARE(app().m_hMainWnd->text_point_size(), app().m_hMainWnd->normal_text_point_size());
        // Started well, the marker is made and then removed again.
        QVERIFY(QFile::exists(file + ".starting"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(file + ".starting"), 5000);
    }

    // A jump is written soon, without an exit; paging is not.
    void jump_written_soon() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        start(file);
        go(5);  // paging, as the keys do
        app().m_hMainWnd->jump_to(7);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).isFile(), 5000);
        QSettings written(file, QSettings::IniFormat);
        QCOMPARE(written.value("positions/1/text").toString(), QString("Alpha"));
        QCOMPARE(written.value("positions/1/verse").toInt(), 7);
    }

    // SIGTERM (a logout) closes the reader as the user does: its place is written.
    void terminated_reader_writes_its_place() {
        QTemporaryDir config;
        QTemporaryDir runtime;
        QProcess reader;
        start_program(reader, runtime.path(), config.path(), "report");
        QVERIFY(reader.waitForStarted(20000));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += reader.readAllStandardOutput()).contains("first-page"),
                                 20000);
        reader.terminate();  // SIGTERM
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        QSettings written(config.filePath("quirn/quirn32.ini"), QSettings::IniFormat);
        QCOMPARE(written.value("reader/text").toString(), QString("King James Version"));
    }

    // Another reader on the same file (no single-instance lock): each writes back only the
    // values it changed, and keeps the other's.
    void second_reader_keeps_the_others_values() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        write_bytes(file,
                    "[reader]\ntext=Alpha\n[positions]\n1\\text=Alpha\n1\\verse=5\n"
                    "2\\text=B\xc3\xa9ta\n2\\verse=1\n");
        start(file);
        QCOMPARE(verse(), 5);
        go(8);
        // Meanwhile the other reader has shown Béta, moved it and closed.
        write_bytes(file,
                    "[reader]\ntext=B\xc3\xa9ta\n[positions]\n1\\text=Alpha\n1\\verse=5\n"
                    "2\\text=B\xc3\xa9ta\n2\\verse=2\n3\\text=Gamma\n3\\verse=4\n");
        close_reader();
        QSettings written(file, QSettings::IniFormat);
        QCOMPARE(written.value("reader/text").toString(), QString("Béta"));
        QCOMPARE(stored_positions(file, 3), QStringList({"Alpha=8", "Béta=2", "Gamma=4"}));
    }

    // A settings file that is a symbolic link stays one: the file it points to is written.
    // A relative XDG_CONFIG_HOME is ignored.
    void settings_path() {
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath("dotfiles")));
        const QString target = config.filePath("dotfiles/quirn32.ini");
        write_bytes(target, "[positions]\n1\\text=Alpha\n1\\verse=2\n");
        const QString link = config.filePath("quirn32.ini");
        QVERIFY(QFile::link("dotfiles/quirn32.ini", link));
        start(link);
        QCOMPARE(verse(), 2);
        go(6);
        close_reader();
        QVERIFY(QFileInfo(link).isSymLink());
        QSettings written(target, QSettings::IniFormat);
        QCOMPARE(written.value("positions/1/verse").toInt(), 6);
        // Nothing else is left beside either.
        QCOMPARE(
            QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"dotfiles", "quirn32.ini"}));
        QCOMPARE(QDir(config.filePath("dotfiles"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"quirn32.ini"}));

        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", config.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", "relative/config");
        const QString file = default_settings_file();
        qputenv("HOME", home);
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(file, config.filePath(".config/quirn/quirn32.ini"));
    }

    // A file with the positions of many texts that have gone is read in linear time and
    // written back bounded: the installed texts', then the gone ones in the file's order
    // (the most recently gone first) up to the bound.
    void many_positions_are_bounded() {
        QTemporaryDir config;
        const QString file = config.filePath("quirn32.ini");
        QByteArray contents = "[positions]\n";
        const int gone = 20000;
        for (int i = 1; i <= gone; ++i) {
            contents += QByteArray::number(i) + "\\text=Gone " + QByteArray::number(i) + "\n" +
                        QByteArray::number(i) + "\\verse=" + QByteArray::number(i) + "\n";
        }
        contents += QByteArray::number(gone + 1) + "\\text=Alpha\n" + QByteArray::number(gone + 1) +
                    "\\verse=3\n";
        write_bytes(file, contents);
        start(file);
        QCOMPARE(verse(), 3);
        close_reader();
        QSettings written(file, QSettings::IniFormat);
        written.beginGroup("positions");
        const QStringList groups = written.childGroups();
        QCOMPARE(groups.size(), 4096);
        QCOMPARE(written.value("1/text").toString(), QString("Alpha"));
        QCOMPARE(written.value("3/text").toString(), QString("Gone 1"));
        QCOMPARE(written.value("4096/text").toString(), QString("Gone 4094"));
        QVERIFY(QFileInfo(file).size() < (1 << 20));
    }

    // Without a file name nothing is read or written: the tests' own starts stay clean.
    void no_file_name_writes_nothing() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        start(QString());
        go(3);
        close_reader();
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(QDir(config.path()).isEmpty());
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestSettings>(argc, argv);
}

#include "settings_test.moc"
