// The reader's main window, driven offscreen: start-up and its failures, the menu and the
// selectors, the page, the keys, the scroll bar, the type size, the colours, the English
// interface, what a screen reader learns, and the shutdown. Message boxes are captured.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QResource>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "state/appstate.h"
#include "look/colours.h"
#include "faults.h"
#include "reader/memory.h"
#include "look/icon.h"
#include "window/keyhook.h"
#include "state/language.h"
#include "state/librarymessage.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "window/pageview.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "startup.h"
#include "testutil.h"
#include "window/textpane.h"
#include "window/versescrollbar.h"
#include "gui/accessibility.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

// One captured message box. The handler set in initTestCase appends one per report, in order of
// appearance, so tests address them by index. It drops the report's kind.
struct Box {
    QString caption;
    QString text;
};

// A verse text long enough to wrap over two lines of the pane.
std::string verse_text(const std::string& tag) {
    // The tag stands at the very front, so a test can find a verse on the page by its tag and
    // select it there. The fixed tail makes each verse more than one line, which the arrow key
    // tests need to tell a move of the caret from a step of the page.
    return tag + " und es geschah in jenen Tagen dass viele Worte gesprochen wurden ohne Ende.";
}

// Alpha (see fixtures.h) with verses tagged "Book-C-V" that wrap over two lines.
std::string alpha() {
    // Book "Anfang", chapter 1, verse 2 gives the tag "Anfang-1-2". No two verses share a tag, so
    // finding one in the pane tells which verse is shown.
    return alpha_source([](const char* book, int c, int v) {
        return verse_text(std::string(book) + "-" + std::to_string(c) + "-" + std::to_string(v));
    });
}

// Beta: accented names and words, stored as Windows-1252.
std::string beta_source() {
    return "# name\tBéta\n# copyright\tlibre\npart\tbook\tchapter\tverse\ttext\n"
           "Única\tGénesis\t1\t1\tY el espíritu de Dios se movía sobre las aguas.\n"
           "Única\tGénesis\t1\t2\tY dijo Dios: Sea la luz.\n"
           "Única\tGénesis\t2\t1\tFueron acabados los cielos.\n";
}

// Delivers posted events (steps, re-posted keys) until none are left, at most `rounds`
// times, and returns how many verse steps the main window handled meanwhile.
class StepCounter : public QObject {
  public:
    // A running total since the last start(). pump() reports differences of it and does not reset
    // it.
    int steps = 0;

  protected:
    // The filter sits on the main window and sees each event before the window does. It therefore
    // counts a step that the window then ignores, as quit_ignores_late_events relies on.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == TVerseStepEvent::type_id()) {
            ++steps;
        }
        // False passes the event on to the window, so counting changes nothing in how the reader
        // behaves.
        return false;
    }
};

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    // running_window() is null before a successful start_up() and again after shut_down(), so this
    // and the helpers built on it may be called between the two, not before or after. Closing the
    // window through the menu does not end that span; cleanup() does.
    return running_window()->state();
}

// The position counted from 0 over the whole text, through parts, books and chapters. The cast
// lets QCOMPARE set it against the int columns of the test tables, since both sides need the same
// type.
int verse() {
    return static_cast<int>(app().m_pNavigator->absolute_vers());
}

// Looked up by object name on each call rather than kept, because every start makes a new window
// with a new pane.
TTextPane* pane() {
    return app().m_hMainWnd->findChild<TTextPane*>("TextEdit");
}

// A composed page begins with a block that holds the reference of its first verse, such as "Anfang
// 1,1". This tells what the page really shows, where verse() tells where the navigator stands;
// tests compare both to catch a page that was not composed again.
QString first_line() {
    return pane()->document()->firstBlock().text();
}

// Sets the navigator directly and composes the page at once, without a queued step, so a pump()
// that follows counts the keys pressed afterwards and nothing from here. The number must be a
// verse of the shown text.
void go(int iAbsVerse) {
    app().m_pNavigator->set_absolute_vers(static_cast<ulong32>(iAbsVerse));
    show_page(app().m_hMainWnd, app().m_pNavigator);
}

// The heading the page starts with at an absolute verse of Alpha.
QString position_heading(int iAbsVerse) {
    // The index is the absolute verse, 0 to 10, with no check of the range. The boundaries the
    // tests lean on are chapter 2 at 3, the book "Mitte" at 6 and the second part with "Ende" at
    // 8.
    const char* const kHeadings[] = {"Anfang 1,1", "Anfang 1,2", "Anfang 1,3", "Anfang 2,1",
                                     "Anfang 2,2", "Anfang 2,3", "Mitte 1,1",  "Mitte 1,2",
                                     "Ende 1,1",   "Ende 1,2",   "Ende 1,3"};
    return QString(kHeadings[iAbsVerse]);
}

TVerseScrollBar* verse_bar() {
    return app().m_hMainWnd->findChild<TVerseScrollBar*>("VScroll");
}

// The entries of a menu: "text=id" with "*" when checked, "-" for a separator.
QStringList menu_entries(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        // An entry without data shows no "=", which is how "&Parallel" differs from a command. The
        // checked text with the id 120 becomes "Alpha=120*".
        out << (a->isSeparator()
                    ? QString("-")
                    : a->text() + (a->data().isValid() ? "=" + a->data().toString() : QString()) +
                          (a->isChecked() ? "*" : ""));
    }
    return out;
}

QStringList menu_bar_entries(TMainWindow* w) {
    QStringList out;
    for (QAction* a : w->menuBar()->actions()) {
        out << a->text();
    }
    return out;
}

// A wheel turn over a widget, in angle units (120 a notch; positive away from the user).
void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The turn goes into the angle delta and the pixel delta stays empty, as with a plain mouse
    // wheel. sendEvent() returns after the widget has handled it, so the result can be compared
    // without pump(). For the pane the target has to be its viewport, where a scroll area receives
    // its wheel events.
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

}  // namespace

// Each test, and each row of a data table, runs between init() and cleanup(), and starts its own
// reader in between. The message handler and the two fixture files are made once and shared. A
// test that damages files or needs other texts makes a directory of its own, so that the order of
// the tests does not matter.
class TestReader : public QObject {
    Q_OBJECT

  private:
    // Filled by the message handler and emptied by init(), so a size of 1 means exactly one box
    // since the test began. Tests that go through several cases empty it themselves between them.
    std::vector<Box> m_boxes;
    QTemporaryDir m_dir;
    StepCounter m_counter;
    // Taken when the test object is made, before a test can change the palette; cleanup() compares
    // with it and restores it.
    const QPalette m_desktopPalette = QApplication::palette();

    // Starts the reader on a directory; the window is shown and laid out.
    void start(const QString& dir) {
        // The window has to exist before app() is used and the filter installed, so start_up()
        // comes first. A failed QCOMPARE here leaves this helper and not the test that called it.
        // The count is set to 0 last, so steps from start-up are not charged to the test.
        TStartOptions options;
        options.textDir = dir;
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app().m_hMainWnd));
        // Installed again on each start, since a filter belongs to one window and the former
        // window is gone.
        app().m_hMainWnd->installEventFilter(&m_counter);
        m_counter.steps = 0;
    }
    void start_fixtures() { start(m_dir.path()); }
    int pump(int rounds = 30) {
        // The difference from this value leaves out steps handled before the call, so a test can
        // call pump() after each key and expect 1 each time.
        const int before = m_counter.steps;
        for (int i = 0; i < rounds; ++i) {
            // This delivers queued events and nothing else: no timers and no events of the window
            // system. A test that waits for a resize uses processEvents() or a QTRY macro instead.
            QCoreApplication::sendPostedEvents();
        }
        return m_counter.steps - before;
    }
    // Sent straight to the pane, whichever widget has the focus. A key that steps the page posts
    // the step rather than carrying it out, so the verse is compared after pump().
    void press(Qt::Key key) { QTest::keyPress(pane(), key); }
    // Takes the command ids of the menus. Texts are numbered from 120 in their order in the list,
    // so 120 is Alpha and 121 Béta in the fixtures.
    QAction* action(unsigned id) { return app().m_hMainWnd->command_action(id); }

  private slots:
    void initTestCase() {
        // The handler answers at once, so no modal box holds up the run. It stays set for all
        // tests. Answering Ok is enough for notices; for a question it counts as a No.
        set_message_box_handler(
            [this](QWidget*, const QString& text, const QString& caption, TReportKind) {
                m_boxes.push_back({caption, text});
                return TReportAnswer::Ok;
            });
        QVERIFY(m_dir.isValid());
        // The file names decide nothing in the tests beyond the order: Alpha comes first and is
        // the text shown after a start, Béta second.
        write_file(m_dir.filePath("alpha.qrn"), packed(alpha()));
        write_file(m_dir.filePath("beta.qrn"), packed(beta_source()));
    }
    void init() {
        clear_ended_message_loop();
        m_boxes.clear();
        platform::reset_faults();
    }
    void cleanup() {
        // An allocation failure still armed by a test that ended early would otherwise strike
        // during the shutdown. cleanup() also runs after a failed test, so the state is put back
        // here and not at the end of each test.
        platform::reset_faults();
        shut_down();
        // Most tests expect German texts and do not set the language themselves, so one that
        // switched to English must not leave it that way for the next.
        set_interface_language("de");
        if (QApplication::palette() != m_desktopPalette) {
            QApplication::setPalette(m_desktopPalette);
        }
        // Each test begins without a window. The start-up tests in particular compare with null
        // after a failure and would be misled by a window left over.
        QVERIFY(running_window() == nullptr);
    }

    // ---- Reports -------------------------------------------------------------------------

    // A report of the core is translated first and then filled in, in one pass (a "%2" in a
    // file's name stays), a library's message in the interface's language; a question that is
    // not answered Yes is a No.
    void reports_are_translated_before_their_arguments_fill_them() {
        // The marks' two reports (reader/readermarks.cpp), as the core makes them.
        TReport oSetAside;
        // The context and the German text together are the key under which the translation is
        // found, so the wording here has to match the translated one character for character. The
        // markers %1 to %3 are part of that key.
        oSetAside.m_strContext = "Marks";
        oSetAside.m_strCaption = "Lesezeichen und Notizen";
        oSetAside.m_strText =
            "Die Datei der Lesezeichen und Notizen %1 ließ sich nicht öffnen (%2). Sie wurde "
            "unverändert unter %3 beiseitegelegt; der Leser beginnt mit einer leeren.";
        // The path is chosen to contain "%2". Filled in one argument after another, %1 would put
        // "/m/a%2b.db" into the text and the second argument would then turn it into
        // "/m/akaputtb.db". Filling all in one pass leaves the path as it is.
        oSetAside.m_aArguments = {{"/m/a%2b.db"}, {"kaputt"}, {"/m/a%2b.db.1"}};
        TReport oUnavailable = oSetAside;
        oUnavailable.m_strText =
            "Lesezeichen und Notizen sind in dieser Sitzung nicht verfügbar: %1";
        // The true marks this argument as a library's message, which is translated as well: it
        // arrives as "keine Datenbank mit Lesezeichen" in German and unchanged in English. The
        // word "kaputt" above carries no such mark and stays the same in both languages.
        oUnavailable.m_aArguments = {{"not a database of marks", true}};
        const struct {
            const char* language;
            QString caption;
            QString setAside;
            QString unavailable;
        } cases[] = {
            {"de", "Lesezeichen und Notizen",
             "Die Datei der Lesezeichen und Notizen /m/a%2b.db ließ sich nicht öffnen (kaputt). "
             "Sie "
             "wurde unverändert unter /m/a%2b.db.1 beiseitegelegt; der Leser beginnt mit einer "
             "leeren.",
             "Lesezeichen und Notizen sind in dieser Sitzung nicht verfügbar: keine Datenbank mit "
             "Lesezeichen"},
            {"en", "Bookmarks and notes",
             "The file of bookmarks and notes /m/a%2b.db could not be opened (kaputt). It was set "
             "aside unchanged as /m/a%2b.db.1; the reader starts with an empty one.",
             "Bookmarks and notes are not available in this session: not a database of marks"},
        };
        for (const auto& c : cases) {
            QVERIFY(set_interface_language(c.language));
            // Emptied for each language so that the indexes 0 and 1 mean the two reports of this
            // round.
            m_boxes.clear();
            QCOMPARE(show_report(oSetAside), TReportAnswer::Ok);
            QCOMPARE(show_report(oUnavailable), TReportAnswer::Ok);
            QCOMPARE(m_boxes.size(), std::size_t(2));
            QCOMPARE(m_boxes[0].caption, c.caption);
            QCOMPARE(m_boxes[0].text, c.setAside);
            QCOMPARE(m_boxes[1].text, c.unavailable);
        }
        TReport oQuestion;
        oQuestion.m_eKind = TReportKind::Question;
        oQuestion.m_strText = "Frage?";
        // The handler answers Ok, which is neither Yes nor No. show_report() has to turn it into
        // No, so that a box dismissed in some other way never counts as consent.
        QCOMPARE(show_report(oQuestion), TReportAnswer::No);
        m_boxes.clear();
    }

    // ---- Start-up -------------------------------------------------------------------------

    void startup_failure_data() {
        QTest::addColumn<int>("failAlloc");  // 0: none; -1: the list's; n: the session's n-th
        QTest::addColumn<bool>("emptyDir");
        QTest::addColumn<QString>("message");
        QTest::newRow("no texts") << 0 << true << "Es ist keine Quirn installiert";
        QTest::newRow("list object") << -1 << false << "Cant create Quirnlist in WinMain()";
        // The session allocates the array of navigators first and then one navigator for each
        // text. With the two fixture texts these are its allocations 1, 2 and 3, and the three
        // rows let each of them fail in turn.
        QTest::newRow("navigator array") << 1 << false << "Cant init Quirn";
        QTest::newRow("first navigator") << 2 << false << "Cant init Quirn";
        QTest::newRow("second navigator") << 3 << false << "Cant init Quirn";
    }
    void startup_failure() {
        QFETCH(int, failAlloc);
        QFETCH(bool, emptyDir);
        QFETCH(QString, message);
        QTemporaryDir empty;
        const QString dir = emptyDir ? empty.path() : m_dir.path();
        // The list and the session allocate through different places, each with its own way to arm
        // a failure; the sign of the number picks one. It is armed just before start_up(), so that
        // nothing in the test's own preparation uses it up.
        if (failAlloc < 0) {
            platform::fail_nth(platform::Fault::Alloc, 1);  // the list's, in the store
        } else if (failAlloc > 0) {
            fail_reader_alloc(static_cast<unsigned>(failAlloc));  // the session's
        }
        TStartOptions options;
        options.textDir = dir;
        // A failed start returns 1, while a start refused because of another instance returns -1.
        // The program passes these on as its exit status.
        QCOMPARE(start_up(options), 1);
        platform::reset_faults();
        // The session's failure has its own switch, and 0 turns it off. Both are off before the
        // rest of the test allocates anything.
        fail_reader_alloc(0);
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QCOMPARE(m_boxes[0].caption, QString("Allgemeiner Fehler:"));
        QCOMPARE(m_boxes[0].text, message);
        QVERIFY(running_window() == nullptr);
        // No lock is left behind: the next start may take it.
        QLockFile lock(default_lock_file());
        // A timeout of 0 means one attempt without waiting, so it succeeds only if the failed
        // start has released the lock. The local object gives the lock up again when the test
        // ends.
        QVERIFY(lock.tryLock(0));
    }

    // The lock lies only in a runtime directory that no other user can write to; without
    // one the reader runs unlocked rather than in a shared place.
    void lock_only_in_a_private_directory() {
        // The variable belongs to the whole test process, and later starts derive their lock from
        // it, so the value is kept and put back at the end.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir dir;
        const QString subdir = dir.filePath("run");
        QVERIFY(QDir().mkdir(subdir));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(subdir));
        // Without a usable XDG_RUNTIME_DIR the user's directory under /run/user may still serve.
        // Whether this machine has it is found out first, because the result expected further down
        // depends on it: a path where it exists, an empty string where it does not.
        const bool runUser = is_private_directory(QStringLiteral("/run/user/%1").arg(::geteuid()));
        // Write permission for others is what makes the directory unfit; the same path is accepted
        // further down once the permissions are the owner's alone.
        QVERIFY(QFile::setPermissions(subdir, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::WriteOther |
                                                  QFile::ReadOther | QFile::ExeOther));
        const QString shared = default_lock_file();
        QVERIFY2(!shared.startsWith(subdir), qPrintable(shared));
        QCOMPARE(shared.isEmpty(), !runUser);
        QVERIFY(QFile::link(subdir, dir.filePath("link")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("link")));
        QVERIFY(!default_lock_file().startsWith(dir.filePath("link")));
        QVERIFY(
            QFile::setPermissions(subdir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(subdir));
        QCOMPARE(default_lock_file(), subdir + "/DieQuirn.lock");
        qputenv("XDG_RUNTIME_DIR", saved);
    }

    void second_instance_in_process() {
        QLockFile other(default_lock_file());
        // A lock held by another QLockFile object keeps start_up() out even within one process, so
        // no second program is needed here. It is released at the end of the test, before the next
        // start.
        QVERIFY(other.tryLock(0));
        TStartOptions options;
        options.textDir = m_dir.path();
        // The value -1 sets this apart from the failures that return 1, and no window is made.
        QCOMPARE(start_up(options), -1);
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QCOMPARE(m_boxes[0].caption, QString("Fehler:"));
        QCOMPARE(m_boxes[0].text,
                 QString("Es kann immer nur eine Instanz der Quirn geöffnet sein."));
        QVERIFY(running_window() == nullptr);
    }

    // The real program: exit statuses, the second instance, and a killed first instance
    // whose lock does not block the next start.
    void program_exit_statuses() {
        const QString program = QStringLiteral(QRN_OUT_DIR "/quirn32");
        // Separate runtime and configuration directories keep the started programs away from the
        // lock and the settings of whoever runs the tests. They must outlive all three processes,
        // which share the lock in the runtime directory.
        QTemporaryDir runtime;
        QTemporaryDir config;
        QProcessEnvironment env = program_environment(runtime.path(), config.path());

        // A copy of the program in a directory without texts.
        QTemporaryDir lonely;
        // The program finds its texts beside itself, so a copy alone in a new directory starts
        // with none. That gives the failing start without touching the built texts.
        QVERIFY(QFile::copy(program, lonely.filePath("quirn32")));
        QProcess none;
        none.setProcessEnvironment(env);
        none.start(lonely.filePath("quirn32"), {});
        QVERIFY(none.waitForFinished(20000));
        QCOMPARE(none.exitStatus(), QProcess::NormalExit);
        QCOMPARE(none.exitCode(), 1);
        QVERIFY(none.readAllStandardError().contains(
            "Allgemeiner Fehler: Es ist keine Quirn installiert"));
        // The failed program must not leave its lock, or the next one started below would find the
        // directory occupied.
        QVERIFY(!QFile::exists(runtime.filePath("DieQuirn.lock")));

        QProcess first;
        // With this variable the program writes a line to its standard output once the first page
        // is there. Waiting for that line makes certain the first instance is up and holds the
        // lock before the second is started; without it the two would race.
        env.insert("QUIRN_FIRST_PAGE", "report");
        first.setProcessEnvironment(env);
        first.start(program, {});
        QVERIFY(first.waitForReadyRead(20000));
        QVERIFY(first.readAllStandardOutput().startsWith("first-page-ns"));

        QProcess second;
        // The first process received a copy of the environment, so removing the variable here
        // affects the second alone.
        env.remove("QUIRN_FIRST_PAGE");
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(20000));
        // An exit status keeps its low eight bits, so the -1 of start_up() arrives as 255.
        QCOMPARE(second.exitCode(), 255);  // -1
        QVERIFY(second.readAllStandardError().contains(
            "Fehler: Es kann immer nur eine Instanz der Quirn geöffnet sein."));
        QCOMPARE(first.state(), QProcess::Running);

        // A killed process cannot tidy up, so its lock file stays behind. Waiting for its end
        // matters too: until the parent has collected it, its process id still exists and the lock
        // would look as if it were in use.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QLockFile stale(runtime.filePath("DieQuirn.lock"));
        // Zero switches off staleness by age. The lock can then be taken only because the process
        // named in it no longer runs, which is the case under test, and not because time has
        // passed.
        stale.setStaleLockTime(0);
        QVERIFY(stale.tryLock(0));
    }

    // ---- Main window ----------------------------------------------------------------------

    void window_and_menu() {
        start_fixtures();
        TMainWindow* w = app().m_hMainWnd;
        QCOMPARE(w->objectName(), QString("DieQuirn"));
        QCOMPARE(w->windowTitle(), QString("Die Quirn - Alpha"));
        // 600 x 400 with its frame (the offscreen platform draws one), centred by the frame.
        QCOMPARE(w->frameGeometry(), centred_main_frame());
        // width() and height() leave out the frame. Being below 600 and 400 shows that the frame
        // was counted in the size of the whole window and that the client area gave way to it.
        QVERIFY(w->width() < 600 && w->height() < 400);
        QVERIFY(!w->windowIcon().isNull());

        auto entries = [w](const char* menu) { return menu_entries(w->findChild<QMenu*>(menu)); };
        // Entries are compared as one list, so a changed order, a lost separator or an altered id
        // shows as well as a changed word. The other tests trigger commands by these numbers.
        QCOMPARE(entries("menuProgramm"),
                 QStringList({"&Gehe zu=102", "&Textsuche...=107", "&Kopieren...=101",
                              "&Lesezeichen und Notizen...=112", "-", "&Zurück=108", "&Vor=109",
                              "-", "&Beenden=2001"}));
        QCOMPARE(entries("menuUebersetzung"),
                 QStringList({"Alpha=120*", "Béta=121", "-", "&Parallel", "&Info=103", "-",
                              "Text &hinzufügen...=110", "Text &entfernen...=111"}));
        QCOMPARE(entries("menuHilfe"), QStringList({"&Inhalt\tF1=106", "-",
                                                    "&Info über..."
                                                    "=105"}));
        QCOMPARE(menu_bar_entries(w), QStringList({"&Programm", "&Übersetzung", "&Hilfe"}));
        // The menu is made anew for each call and belongs to the caller, hence the unique_ptr. Its
        // entries carry no ids; tests find them by object name.
        const std::unique_ptr<QMenu> scrollMenu(verse_bar()->create_context_menu(QPoint()));
        QCOMPARE(menu_entries(scrollMenu.get()),
                 QStringList({"Hierher", "-", "Anfang", "Ende", "-", "Seite auf", "Seite ab", "-",
                              "Zeile auf", "Zeile ab"}));

        auto* combo = w->findChild<QComboBox*>("PartCombo");
        auto* list = w->findChild<QListWidget*>("BookList");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("Erster Teil"));
        // The list holds the books of the chosen part alone: Anfang and Mitte here, while Ende
        // belongs to the second part.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentItem()->text(), QString("Anfang"));
        QCOMPARE(first_line(), QString("Anfang 1,1"));
        QVERIFY(pane()->toPlainText().contains(QString::fromStdString(verse_text("Anfang-1-2"))));
        QVERIFY(pane()->isReadOnly());
        // The pane is read-only, yet the keyboard must still move a caret and select in it. This
        // flag gives a read-only text pane that ability, and the arrow key tests depend on it.
        QVERIFY(pane()->textInteractionFlags() & Qt::TextSelectableByKeyboard);

        action(106)->trigger();
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QCOMPARE(m_boxes[0].caption, QString("Hilfe -> Inhalt"));
        QCOMPARE(m_boxes[0].text, QString("Comes later.."));
    }

    // The window's sizes of the icon come built into the program, pixel for pixel the
    // drawing; a size it does not hold is drawn when it is asked for.
    void window_icon() {
        // Checked apart from the pictures: as a size that is missing gets drawn on request, the
        // comparisons below could pass even without the built-in data.
        QVERIFY(QResource(":/icon/window.argb").isValid());
        const QIcon icon = app_icon();
        QList<QSize> sizes;
        for (int iSize : kWindowIconSizes) {
            sizes.append(QSize(iSize, iSize));
        }
        QCOMPARE(icon.availableSizes(), sizes);
        for (int iSize : {16, 24, 32, 48, 64, 128, 20, 256}) {
            // Comparing two images takes their format into account as well as their pixels, so the
            // shown one is first brought to premultiplied ARGB.
            const QImage shown = icon.pixmap(iSize, iSize)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(shown, app_icon_image(iSize));
        }
    }

    void switching_texts_keeps_positions() {
        start_fixtures();
        TMainWindow* w = app().m_hMainWnd;
        // Verse 7 is "Mitte 1,2", which lies in another book than the start. Returning to Alpha
        // later must therefore restore the book list along with the page. Each text has its own
        // navigator, and m_pNavigator is that of the text shown.
        go(7);
        action(121)->trigger();
        QCOMPARE(w->windowTitle(), QString("Die Quirn - Béta"));
        QVERIFY(!action(120)->isChecked());
        QVERIFY(action(121)->isChecked());
        // Windows-1252 names and text arrive as the right characters.
        QCOMPARE(w->findChild<QComboBox*>("PartCombo")->currentText(), QString("Única"));
        QCOMPARE(first_line(), QString("Génesis 1,1"));
        QVERIFY(pane()->toPlainText().contains("el espíritu de Dios se movía"));
        // The last verse of Béta, so that the two texts stand at different places, 7 and 2, and a
        // mix-up of their navigators would show.
        go(2);
        // Choosing the shown text again changes nothing and keeps its mark.
        action(121)->trigger();
        QVERIFY(action(121)->isChecked());
        QCOMPARE(verse(), 2);

        action(120)->trigger();
        QCOMPARE(w->windowTitle(), QString("Die Quirn - Alpha"));
        QVERIFY(action(120)->isChecked());
        QVERIFY(!action(121)->isChecked());
        QCOMPARE(verse(), 7);
        QCOMPARE(first_line(), QString("Mitte 1,2"));
        QCOMPARE(w->findChild<QListWidget*>("BookList")->currentItem()->text(), QString("Mitte"));
        action(121)->trigger();
        QCOMPARE(verse(), 2);
        QCOMPARE(first_line(), QString("Génesis 2,1"));
    }

    void choosing_part_and_book() {
        start_fixtures();
        auto* combo = app().m_hMainWnd->findChild<QComboBox*>("PartCombo");
        auto* list = app().m_hMainWnd->findChild<QListWidget*>("BookList");
        // Somewhere inside the first part, so the jump below to 8 cannot come from simply adding
        // to the position.
        go(4);
        // Keyboard on the closed combo box: the next part, at its first verse.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        // The second part begins at the absolute verse 8, and its list holds a single book,
        // "Ende".
        QCOMPARE(verse(), 8);
        QCOMPARE(list->count(), 1);
        QCOMPARE(first_line(), QString("Ende 1,1"));
        QTest::keyClick(combo, Qt::Key_Up);
        // Going back to the first part leads to its first verse and not to 4, where the reader
        // stood before.
        QCOMPARE(verse(), 0);
        // Keyboard in the book list jumps like a click.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(verse(), 6);
        QCOMPARE(first_line(), QString("Mitte 1,1"));
        // A click on the book already chosen goes back to its first verse.
        go(7);
        // The item is already the current one, so clicking it changes no selection. The jump from
        // 7 back to 6 has to come from the click itself. The rectangle is in coordinates of the
        // viewport, which is why the click goes there.
        const QRect r = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(verse(), 6);
        // A click on another book: one jump.
        const QRect r0 = list->visualItemRect(list->item(0));
        // This click also changes the current item, so both a change and a click are reported for
        // it. The result has to be the book's first verse all the same.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r0.center());
        QCOMPARE(verse(), 0);
        QCOMPARE(first_line(), QString("Anfang 1,1"));
    }

    // Everything the window says, in English; the names of books and parts stay as the texts
    // have them, and references are written as English readers write them.
    void english_window() {
        // Set before both starts, so that the error box of the first and the window of the second
        // are both made in English.
        QVERIFY(set_interface_language("en"));
        QTemporaryDir empty;
        TStartOptions options;
        options.textDir = empty.path();
        // The failing start puts its box at index 0; the help box triggered near the end follows
        // at index 1.
        QCOMPARE(start_up(options), 1);
        start_fixtures();
        TMainWindow* w = app().m_hMainWnd;
        QCOMPARE(w->windowTitle(), QString("Quirn - Alpha"));
        QCOMPARE(menu_bar_entries(w), QStringList({"&Program", "&Translation", "&Help"}));
        QCOMPARE(menu_entries(w->findChild<QMenu*>("menuProgramm")),
                 QStringList({"&Go to=102", "&Search...=107", "&Copy...=101",
                              "&Bookmarks and notes...=112", "-", "&Back=108", "&Forward=109", "-",
                              "&Quit=2001"}));
        QCOMPARE(menu_entries(w->findChild<QMenu*>("menuUebersetzung")),
                 QStringList({"Alpha=120*", "Béta=121", "-", "&Parallel", "&Info=103", "-",
                              "&Add text...=110", "&Remove text...=111"}));
        QCOMPARE(menu_entries(w->findChild<QMenu*>("menuHilfe")),
                 QStringList({"&Contents\tF1=106", "-", "&About...=105"}));
        const std::unique_ptr<QMenu> scrollMenu(verse_bar()->create_context_menu(QPoint()));
        QCOMPARE(menu_entries(scrollMenu.get()),
                 QStringList({"Scroll here", "-", "Top", "Bottom", "-", "Page up", "Page down", "-",
                              "Line up", "Line down"}));
        QCOMPARE(tab_stops(w), QStringList({"PartCombo: ComboBox 'Part'", "BookList: List 'Book'",
                                            "TextEdit: EditableText 'Text'"}));
        QCOMPARE(accessible_entry(verse_bar()), QString("VScroll: ScrollBar 'Position'"));
        QCOMPARE(unreadable_text_notice("Gamma"),
                 QString("The translation “Gamma” cannot be shown: its file is missing, damaged or "
                         "holds no verses."));
        action(IDM_HELP)->trigger();
        QCOMPARE(m_boxes.size(), std::size_t(2));
        QCOMPARE(m_boxes[0].caption, QString("General error:"));
        QCOMPARE(m_boxes[0].text, QString("No Quirn text is installed."));
        QCOMPARE(m_boxes[1].caption, QString("Help -> Contents"));
        // The same place reads "Anfang 1,1" in the German window: the separator of chapter and
        // verse follows the interface and not the text.
        QCOMPARE(first_line(), QString("Anfang 1:1"));
    }

    // Qt's own texts speak the window's language too: the pane's menu, the buttons of the
    // boxes, the file dialog.
    void qt_texts_data() {
        QTest::addColumn<QString>("language");
        // The texts in the order in which the test collects them: two entries of the pane's menu,
        // three buttons of a message box, two labels of the file dialog and its accept button.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("German") << "de"
                                << QStringList({"&Kopieren", "Alles auswählen", "&Ja", "&Nein",
                                                "Abbrechen",
                                                "Suchen in:", "Datei&name:", "&Öffnen"});
        QTest::newRow("English") << "en"
                                 << QStringList({"&Copy", "Select All", "&Yes", "&No", "Cancel",
                                                 "Look in:", "File &name:", "&Open"});
    }
    void qt_texts() {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        QVERIFY(set_interface_language(language));
        start_fixtures();
        QStringList texts;
        const std::unique_ptr<QMenu> menu(pane()->context_menu_at(0, QPoint()));
        for (const char* name : {"edit-copy", "select-all"}) {
            const QAction* a = menu->findChild<QAction*>(name);
            QVERIFY2(a != nullptr, name);
            // An action's text may carry its shortcut after a tab, as in "&Copy\tCtrl+C". What
            // stands before the tab is compared, so the shortcut of the platform does not matter.
            texts << a->text().section('\t', 0, 0);
        }
        QMessageBox box(QMessageBox::Question, "", "",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        for (QMessageBox::StandardButton b :
             {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            texts << box.button(b)->text();
        }
        QFileDialog dialog(app().m_hMainWnd);
        // The labels and the button box looked up below are child widgets of Qt's own dialog; a
        // native dialog would not have them.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        for (const char* name : {"lookInLabel", "fileNameLabel"}) {
            const QLabel* label = dialog.findChild<QLabel*>(name);
            QVERIFY2(label != nullptr, name);
            texts << label->text();
        }
        const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        QVERIFY(buttons != nullptr);
        texts << buttons->button(QDialogButtonBox::Open)->text();
        QCOMPARE(texts, expected);
    }

    // The libraries' English messages in a German window: each piece of a known form in
    // German, the rest (names, codes, the system's words) as it is; English stays English.
    void library_messages_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        QTest::newRow("marks import") << "row 3: not a verse: \"GEN\", \"99\", \"1\""
                                      << "Zeile 3: kein Vers: \"GEN\", \"99\", \"1\"";
        // The place, the reference and the numbers 1065 and 255 have to come through unchanged
        // while the words around them are translated. The colons within "12:" and "1:2" must not
        // break the message up wrongly.
        QTest::newRow("packer, place and numbers")
            << "/tmp/a b.tsv:12: GEN 1:2: the verse needs 1065 bytes of word codes; at most 255 "
               "fit in any verse but the text's last"
            << "/tmp/a b.tsv:12: GEN 1:2: der Vers braucht 1065 Byte Wortcodes; in jeden Vers "
               "außer dem letzten des Textes passen höchstens 255";
        QTest::newRow("places in another order")
            << "x.tsv:4: part 'Neues Testament' appears again; it ended at line 2 and a part's "
               "verses must be contiguous"
            << "x.tsv:4: Abschnitt 'Neues Testament' kommt erneut vor; er endete in Zeile 2, und "
               "die Verse eines Abschnitts müssen zusammenhängen";
        QTest::newRow("pieces each of a form")
            << "m.db: no directory for the user's marks: neither XDG_DATA_HOME nor HOME is set"
            << "m.db: kein Verzeichnis für die Lesezeichen: weder XDG_DATA_HOME noch HOME ist "
               "gesetzt";
        QTest::newRow("system's words stay") << "gone.tsv: cannot open: No such file or directory"
                                             << "gone.tsv: lässt sich nicht öffnen: No such file "
                                                "or directory";
        // Neither piece has a known form, so the message comes back whole and still readable in
        // English instead of empty or half translated.
        QTest::newRow("no known form") << "something else: went wrong"
                                       << "something else: went wrong";
        QTest::newRow("empty") << ""
                               << "";
    }
    void library_messages() {
        QFETCH(QString, english);
        QFETCH(QString, german);
        // The second argument fixes the language, true for English and false for German. Left out,
        // as in the calls below, the language of the interface decides, and both ways must agree.
        QCOMPARE(library_message(english.toStdString(), false), german);
        QCOMPARE(library_message(english.toStdString(), true), english);
        QVERIFY(set_interface_language("en"));
        QCOMPARE(library_message(english.toStdString()), english);
        QVERIFY(set_interface_language("de"));
        QCOMPARE(library_message(english.toStdString()), german);
    }

    // The language follows the environment: English for English locales, German for all
    // others, C and POSIX included.
    void interface_language_data() {
        // An empty column stands for a variable that is not set at all, as the test leaves it out
        // of the environment it builds.
        QTest::addColumn<QString>("language");  // LANGUAGE
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "de";
        QTest::newRow("C") << ""
                           << ""
                           << ""
                           << "C"
                           << "de";
        QTest::newRow("C.UTF-8") << ""
                                 << ""
                                 << ""
                                 << "C.UTF-8"
                                 << "de";
        QTest::newRow("POSIX") << ""
                               << ""
                               << ""
                               << "POSIX"
                               << "de";
        QTest::newRow("German") << ""
                                << ""
                                << ""
                                << "de_DE.UTF-8"
                                << "de";
        QTest::newRow("US English") << ""
                                    << ""
                                    << ""
                                    << "en_US.UTF-8"
                                    << "en";
        QTest::newRow("British, no codeset") << ""
                                             << ""
                                             << ""
                                             << "en_GB"
                                             << "en";
        QTest::newRow("plain en") << ""
                                  << ""
                                  << ""
                                  << "en"
                                  << "en";
        QTest::newRow("French") << ""
                                << ""
                                << ""
                                << "fr_FR.UTF-8"
                                << "de";
        QTest::newRow("Spanish, not en") << ""
                                         << ""
                                         << ""
                                         << "es_ES"
                                         << "de";
        // LC_ALL outranks LC_MESSAGES, which outranks LANG. In this row and the next the two
        // variables name different languages, so a wrong order would give the other result.
        QTest::newRow("LC_ALL before LANG") << ""
                                            << "en_US.UTF-8"
                                            << ""
                                            << "de_DE"
                                            << "en";
        QTest::newRow("LC_MESSAGES before LANG") << ""
                                                 << ""
                                                 << "de_AT"
                                                 << "en_US"
                                                 << "de";
        QTest::newRow("LANGUAGE before the locale") << "en"
                                                    << ""
                                                    << ""
                                                    << "de_DE"
                                                    << "en";
        // A list in LANGUAGE counts even where the locale is C.UTF-8, which alone would give
        // German. The region of "en_US" is ignored.
        QTest::newRow("LANGUAGE with the C locale") << "en_US:de"
                                                    << ""
                                                    << ""
                                                    << "C.UTF-8"
                                                    << "en";
        // French is not offered and is passed over; of the two that remain, "de" comes first in
        // the list and wins over both the later "en" and the English LANG.
        QTest::newRow("LANGUAGE: first known entry") << "fr:de:en"
                                                     << ""
                                                     << ""
                                                     << "en_US"
                                                     << "de";
        // With nothing usable in the list the locale decides, and en_US gives English. An unknown
        // entry in LANGUAGE therefore does not lead to German, as an unknown locale does.
        QTest::newRow("LANGUAGE: none known") << "fr:it"
                                              << ""
                                              << ""
                                              << "en_US"
                                              << "en";
    }
    void interface_language() {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        // Built empty instead of copied from the process, so the language settings of the machine
        // that runs the tests have no influence.
        QProcessEnvironment env;
        const std::pair<const char*, QString> vars[] = {
            {"LANGUAGE", language}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
        for (const auto& [name, value] : vars) {
            if (!value.isEmpty()) {
                env.insert(name, value);
            }
        }
        // The leading :: is needed because this test method has the same name and would hide the
        // function.
        QCOMPARE(::interface_language(env), expected);
    }

    // The controls a screen reader meets with Tab have names and roles; the pane tells its
    // text, its caret and its selection.
    void accessible_controls() {
        start_fixtures();
        go(1);
        // The list follows the order of the Tab key, so it fixes both the order and the names. The
        // scroll bar is no Tab stop and is asked for separately.
        QCOMPARE(tab_stops(app().m_hMainWnd),
                 QStringList({"PartCombo: ComboBox 'Abschnitt'", "BookList: List 'Buch'",
                              "TextEdit: EditableText 'Text'"}));
        QCOMPARE(accessible_entry(verse_bar()), QString("VScroll: ScrollBar 'Position'"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(pane());
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text != nullptr);
        // The accessible text separates paragraphs with the Unicode paragraph separator, the plain
        // text with a line feed. They are brought to the same form before comparing.
        QCOMPARE(text->text(0, text->characterCount()).replace(QChar::ParagraphSeparator, '\n'),
                 pane()->toPlainText());
        QVERIFY(text->text(0, text->characterCount()).startsWith("Anfang 1,2"));
        // In "Anfang 1,2" the characters 0 to 5 are the name and 6 is the space, so 7 to 10 covers
        // "1,2". The caret stands at the end of the selection, which makes it 10.
        pane()->set_sel(7, 10);
        QCOMPARE(text->cursorPosition(), 10);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(text->text(start, end), QString("1,2"));
    }

    // The part box as a screen reader reads it: named by its label, its entries the parts,
    // the part shown its value and its selected entry, whether the user chose it or the
    // page moved into it, and its entries those of the text shown.
    void accessible_part_box() {
        start_fixtures();
        go(1);
        auto* combo = app().m_hMainWnd->findChild<QComboBox*>("PartCombo");
        QCOMPARE(accessible_combo(combo),
                 QString("'Abschnitt' = 'Erster Teil': [Erster Teil], Zweiter Teil"));
        // The page moves into the second part without a hand on the box. What a screen reader is
        // told must change all the same, both the value and the selected entry in brackets.
        go(8);
        QCOMPARE(accessible_combo(combo),
                 QString("'Abschnitt' = 'Zweiter Teil': Erster Teil, [Zweiter Teil]"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(verse(), 0);
        QCOMPARE(accessible_combo(combo),
                 QString("'Abschnitt' = 'Erster Teil': [Erster Teil], Zweiter Teil"));
        action(121)->trigger();
        QCOMPARE(accessible_combo(combo), QString("'Abschnitt' = 'Única': [Única]"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(combo)->child(0);
        // The box now has Béta's single part, so index 1 is already out of range. It must give
        // null and not an entry left over from Alpha.
        QCOMPARE(list->child(1), nullptr);  // past the entries
    }

    // ---- Page view and keys ---------------------------------------------------------------

    void page_keys_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("part");
        // Page keys step by one verse, not by a screenful. The rows cross each kind of boundary,
        // chapter, book and part, and try both ends, where the verse stays what it was.
        QTest::newRow("PageDown chapter") << 2 << int(Qt::Key_PageDown) << 3 << "Anfang 2,1"
                                          << "Erster Teil";
        QTest::newRow("PageDown book") << 5 << int(Qt::Key_PageDown) << 6 << "Mitte 1,1"
                                       << "Erster Teil";
        QTest::newRow("PageDown part") << 7 << int(Qt::Key_PageDown) << 8 << "Ende 1,1"
                                       << "Zweiter Teil";
        QTest::newRow("PageDown last") << 10 << int(Qt::Key_PageDown) << 10 << "Ende 1,3"
                                       << "Zweiter Teil";
        QTest::newRow("PageUp part") << 8 << int(Qt::Key_PageUp) << 7 << "Mitte 1,2"
                                     << "Erster Teil";
        QTest::newRow("PageUp book") << 6 << int(Qt::Key_PageUp) << 5 << "Anfang 2,3"
                                     << "Erster Teil";
        QTest::newRow("PageUp first") << 0 << int(Qt::Key_PageUp) << 0 << "Anfang 1,1"
                                      << "Erster Teil";
    }
    void page_keys() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QFETCH(QString, heading);
        QFETCH(QString, part);
        start_fixtures();
        go(from);
        press(Qt::Key(key));
        // One key makes exactly one step, also at the ends of the text: there the step is still
        // handled but moves nothing.
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), to);
        QCOMPARE(first_line(), heading);
        QCOMPARE(app().m_hMainWnd->findChild<QComboBox*>("PartCombo")->currentText(), part);
        // The step has to reach the part box and the scroll bar as well as the page, so that all
        // of them show the same place.
        QCOMPARE(app().m_hMainWnd->findChild<QScrollBar*>("VScroll")->value(), to);
    }

    // A step keeps the selection on the same characters, also across a part boundary; at
    // the ends of the text, where the page stays, the selection stays too.
    void selection_follows_step_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("word");  // selected before and after
        // The word has to be on the page both before and after the step. Here the page moves from
        // verse 3 to verse 4, and "Anfang-2-2" is verse 4, so it goes from the second verse of the
        // page to the first.
        QTest::newRow("down") << 3 << int(Qt::Key_PageDown) << "Anfang-2-2";
        QTest::newRow("down into part") << 7 << int(Qt::Key_PageDown) << "Ende-1-1";
        QTest::newRow("up") << 4 << int(Qt::Key_PageUp) << "Anfang-2-2";
        QTest::newRow("up into part") << 8 << int(Qt::Key_PageUp) << "Ende-1-1";
        QTest::newRow("up at first") << 0 << int(Qt::Key_PageUp) << "Anfang-1-2";
        QTest::newRow("down at last") << 10 << int(Qt::Key_PageDown) << "Ende-1-3";
    }
    void selection_follows_step() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(QString, word);
        start_fixtures();
        go(from);
        const int at = pane()->toPlainText().indexOf(word);
        QVERIFY(at >= 0);
        QTextCursor c = pane()->textCursor();
        c.setPosition(at);
        // The anchor stays at the word's start and the caret goes to its end. After the step the
        // same word lies at other offsets, so the test compares the selected text and not the
        // numbers.
        c.setPosition(at + word.size(), QTextCursor::KeepAnchor);
        pane()->setTextCursor(c);
        press(Qt::Key(key));
        QCOMPARE(pump(), 1);
        QCOMPARE(pane()->textCursor().selectedText(), word);
    }

    void arrows_at_the_edges() {
        start_fixtures();
        go(4);
        // Up on the first line: one verse back, then the caret goes up from where the old
        // first character now stands.
        pane()->set_sel(0, 0);
        press(Qt::Key_Up);
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), 3);
        QVERIFY(pane()->line_from_char(pane()->page_offset(pane()->textCursor().position())) > 0);
        // Left at offset 0: one verse back, the caret ends just before the old first verse.
        pane()->set_sel(0, 0);
        press(Qt::Key_Left);
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), 2);
        QCOMPARE(pane()->page_offset(pane()->textCursor().position()), app().m_iFirstBlockEnd - 2);
        // Down on the last visible line: one verse forward.
        const int last = pane()->line_index(app().m_iLines - 1);
        // Guards the step below: with a single visible line this would be 0, and the first and the
        // last line would be the same.
        QVERIFY(last > 0);
        pane()->set_sel(last, last);
        press(Qt::Key_Down);
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), 3);
        // Right at the end of the visible text: one verse forward.
        pane()->set_sel(app().m_iLastVisibleEnd, app().m_iLastVisibleEnd);
        press(Qt::Key_Right);
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), 4);
        // Elsewhere the pane moves the caret itself; Home and End are never steps.
        pane()->set_sel(5, 5);
        // The order keeps the caret away from the edges: Down leaves the first line before Up is
        // pressed, and Right comes before Left. Pressed alone, Up would be a step here, because
        // offset 5 lies on the first line.
        for (Qt::Key k :
             {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home}) {
            press(k);
        }
        QCOMPARE(pump(), 0);
        QCOMPARE(verse(), 4);
    }

    // A re-posted key steps at most once: one visible line, and the ends of the text.
    void no_endless_key_bounce() {
        start_fixtures();
        TMainWindow* w = app().m_hMainWnd;
        // How many pixels a line needs depends on the font, so the height is lowered one pixel at
        // a time until one line fits. The events have to be processed after each resize, as
        // m_iLines is worked out anew then.
        for (int h = 120; h > 40 && app().m_iLines != 1; --h) {
            w->resize(600, h);
            QCoreApplication::processEvents();
        }
        QCOMPARE(app().m_iLines, 1);
        go(4);
        // With one visible line the caret is on the last line again after each step, so the
        // re-posted Down meets the same condition that caused the step. Three presses still have
        // to lead from 4 to 7 and no further.
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Down);
            QCOMPARE(pump(), 1);
        }
        QCOMPARE(verse(), 7);
        for (int i = 0; i < 2; ++i) {
            press(Qt::Key_Up);
            QCOMPARE(pump(), 1);
        }
        QCOMPARE(verse(), 5);
        go(0);
        press(Qt::Key_Up);
        // At the first verse the step changes nothing and the caret is still on the first line
        // when the key comes back. It has to stop there.
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), 0);

        // Right at the end of a short last page.
        w->resize(600, 400);
        QCoreApplication::processEvents();
        go(10);
        // The page of the last verse is shorter than the pane, so the end of the visible text is
        // the end of the page. Right then asks for a verse that does not exist, and both the verse
        // and the caret stay.
        QVERIFY(app().m_iLastVisibleEnd == pane()->page_length());
        pane()->set_sel(pane()->page_length(), pane()->page_length());
        press(Qt::Key_Right);
        QCOMPARE(pump(), 1);
        QCOMPARE(verse(), 10);
        QCOMPARE(pane()->page_offset(pane()->textCursor().position()), pane()->page_length());
    }

    // ---- Scroll bar -----------------------------------------------------------------------

    void scroll_bar_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("action");  // QAbstractSlider action, or -1: drag to `thumb`
        QTest::addColumn<int>("thumb");
        QTest::addColumn<int>("to");
        QTest::newRow("line up") << 4 << int(QAbstractSlider::SliderSingleStepSub) << 0 << 3;
        QTest::newRow("line up at first")
            << 0 << int(QAbstractSlider::SliderSingleStepSub) << 0 << 0;
        QTest::newRow("line down") << 4 << int(QAbstractSlider::SliderSingleStepAdd) << 0 << 5;
        // A page on the scroll bar is a chapter, and the verse number is kept: 4 is "Anfang 2,2"
        // and leads to "Anfang 1,2", which is 1.
        QTest::newRow("page up keeps verse")
            << 4 << int(QAbstractSlider::SliderPageStepSub) << 0 << 1;
        // There is no chapter before the first, so the verse stays instead of going to the top of
        // the text.
        QTest::newRow("page up at first chapter")
            << 1 << int(QAbstractSlider::SliderPageStepSub) << 0 << 1;
        // Verse 5 is "Anfang 2,3", but the next chapter, "Mitte 1", has two verses. The number 3
        // is cut to 2, which is "Mitte 1,2" at 7.
        QTest::newRow("page down clamps verse")
            << 5 << int(QAbstractSlider::SliderPageStepAdd) << 0 << 7;
        QTest::newRow("page down at last chapter")
            << 9 << int(QAbstractSlider::SliderPageStepAdd) << 0 << 9;
        QTest::newRow("top") << 9 << int(QAbstractSlider::SliderToMinimum) << 0 << 0;
        QTest::newRow("bottom") << 1 << int(QAbstractSlider::SliderToMaximum) << 0 << 10;
        QTest::newRow("thumb") << 1 << -1 << 9 << 9;
    }
    void scroll_bar() {
        QFETCH(int, from);
        QFETCH(int, action);
        QFETCH(int, thumb);
        QFETCH(int, to);
        start_fixtures();
        auto* bar = app().m_hMainWnd->findChild<QScrollBar*>("VScroll");
        QCOMPARE(bar->maximum(), 10);
        go(from);
        if (action >= 0) {
            bar->triggerAction(QAbstractSlider::SliderAction(action));
        } else {
            // Pressing, moving and releasing the thumb in three calls is what a drag does. The
            // page has to follow while the thumb is still held, which the comparison in between
            // shows.
            bar->setSliderDown(true);
            bar->setSliderPosition(thumb);  // tracking: the page follows the thumb
            QCOMPARE(verse(), thumb);
            bar->setSliderDown(false);
        }
        QCOMPARE(verse(), to);
        QCOMPARE(bar->value(), to);
        // The bar proposes a position by its own arithmetic, but the navigator decides where the
        // text goes. Value and thumb both have to be put where the text really is, or the next
        // movement would begin from a wrong place.
        QCOMPARE(bar->sliderPosition(), to);

        // The end of a scroll composes nothing.
        pane()->setPlainText("unchanged");
        // The pane was given a text that no page contains. If this call composed the page again,
        // that text would be gone.
        on_vscroll(app().m_hMainWnd, bar, SB_ENDSCROLL, 0);
        QCOMPARE(pane()->toPlainText(), QString("unchanged"));
    }

    // The scroll bar's context menu, opened by a real context-menu event: each entry moves
    // the text as the bar would, through the navigator.
    void scroll_bar_menu_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("clickAt");  // height of the click, as a part of the bar's
        QTest::addColumn<int>("to");
        QTest::newRow("here: top") << 6 << "ScrollHere" << 0.0 << 0;
        QTest::newRow("here: middle") << 1 << "ScrollHere" << 0.5 << 5;
        QTest::newRow("here: bottom") << 1 << "ScrollHere" << 1.0 << 10;
        QTest::newRow("top") << 9 << "ScrollTop" << 0.5 << 0;
        QTest::newRow("bottom") << 1 << "ScrollBottom" << 0.5 << 10;
        QTest::newRow("page up keeps verse") << 4 << "ScrollPageUp" << 0.5 << 1;
        QTest::newRow("page down clamps verse") << 5 << "ScrollPageDown" << 0.5 << 7;
        QTest::newRow("line up") << 4 << "ScrollLineUp" << 0.5 << 3;
        QTest::newRow("line down at last") << 10 << "ScrollLineDown" << 0.5 << 10;
    }
    void scroll_bar_menu() {
        QFETCH(int, from);
        QFETCH(QString, entry);
        QFETCH(double, clickAt);
        QFETCH(int, to);
        start_fixtures();
        go(from);
        TVerseScrollBar* bar = verse_bar();
        const QPoint at(bar->width() / 2,
                        std::min(bar->height() - 1, int(bar->height() * clickAt)));
        // Opening the menu does not return until the menu is closed, so the choice has to be made
        // from a timer that runs meanwhile. This tells afterwards whether the menu appeared and
        // held the entry.
        bool chosen = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            // Stopped before anything else, so the timer cannot act a second time. The menu is
            // hidden before its entry is triggered, as after a real choice.
            poll.stop();
            menu->hide();
            if (QAction* a = menu->findChild<QAction*>(entry)) {
                a->trigger();
                chosen = true;
            }
        });
        poll.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
        QVERIFY(chosen);
        QCOMPARE(verse(), to);
        QCOMPARE(bar->value(), to);
        QCOMPARE(bar->sliderPosition(), to);
        QCOMPARE(first_line(), position_heading(to));
    }

    // The wheel moves one verse per notch, over the pane and over the scroll bar alike;
    // parts of a notch add up.
    void wheel_steps_data() {
        QTest::addColumn<bool>("overBar");
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("to");
        for (bool overBar : {false, true}) {
            const QByteArray where = overBar ? "bar: " : "pane: ";
            QTest::newRow(where + "one notch down") << overBar << QList<int>{-120} << 5;
            QTest::newRow(where + "one notch up") << overBar << QList<int>{120} << 3;
            QTest::newRow(where + "three notches down") << overBar << QList<int>{-360} << 7;
            // Three turns of -60, -30 and -30 make -120, one notch and so one verse: 4 becomes 5.
            // What is left of a notch therefore has to be kept from one event to the next.
            QTest::newRow(where + "halves add up") << overBar << QList<int>{-60, -30, -30} << 5;
            // The turns -60 and 30 leave -30, which is less than a notch, so the page stays at 4.
            // A turn back takes away from the collected rest.
            QTest::newRow(where + "less than a notch") << overBar << QList<int>{-60, 30} << 4;
        }
    }
    void wheel_steps() {
        QFETCH(bool, overBar);
        QFETCH(QList<int>, turns);
        QFETCH(int, to);
        start_fixtures();
        go(4);
        for (int delta : turns) {
            wheel(overBar ? static_cast<QWidget*>(verse_bar()) : pane()->viewport(), delta);
        }
        QCOMPARE(verse(), to);
        QCOMPARE(verse_bar()->value(), to);
        QCOMPARE(first_line(), position_heading(to));
        // Without Ctrl the wheel moves the text and must leave the type size alone.
        QCOMPARE(app().m_hMainWnd->text_point_size(), app().m_hMainWnd->normal_text_point_size());
    }

    void thumb_reaches_last_verse_of_web() {
        start(QStringLiteral(QRN_OUT_DIR));
        // The built texts can come in varying number and order, so the one wanted is sought by its
        // name. Its index in the list is also its offset among the menu ids. Without it the result
        // is -1 and the test ends at the check below.
        const int web = [] {
            for (int i = 0; i < app().m_pList->count(); ++i) {
                if (QString(app().m_pList->data(i)->name()).contains("World English")) {
                    return i;
                }
            }
            return -1;
        }();
        QVERIFY(web >= 0);
        action(IDM_FIRST_TEXT + web)->trigger();
        auto* bar = app().m_hMainWnd->findChild<QScrollBar*>("VScroll");
        QCOMPARE(bar->maximum(), 37535);
        bar->setSliderDown(true);
        // Both positions tried here, 37535 and 32768, are above 32767, the largest signed 16-bit
        // number. A position squeezed into that type on its way to the navigator would lead to
        // another verse.
        bar->setSliderPosition(37535);
        bar->setSliderDown(false);
        QCOMPARE(verse(), 37535);
        QCOMPARE(bar->value(), 37535);
        QVERIFY(first_line().endsWith(" 22,21"));
        bar->setSliderDown(true);
        bar->setSliderPosition(32768);
        bar->setSliderDown(false);
        QCOMPARE(verse(), 32768);
    }

    // ---- Sizes and damaged texts ----------------------------------------------------------

    // Ctrl+Plus, Ctrl+Minus, Ctrl+0 and Ctrl with the wheel size the pane's type from 6 to
    // 48 points; the page is composed again for the lines and characters that then fit.
    void type_size() {
        start_fixtures();
        go(3);
        TMainWindow* w = app().m_hMainWnd;
        const int normal = w->normal_text_point_size();
        QCOMPARE(w->text_point_size(), normal);
        QCOMPARE(QFontInfo(pane()->font()).pointSize(), normal);
        const int lines = app().m_iLines;
        const int chars = app().m_iLineChars;

        // A text no page contains. The heading found further down shows that the change of size
        // composed the page again.
        pane()->setPlainText("unchanged");
        QTest::keyClick(pane(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(pane(), Qt::Key_Equal, Qt::ControlModifier);  // "+" without Shift
        QCOMPARE(w->text_point_size(), normal + 2);
        QCOMPARE(pane()->font().pointSize(), normal + 2);
        QVERIFY(app().m_iLines < lines);
        QVERIFY(app().m_iLineChars < chars);
        QCOMPARE(first_line(), QString("Anfang 2,1"));
        // The page may hold no more than the lines and characters that fit now. Values kept from
        // the smaller type would make it too long.
        QVERIFY(pane()->page_length() < app().m_iLines * app().m_iLineChars);

        // From the book list too; back to normal gives the page of before.
        w->findChild<QListWidget*>("BookList")->setFocus();
        // The keys work with the focus in the book list as well. The same number of lines and
        // characters as at the beginning shows that nothing of the larger type is left.
        QTest::keyClick(w->findChild<QListWidget*>("BookList"), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w->text_point_size(), normal);
        QCOMPARE(app().m_iLines, lines);
        QCOMPARE(app().m_iLineChars, chars);

        // From 6 to 48 there are 42 sizes to go down at most, so 50 presses reach the lower end
        // from any start, and those beyond it must change nothing.
        for (int i = 0; i < 50; ++i) {
            QTest::keyClick(pane(), Qt::Key_Minus, Qt::ControlModifier);
        }
        QCOMPARE(w->text_point_size(), kMinTextPoints);
        QCOMPARE(pane()->font().pointSize(), kMinTextPoints);
        w->set_text_point_size(100);
        QCOMPARE(w->text_point_size(), kMaxTextPoints);
        QCOMPARE(pane()->font().pointSize(), kMaxTextPoints);
        QVERIFY(app().m_iLines >= 1);
        QCOMPARE(first_line(), QString("Anfang 2,1"));

        // Ctrl with the wheel over the pane: a point per notch, and the text stays.
        w->set_text_point_size(normal);
        // Two notches up, 240 units, add two points, and one notch down takes one away, which
        // leaves normal + 1. The verse is still 3 because the wheel with Ctrl does not turn the
        // page.
        wheel(pane()->viewport(), 240, Qt::ControlModifier);
        QCOMPARE(w->text_point_size(), normal + 2);
        wheel(pane()->viewport(), -120, Qt::ControlModifier);
        QCOMPARE(w->text_point_size(), normal + 1);
        QCOMPARE(verse(), 3);
    }

    // On a light desktop palette the window keeps its grey and white; a dark palette gives
    // a dark pane with light text, also when the desktop changes while the reader runs.
    void desktop_colours() {
        const QPalette desktop = QApplication::palette();
        QVERIFY(!palette_is_dark(desktop));
        start_fixtures();
        QWidget* client = app().m_hMainWnd->findChild<QWidget*>("ClientArea");
        // Reads the palettes each time it is called, so the QTRY comparisons below see the colours
        // of that moment.
        auto colours = [client] {
            const QPalette c = client->palette();
            const QPalette p = pane()->palette();
            return QList<QColor>{c.color(QPalette::Window), p.color(QPalette::Base),
                                 p.color(QPalette::Text), p.color(QPalette::Highlight),
                                 p.color(QPalette::HighlightedText)};
        };
        // The grey, white and black are the window's own, while the two colours of the selection
        // come from the desktop even on a light palette.
        const QList<QColor> light = {QColor(192, 192, 192), Qt::white, Qt::black,
                                     desktop.color(QPalette::Highlight),
                                     desktop.color(QPalette::HighlightedText)};
        QCOMPARE(colours(), light);

        const QPalette dark = sample_dark_palette();
        QVERIFY(palette_is_dark(dark));
        // The window follows the desktop once the change has been delivered.
        QApplication::setPalette(dark);
        QTRY_COMPARE(colours(),
                     QList<QColor>({dark.color(QPalette::Window), dark.color(QPalette::Base),
                                    dark.color(QPalette::Text), dark.color(QPalette::Highlight),
                                    dark.color(QPalette::HighlightedText)}));
        // The way back is tried as well: the fixed light colours must return, and not remain those
        // the dark palette brought.
        QApplication::setPalette(desktop);
        QTRY_COMPARE(colours(), light);
    }

    void resize_to_nothing_and_back() {
        start_fixtures();
        go(3);
        const QString page = pane()->toPlainText();
        // As small as the window goes, then a client area of nothing at all (minimised).
        app().m_hMainWnd->resize(1, 1);
        QCoreApplication::processEvents();
        // The window has a smallest size that resize() cannot go below, so a client area of 0 by 0
        // is reported to the handler directly.
        on_size(app().m_hMainWnd, 0, 0);
        QVERIFY(app().m_iLines <= 0 || app().m_iLineChars <= 0);
        // Nothing composed where nothing fits; moves still work and show once there is room.
        press(Qt::Key_PageDown);
        pump();
        QCOMPARE(verse(), 4);
        // The navigator has gone on to verse 4, but the pane keeps the old page of verse 3,
        // because there is no room to compose a new one.
        QCOMPARE(pane()->toPlainText(), page);
        app().m_hMainWnd->resize(640, 420);
        QTRY_VERIFY(app().m_iLines > 1);
        // Verse 4, the one reached while nothing could be shown. The resize alone has to bring the
        // page up to date.
        QCOMPARE(first_line(), QString("Anfang 2,2"));
    }

    // A text whose file vanished or was damaged after start-up: a notice in the pane, no box,
    // and the other texts still work.
    void unreadable_text_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("vanished") << "remove";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("no parts") << "noparts";
    }
    void unreadable_text() {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        write_file(dir.filePath("alpha.qrn"), packed(alpha()));
        const std::string gamma = packed(
            "# name\tGamma\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
            "T\tB\t1\t1\tWort.\n");
        // This file can be read but holds no parts and so no verses. It is written that way before
        // the start, while the other two kinds of damage happen afterwards, when the text is
        // already in the list.
        if (damage == "noparts") {
            qrntest::RawText raw;
            raw.misc = {"Gamma", "frei"};
            raw.words = {"Wort"};
            write_file(dir.filePath("gamma.qrn"), qrntest::build_raw(raw));
        } else {
            write_file(dir.filePath("gamma.qrn"), gamma);
        }
        start(dir.path());
        if (damage == "remove") {
            QVERIFY(QFile::remove(dir.filePath("gamma.qrn")));
        } else if (damage == "truncate") {
            // The file loses its last 7 bytes after the start, so the name known from the list is
            // still right while the contents no longer fit.
            QVERIFY(
                QFile::resize(dir.filePath("gamma.qrn"), static_cast<qint64>(gamma.size()) - 7));
        }
        go(3);
        action(121)->trigger();
        QVERIFY(m_boxes.empty());
        // The choice itself succeeds: title and mark go to Gamma, and the notice stands where the
        // page would be.
        QCOMPARE(app().m_hMainWnd->windowTitle(), QString("Die Quirn - Gamma"));
        QVERIFY(action(121)->isChecked());
        QCOMPARE(pane()->toPlainText(), unreadable_text_notice("Gamma"));
        QCOMPARE(app().m_hMainWnd->findChild<QComboBox*>("PartCombo")->count(), 0);
        QCOMPARE(app().m_hMainWnd->findChild<QListWidget*>("BookList")->count(), 0);
        QVERIFY(!app().m_hMainWnd->findChild<QScrollBar*>("VScroll")->isEnabled());
        // Keys, the scroll bar and a resize do nothing and read nothing.
        pane()->set_sel(0, 0);
        for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up}) {
            press(k);
        }
        pump();
        // The bar is disabled and would send nothing, so the handler is called directly. It has to
        // withstand this without a text to read.
        on_vscroll(app().m_hMainWnd, nullptr, SB_BOTTOM, 0);
        app().m_hMainWnd->resize(500, 300);
        QCoreApplication::processEvents();
        QCOMPARE(pane()->toPlainText(), unreadable_text_notice("Gamma"));
        action(120)->trigger();
        // Alpha's navigator was left alone while the unreadable text was shown, so the page comes
        // back at verse 3.
        QCOMPARE(verse(), 3);
        QCOMPARE(first_line(), QString("Anfang 2,1"));
    }

    // Ids end at 1000: the first 881 texts get menu items, the next ones none.
    void more_texts_than_menu_ids() {
        QTemporaryDir dir;
        for (int i = 0; i < 882; ++i) {
            // Names from T1000 to T1881 have the same length, so their alphabetical order is also
            // their order by number.
            const std::string name = "T" + std::to_string(1000 + i);
            write_file(dir.filePath(QString::fromStdString(name) + ".qrn"),
                       packed("# name\t" + name +
                              "\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                              "P\tB\t1\t1\tWort.\n"));
        }
        start(dir.path());
        // Texts without a menu item are still part of the session and have their navigators; they
        // lack an id, nothing more.
        QCOMPARE(app().m_iNavigatorCount, 882);
        QVERIFY(app().m_hMainWnd->text_action(880) != nullptr);
        // The ids begin at 120, so the text with the index 880 gets 120 + 880 = 1000, the last one
        // allowed. Index 881 would need 1001 and has no action.
        QCOMPARE(app().m_hMainWnd->text_action(880)->data().toUInt(), 1000u);
        QVERIFY(app().m_hMainWnd->text_action(881) == nullptr);
        // The six others are two separators, the entry for the parallel view, the information
        // entry and the two for adding and removing texts.
        QCOMPARE(app().m_hMainWnd->findChild<QMenu*>("menuUebersetzung")->actions().size(),
                 881 + 6);
        action(1000)->trigger();
        QCOMPARE(app().m_iCurrent, 880);
    }

    // ---- Shutdown -------------------------------------------------------------------------

    // "&Beenden" closes the window for real; steps, scrolls and keys that arrive afterwards
    // are ignored instead of decoding a text that has been given back.
    void quit_ignores_late_events() {
        start_fixtures();
        go(4);
        TMainWindow* w = app().m_hMainWnd;
        pane()->set_sel(0, 0);
        press(Qt::Key_Up);  // a step and a key are queued
        QCoreApplication::postEvent(w, new TVerseStepEvent(1, 0, 0));
        action(IDM_QUIT)->trigger();
        QVERIFY(!w->isVisible());
        // The window object and the session still exist here; cleanup() ends them later. In this
        // span late events can still arrive, so the flag has to be set, the text unlocked and the
        // hook removed by now.
        QVERIFY(app().m_blShuttingDown);
        QVERIFY(!app().m_blTextLocked);
        QVERIFY(app().m_hHook == nullptr);
        // One step comes from the Up key and one was posted directly. The filter counts both
        // before the window sees them, so 2 proves their delivery and the unchanged verse below
        // proves that they had no effect.
        QCOMPARE(pump(), 2);  // delivered, and ignored
        // Handlers called directly, as an event still on its way would do. Bottom would lead to
        // verse 10 and the command to the second text, so 4 and 0 below show that neither was
        // carried out.
        on_vscroll(w, nullptr, SB_BOTTOM, 0);
        on_command(w, IDM_FIRST_TEXT + 1, nullptr, 0);
        QCOMPARE(verse(), 4);
        QCOMPARE(app().m_iCurrent, 0);
        // The text was given back: it decodes nothing now.
        char buffer[64] = "";
        // The return value is the number of characters decoded. Zero, with a valid buffer and
        // navigator, shows that a text given back is not read any more.
        QCOMPARE(app().m_pText->fill_buffer(sizeof buffer, buffer, app().m_pNavigator, 1), 0);
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestReader>(argc, argv);
}

#include "app_test.moc"
