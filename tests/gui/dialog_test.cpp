// The reader's dialogs, driven offscreen through their widgets: go to, copy to the clipboard,
// info and about. A timer acts on each modal dialog as it comes up and closes leftovers, so
// that no exec() can hang a run. Message boxes are captured.
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "state/appstate.h"
#include "state/charset1252.h"
#include "dialogs/dialogs.h"
#include "faults.h"
#include "reader/memory.h"
#include "state/language.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "window/pageview.h"
#include "qrnimp.h"
#include "startup.h"
#include "view/bookcodes.h"
#include "window/textpane.h"
#include "winapi.h"
#include "writer/pack.h"
#include "writer/qrnfile.h"
#include "writer/source.h"
#include "writer/tokenize.h"
#include "state/textstring.h"
#include "gui/accessibility.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

// A message box caught by the handler that initTestCase() sets. QtTest compares caption and text
// separately, as the caption tells an error ("Fehler") from the help stub ("Help").
struct Box {
    QString caption;
    QString text;
};

// Alpha (see fixtures.h) with short verses that name their place.
std::string alpha() {
    // The verse text repeats its place, so "Anfang 2 2 ..." on the clipboard proves which verse
    // was copied. Counted from 0 over the whole text: Anfang 1 is 0 to 2, Anfang 2 is 3 to 5,
    // Mitte 1 is 6 and 7, Ende 1 is 8 to 10. The numbers in the tests below rest on this layout.
    return alpha_source([](const char* book, int c, int v) {
        return std::string(book) + " " + std::to_string(c) + " " + std::to_string(v) +
               " (und) es geschah, dass.";
    });
}

// Accented letters in the name, the part, the book and the verses, so that a missing conversion
// between Windows-1252 and Unicode shows up in the tests that use this text.
const char kBeta[] =
    "# name\tBéta\n# copyright\tlibre\npart\tbook\tchapter\tverse\ttext\n"
    "Única\tGénesis\t1\t1\tY el espíritu de Dios se movía.\n"
    "Única\tGénesis\t1\t2\tY dijo Dios: Sea la luz.\n";
const char kGamma[] =
    "# name\tGamma\n# copyright\t-\npart\tbook\tchapter\tverse\ttext\nT\tB\t1\t1\tWort.\n";

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    // Valid only between start_up() and shut_down(), so the tests ask for it anew instead of
    // keeping the reference.
    return running_window()->state();
}

// The decoded text of verses first..last of the shown text, by one fill_buffer call.
QString decoded(ulong32 first, ulong32 last) {
    // A copy, so that moving it to the first verse leaves the reader's own position alone.
    TNavigator nav(*app().m_pNavigator);
    nav.set_absolute_vers(first);
    // 64 MiB, the same bound that the message for a range too large to copy names. A single call
    // with a buffer this big is the yardstick for copy_range().
    std::vector<char> buffer(64u << 20);
    // Both ends belong to the range, hence the + 1: verses 4 to 6 are 6 - 4 + 1 = 3 verses.
    if (!app().m_pText->fill_buffer(static_cast<ulong32>(buffer.size()), buffer.data(), &nav,
                                    last - first + 1)) {
        // A text that no clipboard content equals, so a failed read ends as a failed comparison in
        // the caller.
        return QStringLiteral("<fill_buffer failed>");
    }
    // The conversion to Unicode has to happen here too, because the clipboard is compared as a
    // QString.
    return text_string(app().m_pText, buffer.data());
}

// Bytes of a UTF-8 source string in the file, which stores one byte per character.
std::size_t stored_length(std::string_view utf8) {
    // Counts UTF-16 units, which equals the stored bytes because a Windows-1252 character takes
    // one of each: "Béta" is 5 bytes in UTF-8 but 4 here.
    return static_cast<std::size_t>(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).size());
}

QStringList entries(const QComboBox* combo) {
    // Read from the combo box itself and not from a popup, so the list need not be opened.
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) {
        list << combo->itemText(i);
    }
    return list;
}

// Each of the go-to dialog's lists, from part to verse, as read() reads it.
QStringList goto_lists(QDialog* dialog, const std::function<QString(QComboBox*)>& read) {
    // From the highest level to the lowest, so a result can be compared with one fixed sequence in
    // which a choice affects the entries after it.
    QStringList all;
    for (const char* name : {"PartList", "BookList", "ChapterList", "VersList"}) {
        all << read(dialog->findChild<QComboBox*>(name));
    }
    return all;
}

// A user's choice in a drop-down list.
void choose(QDialog* dialog, const char* list, int index) {
    // The failing checks below leave only this helper, not the test function or the action that
    // called it; QtTest still records the failure.
    QComboBox* combo = dialog->findChild<QComboBox*>(list);
    QVERIFY(combo != nullptr);
    QVERIFY(index < combo->count());
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user. It
    // is therefore emitted by hand, after the index is set, so that a slot reading the current
    // index finds the new one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void click(QDialog* dialog, const char* button) {
    // Looked up by object name, which stays the same in both languages: "Abbruch" is the name of
    // the button even when its text is "Cancel".
    QPushButton* b = dialog->findChild<QPushButton*>(button);
    QVERIFY2(b != nullptr, button);
    // Runs the connected slots before it returns. If they open a modal dialog with exec(), click()
    // comes back only after that dialog has closed.
    b->click();
}

QString label(QDialog* dialog, const char* name) {
    QLabel* l = dialog->findChild<QLabel*>(name);
    // A missing label gives a telling text instead of a crash, and the comparison in the caller
    // then shows which name was not found.
    return l != nullptr ? l->text() : QStringLiteral("<no %1>").arg(name);
}

// The title of a dialog and the texts of its template: frames, labels and buttons, in the
// order of its children. Labels that show values (named ones) are left out.
QStringList template_texts(QDialog* dialog) {
    // The title comes first, so the expected lists begin with it.
    QStringList texts{dialog->windowTitle()};
    // Direct children only, in the order Qt keeps them. The expected lists depend on that order,
    // so creating the controls in another sequence breaks the comparison even if the dialog looks
    // the same.
    for (QObject* child : dialog->children()) {
        if (auto* group = qobject_cast<QGroupBox*>(child)) {
            texts << group->title();
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            // A named label shows a value that depends on the text, and a label with a pixmap
            // shows a picture; neither has a fixed text. An unnamed empty label does count, which
            // is why the about dialog's list holds an empty string.
            if (label->objectName().isEmpty() && label->pixmap().isNull()) {
                texts << label->text();
            }
        } else if (auto* button = qobject_cast<QPushButton*>(child)) {
            // The raw text with its "&", so the expected lists also pin down the mnemonic of a
            // button.
            texts << button->text();
        }
    }
    return texts;
}

// The frames, labels and buttons of a dialog whose text does not fit into them.
QStringList clipped_texts(QDialog* dialog) {
    QStringList clipped;
    // findChildren() searches all levels, so labels inside a nested widget are measured as well.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // A wrapping label is too small if the height it needs at its present width exceeds its
        // height. A label on one line is too small if the text is wider than the area inside its
        // margins.
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->fontMetrics().horizontalAdvance(label->text()) <=
                                    label->contentsRect().width();
        if (!fits) {
            clipped << label->text();
        }
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // The margin is asked of the style in use and counts on both sides: with a margin of 5, a
        // button 80 wide has 70 for its text.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // The "&" only marks the mnemonic and is not drawn as a character, so it must not add to
        // the width.
        if (button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) >
            button->width() - 2 * margin) {
            clipped << button->text();
        }
    }
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        // The title is held against the full width of the frame.
        if (group->fontMetrics().horizontalAdvance(group->title()) > group->width()) {
            clipped << group->title();
        }
    }
    return clipped;
}

// Acts on modal dialogs in turn: each step waits for a dialog of its name to be the active
// modal widget and then runs (from the event loop, so that the dialogs it opens can run too).
// Whatever is still open when the steps are done or the time is up is closed.
class ModalDriver : public QObject {
  public:
    using Action = std::function<void(QDialog*)>;

    // The timer runs on through the nested event loop of a modal exec(), which is what lets the
    // driver act while the test function is blocked in command(). The clock starts here too, so
    // the time limit covers all steps together.
    ModalDriver() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
        m_clock.start();
    }
    // Catches a dialog that is still modal when the driver goes out of scope.
    ~ModalDriver() override { close_all(); }
    // The steps run in the order they were added. The driver returns itself so that calls can be
    // chained.
    ModalDriver& on(const char* dialogName, Action action) {
        m_steps.push_back({dialogName, std::move(action)});
        return *this;
    }
    // True as soon as the last step has been taken up, even before its action has run. The tests
    // ask for it after command() has returned, when a step whose dialog never came up leaves it
    // false.
    bool done() const { return m_next == m_steps.size(); }
    // Names of the dialogs seen, in order, with their titles.
    QStringList seen;

  private:
    // One tick: give up if the time is over, close a leftover if no step remains, otherwise start
    // the next step if its dialog is in front.
    void poll() {
        // Null if nothing is modal, and also if the modal widget is not a QDialog; both mean there
        // is nothing to do in this tick.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Checked before anything else, so that a step waiting for the wrong dialog cannot block
        // the run. Past 10 seconds each further tick closes what is open, including dialogs that
        // come up later.
        if (m_clock.elapsed() > 10000) {
            close_all();
            return;
        }
        // m_busy covers the gap between taking up a step and running its action. Without it, a
        // tick in that gap could start the following step, or close the dialog of the last step as
        // a leftover before its action had run.
        if (dialog == nullptr || m_busy || done()) {
            if (dialog != nullptr && done() && !m_busy) {
                dialog->done(0);  // a leftover
            }
            return;
        }
        // Not the dialog of the next step, so keep waiting. In the copy tests this holds back the
        // second CopyDialog step while the go-to dialog is still in front.
        if (dialog->objectName() != QLatin1String(m_steps[m_next].name)) {
            return;
        }
        seen << dialog->objectName() + ": " + dialog->windowTitle();
        // Copied out, so that the action stays usable in the lambda below whatever happens to the
        // list of steps.
        Action action = m_steps[m_next++].action;
        m_busy = true;
        // Becomes null if the dialog is deleted before the queued action gets its turn; the action
        // is then skipped.
        QPointer<QDialog> guard(dialog);
        // Called straight from here, an action that opens a dialog would keep this timeout from
        // returning, and Qt does not deliver a timer's event again while it is still being
        // handled, so the steps for the inner dialog would never come. Naming this as the context
        // drops the call if the driver is destroyed first.
        QTimer::singleShot(0, this, [this, action, guard] {
            m_busy = false;  // the action may open a dialog of its own
            if (guard) {
                action(guard);
            }
        });
    }
    void close_all() {
        // Goes from the innermost dialog outwards: done() hides the one in front, and the next
        // pass finds the one beneath it.
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // done() and not close(), because the info and about dialogs stay open on Escape and
            // on close().
            dialog->done(0);
            QCoreApplication::processEvents();
        }
    }

    struct Step {
        // Only the pointer is kept, so the string must live until the driver has finished.
        // Literals do; dialog_texts() keeps its QByteArray in a local variable for this reason.
        const char* name;
        Action action;
    };
    std::vector<Step> m_steps;
    // Index of the step to run next. It moves on when a step is taken up, not when its action
    // ends.
    std::size_t m_next = 0;
    bool m_busy = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

}  // namespace

// QtTest calls the private slots in the order they are declared, with init() and cleanup() around
// each test function and each of its data rows. A slot ending in _data supplies the rows for the
// slot of the same name. Each test starts the reader itself, and cleanup() ends it.
class TestDialogs : public QObject {
    Q_OBJECT

  private:
    // Filled by the message box handler and emptied by init(), so the counts in a test are its
    // own.
    std::vector<Box> m_boxes;
    // Holds the three packed fixtures for the whole run. Tests that damage a file pack one of
    // their own in another directory.
    QTemporaryDir m_dir;

    void start(const QString& dir) {
        TStartOptions options;
        options.textDir = dir;
        QCOMPARE(start_up(options), 0);
        // The tests measure widgets and send keys, so they wait until the window is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(app().m_hMainWnd));
    }
    void start_fixtures() { start(m_dir.path()); }
    // Triggers the action as the menu would. For a command that opens a modal dialog it returns
    // only when that dialog is closed, so a ModalDriver must have its steps before this call.
    void command(unsigned id) { app().m_hMainWnd->command_action(id)->trigger(); }
    // The position of the reader itself, counted from 0 over the whole text. A preview in the
    // go-to dialog does not change it.
    int verse() const { return static_cast<int>(app().m_pNavigator->absolute_vers()); }
    void go(int absVerse) {
        app().m_pNavigator->set_absolute_vers(static_cast<ulong32>(absVerse));
        // Setting the navigator alone would leave the old page in the window, so the page is drawn
        // from it again.
        show_page(app().m_hMainWnd, app().m_pNavigator);
    }
    // The heading of the page, such as "Ende 1,2", which tells the position the window shows and
    // not the one the navigator holds.
    QString page_first_line() const { return app().m_hTextEdit->document()->firstBlock().text(); }
    QString position_name(int absVerse) const {
        // Works on a copy, so that asking for a name does not move the reader. The result carries
        // the part in front, as in "Erster Teil: Anfang 2,2".
        TNavigator nav(*app().m_pNavigator);
        nav.set_absolute_vers(static_cast<ulong32>(absVerse));
        char name[256] = "";
        nav.position_name(name, sizeof name);
        return from_cp1252(name);
    }
    int text_index(const char* name) const {
        // The tests select a text with IDM_FIRST_TEXT plus this index, so they do not depend on
        // the order in which the reader lists the files. The name is compared as the reader stores
        // it, in Windows-1252.
        for (int i = 0; i < app().m_pList->count(); ++i) {
            if (std::strcmp(app().m_pList->data(i)->name(), name) == 0) {
                return i;
            }
        }
        return -1;
    }

  private slots:
    void initTestCase() {
        // Set once for the run. Without a handler that answers at once, a message box would wait
        // for a user, and it is no step of the ModalDriver.
        set_message_box_handler(
            [this](QWidget*, const QString& text, const QString& caption, TReportKind) {
                m_boxes.push_back({caption, text});
                return TReportAnswer::Ok;
            });
        QVERIFY(m_dir.isValid());
        // The names of the files say nothing about the names of the texts: "beta.qrn" holds the
        // text called "Béta".
        write_file(m_dir.filePath("alpha.qrn"), packed(alpha()));
        write_file(m_dir.filePath("beta.qrn"), packed(kBeta));
        write_file(m_dir.filePath("gamma.qrn"), packed(kGamma, false));
    }
    void init() {
        clear_ended_message_loop();
        m_boxes.clear();
        platform::reset_faults();
        // A known content that no copy produces. A test that expects nothing to be copied checks
        // that "vorher" is still there.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    }
    void cleanup() {
        // Before shut_down(), so that a fault still armed by a test that broke off does not strike
        // while the reader closes.
        platform::reset_faults();
        shut_down();
        // The language is set outside the window's state and outlasts it. The other tests compare
        // German texts, so a row in English must not leave its language behind.
        set_interface_language("de");
        QVERIFY(running_window() == nullptr);
    }

    // ---- Every dialog in both languages ---------------------------------------------------

    // The title and the texts of each dialog, none of them cut off, and a name and a role for
    // every control the user reaches with Tab. German is the language of the templates.
    void dialog_texts_data() {
        QTest::addColumn<QString>("language");
        // The column is unsigned, and QtTest insists on the exact type for each value; hence the
        // unsigned(...) around the command constants in the rows.
        QTest::addColumn<unsigned>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("tabStops");
        // An entry is the object name, the role and the accessible name. The object names are the
        // same in both languages, so only the part in quotes differs in the English row.
        const QStringList gotoStops = {"OK: Button 'OK'",
                                       "Abbruch: Button 'Abbruch'",
                                       "Hilfe: Button 'Hilfe'",
                                       "PartList: ComboBox 'Abschnitt:'",
                                       "BookList: ComboBox 'Buch:'",
                                       "ChapterList: ComboBox 'Kapitel'",
                                       "VersList: ComboBox 'Vers:'",
                                       "Vorschau: Button 'Vorschau'"};
        QTest::newRow("de: go to")
            << "de" << unsigned(IDM_GOTO) << "GotoDialog"
            << QStringList{"Gehe zu...", "Ziel:", "OK",      "Abbruch", "Hilfe",
                           "Abschnitt:", "Buch:", "Kapitel", "Vers:",   "&Vorschau"}
            << gotoStops;
        QTest::newRow("en: go to")
            << "en" << unsigned(IDM_GOTO) << "GotoDialog"
            << QStringList{"Go to...", "Destination:", "OK",      "Cancel", "Help",
                           "Part:",    "Book:",        "Chapter", "Verse:", "&Preview"}
            << QStringList{"OK: Button 'OK'",
                           "Abbruch: Button 'Cancel'",
                           "Hilfe: Button 'Help'",
                           "PartList: ComboBox 'Part:'",
                           "BookList: ComboBox 'Book:'",
                           "ChapterList: ComboBox 'Chapter'",
                           "VersList: ComboBox 'Verse:'",
                           "Vorschau: Button 'Preview'"};
        // Both search buttons read "Suchen" and differ only in the mnemonic. The accessible names
        // "Anfang suchen" and "Ende suchen" are what tells them apart for a screen reader.
        QTest::newRow("de: copy") << "de" << unsigned(IDM_COPY) << "CopyDialog"
                                  << QStringList{"In Zwischenablage kopieren:",
                                                 "Bis:",
                                                 "Von:",
                                                 "OK",
                                                 "Abbruch",
                                                 "Hilfe",
                                                 "&Suchen",
                                                 "S&uchen"}
                                  << QStringList{"OK: Button 'OK'", "Abbruch: Button 'Abbruch'",
                                                 "Hilfe: Button 'Hilfe'",
                                                 "FromSuchen: Button 'Anfang suchen'",
                                                 "ToSuchen: Button 'Ende suchen'"};
        QTest::newRow("en: copy")
            << "en" << unsigned(IDM_COPY) << "CopyDialog"
            << QStringList{"Copy to clipboard:", "To:",       "From:", "OK", "Cancel", "Help",
                           "&Search...",         "S&earch..."}
            << QStringList{"OK: Button 'OK'", "Abbruch: Button 'Cancel'", "Hilfe: Button 'Help'",
                           "FromSuchen: Button 'Search for the start'",
                           "ToSuchen: Button 'Search for the end'"};
        QTest::newRow("de: info") << "de" << unsigned(IDM_TEXT_INFO) << "InfoDialog"
                                  << QStringList{"Informationen...",
                                                 "Statistik",
                                                 "Allgemein",
                                                 "Text:",
                                                 "Copyright:",
                                                 "OK",
                                                 "Hilfe",
                                                 "Anzahl der Abschnitte:",
                                                 "Anzahl der Bücher:",
                                                 "Anzahl der Kapitel:",
                                                 "Anzahl der Verse:",
                                                 "Anzahl der Wörter:",
                                                 "Speicherbedarf auf der Festplatte:",
                                                 "Speicherbedarf im Hauptspeicher:"}
                                  << QStringList{"OK: Button 'OK'", "Hilfe: Button 'Hilfe'"};
        QTest::newRow("en: info") << "en" << unsigned(IDM_TEXT_INFO) << "InfoDialog"
                                  << QStringList{"Information...", "Statistics",     "General",
                                                 "Text:",          "Copyright:",     "OK",
                                                 "Help",           "Parts:",         "Books:",
                                                 "Chapters:",      "Verses:",        "Words:",
                                                 "Size on disk:",  "Size in memory:"}
                                  << QStringList{"OK: Button 'OK'", "Hilfe: Button 'Help'"};
        // The program name appears twice, as the window title and as a label. The box with the
        // text rights is read-only but still a tab stop, so that its contents can be reached and
        // scrolled by keyboard.
        QTest::newRow("de: about") << "de" << unsigned(IDM_ABOUT) << "AboutDialog"
                                   << QStringList{"Die Quirn",
                                                  "OK",
                                                  "Hilfe",
                                                  "Die Quirn",
                                                  "Leser für Bibeltexte",
                                                  "Version 1.0 für Linux",
                                                  "",
                                                  "Liest die Texte (*.qrn)",
                                                  "im Programmverzeichnis.",
                                                  "Textrechte:"}
                                   << QStringList{"OK: Button 'OK'", "Hilfe: Button 'Hilfe'",
                                                  "Textrechte: EditableText 'Textrechte:'"};
        QTest::newRow("en: about") << "en" << unsigned(IDM_ABOUT) << "AboutDialog"
                                   << QStringList{"Quirn",
                                                  "OK",
                                                  "Help",
                                                  "Quirn",
                                                  "Reader for Bible texts",
                                                  "Version 1.0 for Linux",
                                                  "",
                                                  "Reads the texts (*.qrn)",
                                                  "in the program's folder.",
                                                  "Text rights:"}
                                   << QStringList{"OK: Button 'OK'", "Hilfe: Button 'Help'",
                                                  "Textrechte: EditableText 'Text rights:'"};
    }
    void dialog_texts() {
        QFETCH(QString, language);
        QFETCH(unsigned, command);
        QFETCH(QString, dialog);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, tabStops);
        // Before the reader starts, so that the window and the dialogs are made in this language
        // from the beginning.
        QVERIFY(set_interface_language(language));
        start_fixtures();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Alpha"), nullptr, 0);
        go(4);
        ModalDriver driver;
        QStringList shown, stops, clipped;
        // Has to outlive the driver's use of it, since a step keeps only the pointer to the name.
        const QByteArray name = dialog.toLatin1();
        // The texts are only collected here and compared after the dialog has closed. A check
        // failing inside the lambda would skip the click on OK.
        driver.on(name.constData(), [&](QDialog* d) {
            shown = template_texts(d);
            stops = tab_stops(d);
            clipped = clipped_texts(d);
            click(d, "OK");
        });
        // The fetched variable hides the method of the same name, hence this->.
        this->command(command);
        // If the command had opened no dialog or another one, the step would still be waiting, and
        // the empty lists below would mislead.
        QVERIFY(driver.done());
        QCOMPARE(clipped, QStringList());
        QCOMPARE(shown, texts);
        QCOMPARE(stops, tabStops);
    }

    // ---- Go-to dialog ---------------------------------------------------------------------

    // Each choice refills its list and the ones below; a higher level keeps the lower
    // numbers where the new parent has them and clamps them otherwise.
    void goto_cascade() {
        start_fixtures();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Alpha"), nullptr, 0);
        go(1);
        ModalDriver driver;
        // Writes each list as its entries, "@" and the current index, so "1,2,3@1" is a list of
        // three verses with the second one chosen.
        auto lists = [](QDialog* d) {
            return goto_lists(d,
                              [](QComboBox* c) {
                                  return entries(c).join(',') + "@" +
                                         QString::number(c->currentIndex());
                              })
                .join(" | ");
        };
        // A QCOMPARE that fails in here leaves only the lambda. The dialog then stays open, and
        // the driver closes it as a leftover.
        driver.on("GotoDialog", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Gehe zu..."));
            QCOMPARE(
                lists(d),
                QStringLiteral("Erster Teil,Zweiter Teil@0 | Anfang,Mitte@0 | 1,2@0 | 1,2,3@1"));
            // Chapter 2 of Anfang also has three verses, so verse 2 stays chosen.
            choose(d, "ChapterList", 1);
            QCOMPARE(
                lists(d),
                QStringLiteral("Erster Teil,Zweiter Teil@0 | Anfang,Mitte@0 | 1,2@1 | 1,2,3@1"));
            // Verse 3 is chosen on purpose, so that the change to Mitte has to clamp both numbers:
            // chapter 2 becomes 1 and verse 3 becomes 2.
            choose(d, "VersList", 2);
            choose(d, "BookList", 1);  // Mitte: one chapter of two verses
            QCOMPARE(lists(d),
                     QStringLiteral("Erster Teil,Zweiter Teil@0 | Anfang,Mitte@1 | 1@0 | 1,2@1"));
            // Ende has three verses. The verse stays at 2, the clamped value, and does not go back
            // to the 3 chosen before.
            choose(d, "PartList", 1);  // Zweiter Teil: one book
            QCOMPARE(lists(d),
                     QStringLiteral("Erster Teil,Zweiter Teil@1 | Ende@0 | 1@0 | 1,2,3@1"));
            // Help answers with a message box, which the handler catches, and must leave the
            // dialog open.
            click(d, "Hilfe");
            QCOMPARE(m_boxes.size(), std::size_t(1));
            QCOMPARE(m_boxes[0].caption, QStringLiteral("Help"));
            QCOMPARE(m_boxes[0].text, QStringLiteral("Comes later..."));
            QVERIFY(d->isVisible());
            click(d, "OK");
        });
        command(IDM_GOTO);
        QVERIFY(driver.done());
        // Six verses of Anfang and two of Mitte come before Ende, so its second verse is 6 + 2 + 1
        // = 9.
        QCOMPARE(verse(), 9);  // Ende 1,2
        QCOMPARE(page_first_line(), QStringLiteral("Ende 1,2"));
    }

    // The four lists as a screen reader reads them: each named by its label, the entry shown
    // its value and its selected entry, also after a choice above has refilled them.
    void goto_lists_for_screen_readers() {
        start_fixtures();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Alpha"), nullptr, 0);
        go(1);
        ModalDriver driver;
        // The same four lists, but read through the accessibility interface. Brackets mark the
        // selected entry, which must agree with the value given after the equals sign.
        auto lists = [](QDialog* d) { return goto_lists(d, accessible_combo); };
        driver.on("GotoDialog", [&](QDialog* d) {
            QCOMPARE(lists(d),
                     QStringList({"'Abschnitt:' = 'Erster Teil': [Erster Teil], Zweiter Teil",
                                  "'Buch:' = 'Anfang': [Anfang], Mitte", "'Kapitel' = '1': [1], 2",
                                  "'Vers:' = '2': 1, [2], 3"}));
            choose(d, "BookList", 1);  // Mitte: one chapter of two verses
            QCOMPARE(lists(d),
                     QStringList({"'Abschnitt:' = 'Erster Teil': [Erster Teil], Zweiter Teil",
                                  "'Buch:' = 'Mitte': Anfang, [Mitte]", "'Kapitel' = '1': [1]",
                                  "'Vers:' = '2': 1, [2]"}));
            click(d, "OK");
        });
        command(IDM_GOTO);
        QVERIFY(driver.done());
    }

    // A preview shows the working position in the main window; only OK (by button or Return)
    // hands it to the reader's navigator.
    void goto_ends_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("verse");
        // Verse 7 is Mitte 1,2, the last choice made in the dialog; verse 2 is Anfang 1,3, where
        // the reader stood before.
        QTest::newRow("OK") << "OK" << 7;
        QTest::newRow("Return") << "Return" << 7;
        QTest::newRow("Abbruch") << "Abbruch" << 2;
        QTest::newRow("Escape") << "Escape" << 2;
        QTest::newRow("close box") << "close" << 2;
    }
    void goto_ends() {
        QFETCH(QString, how);
        QFETCH(int, verse);
        start_fixtures();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Alpha"), nullptr, 0);
        go(2);
        ModalDriver driver;
        driver.on("GotoDialog", [&](QDialog* d) {
            choose(d, "BookList", 1);
            choose(d, "VersList", 1);
            click(d, "Vorschau");
            QCOMPARE(page_first_line(), QStringLiteral("Mitte 1,2"));
            // The last preview shows Mitte 1,1, which is neither the target of OK nor the old
            // position. Whichever way the dialog ends, the window has to be drawn again to show
            // the right page.
            choose(d, "VersList", 0);
            click(d, "Vorschau");
            QCOMPARE(page_first_line(), QStringLiteral("Mitte 1,1"));
            // Two previews have been shown by now, yet the reader's navigator still stands where
            // it was.
            QCOMPARE(this->verse(), 2);
            // Chosen but not previewed, so OK must take the position from the lists and not from
            // the page in the window.
            choose(d, "VersList", 1);
            if (how == "Return" || how == "Escape") {
                // With the focus on a list, as after a choice by mouse.
                d->findChild<QComboBox*>("VersList")->setFocus();
                // The key goes to the list and not to the dialog, so the test also proves that the
                // combo box lets Return and Escape through.
                QTest::keyClick(d->findChild<QComboBox*>("VersList"),
                                how == "Return" ? Qt::Key_Return : Qt::Key_Escape);
            } else if (how == "close") {
                d->close();
            } else {
                click(d, how.toLatin1().constData());
            }
        });
        command(IDM_GOTO);
        QVERIFY(driver.done());
        QCOMPARE(this->verse(), verse);
        // The name starts with the part, as in "Erster Teil: Mitte 1,2", while the page heading
        // does not; section() keeps what follows the first ": ".
        QCOMPARE(page_first_line(), position_name(verse).section(": ", 1));
    }

    // ---- Copy to the clipboard ------------------------------------------------------------

    void copy_one_verse_without_choice() {
        start_fixtures();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Alpha"), nullptr, 0);
        go(4);
        ModalDriver driver;
        driver.on("CopyDialog", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("In Zwischenablage kopieren:"));
            // Before any search, both ends stand at the reader's position, so OK at once copies
            // just the current verse.
            QCOMPARE(label(d, "From"), QStringLiteral("Erster Teil: Anfang 2,2"));
            QCOMPARE(label(d, "To"), QStringLiteral("Erster Teil: Anfang 2,2"));
            click(d, "Hilfe");
            click(d, "OK");
        });
        command(IDM_COPY);
        QVERIFY(driver.done());
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Anfang 2 2 (und) es geschah, dass."));
        // A wait cursor set during the copy must have been taken back.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(verse(), 4);
        QCOMPARE(m_boxes.size(), std::size_t(1));  // the help stub only
    }

    // The end just chosen stays; an inverted range moves the other end onto it. A cancelled
    // search changes nothing, and a cancelled copy copies nothing.
    void copy_range_ends_data() {
        QTest::addColumn<QString>("button");   // FromSuchen or ToSuchen
        QTest::addColumn<QString>("title");    // of the go-to dialog
        QTest::addColumn<QString>("gotoEnd");  // OK or Abbruch
        QTest::addColumn<int>("chosenBook");   // in part 0
        QTest::addColumn<QString>("copyEnd");  // OK or Abbruch
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The reader stands at verse 4, so both ends begin there. Choosing Mitte gives 7, and the
        // range 4 to 7 is already in order.
        QTest::newRow("To after From") << "ToSuchen"
                                       << "Kopieren bis..."
                                       << "OK" << 1 << "OK" << 4 << 7;
        // From moves to 7 while To is still 4. The range would be inverted, so To follows to 7 and
        // one verse is left.
        QTest::newRow("From after To") << "FromSuchen"
                                       << "Kopieren von..."
                                       << "OK" << 1 << "OK" << 7 << 7;
        // The mirror image: To becomes 1, before From at 4, so From follows to 1.
        QTest::newRow("To before From") << "ToSuchen"
                                        << "Kopieren bis..."
                                        << "OK" << 0 << "OK" << 1 << 1;
        QTest::newRow("From before To") << "FromSuchen"
                                        << "Kopieren von..."
                                        << "OK" << 0 << "OK" << 1 << 4;
        // The lists are changed and then cancelled, so both labels must still show verse 4; OK
        // then copies that single verse.
        QTest::newRow("search cancelled") << "ToSuchen"
                                          << "Kopieren bis..."
                                          << "Abbruch" << 1 << "OK" << 4 << 4;
        // The labels do show the new range 4 to 7, but leaving the copy dialog with Abbruch keeps
        // the old clipboard.
        QTest::newRow("copy cancelled") << "ToSuchen"
                                        << "Kopieren bis..."
                                        << "OK" << 1 << "Abbruch" << 4 << 7;
    }
    void copy_range_ends() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, gotoEnd);
        QFETCH(int, chosenBook);
        QFETCH(QString, copyEnd);
        QFETCH(int, from);
        QFETCH(int, to);
        start_fixtures();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Alpha"), nullptr, 0);
        go(4);
        ModalDriver driver;
        QString fromShown, toShown;
        // This click returns only after the go-to dialog has closed, so the second step runs
        // inside the first. The third step then finds the copy dialog in front again.
        driver.on("CopyDialog", [&](QDialog* d) { click(d, button.toLatin1().constData()); })
            .on("GotoDialog",
                [&](QDialog* d) {
                    QCOMPARE(d->windowTitle(), title);
                    // Book 0: Anfang 1,2; book 1: Mitte 1,2 (verse 2 of chapter 2 clamped).
                    choose(d, "BookList", chosenBook);
                    // Chapter 1 is chosen for both books. The verse stays at 2, which gives verse
                    // 1 of the text for book 0 and verse 7 for book 1.
                    choose(d, "ChapterList", 0);
                    click(d, gotoEnd.toLatin1().constData());
                })
            .on("CopyDialog", [&](QDialog* d) {
                QVERIFY(d->isVisible());
                fromShown = label(d, "From");
                toShown = label(d, "To");
                click(d, copyEnd.toLatin1().constData());
            });
        command(IDM_COPY);
        QVERIFY(driver.done());
        QCOMPARE(verse(), 4);  // the reader's own position never moves
        QCOMPARE(fromShown, position_name(from));
        QCOMPARE(toShown, position_name(to));
        // The expected text comes from one decoding of the range, independent of copy_range().
        const QString expected =
            copyEnd == "Abbruch" ? QStringLiteral("vorher")
                                 : decoded(static_cast<ulong32>(from), static_cast<ulong32>(to));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(m_boxes.empty());
    }

    // Across a book and a part boundary, and converted from Windows-1252.
    void copied_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        // Verses 4, 5 and 6 are the last two of Anfang and the first of Mitte. They are joined by
        // one space, with no mark at the change of book.
        QTest::newRow("book boundary")
            << "Alpha" << 4 << 6
            << "Anfang 2 2 (und) es geschah, dass. Anfang 2 3 (und) es geschah, dass. "
               "Mitte 1 1 (und) es geschah, dass.";
        // Verse 7 is the last of the first part and 8 the first of the second.
        QTest::newRow("part boundary") << "Alpha" << 7 << 8
                                       << "Mitte 1 2 (und) es geschah, dass. Ende 1 1 (und) es "
                                          "geschah, dass.";
        QTest::newRow("Windows-1252")
            << "Béta" << 0 << 1 << "Y el espíritu de Dios se movía. Y dijo Dios: Sea la luz.";
    }
    void copied_text() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        start_fixtures();
        // toLatin1() yields the one-byte "é" that the reader stores in the name; UTF-8 would give
        // two bytes, and text_index() would not find "Béta".
        const QByteArray name = text.toLatin1();
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index(name.constData()), nullptr, 0);
        TNavigator oFrom(*app().m_pNavigator), oTo(*app().m_pNavigator);
        oFrom.set_absolute_vers(static_cast<ulong32>(from));
        oTo.set_absolute_vers(static_cast<ulong32>(to));
        // Called directly, without the dialog, so that only the decoding and the conversion are
        // tested. A return value of 1 means the text was copied.
        QCOMPARE(copy_range(app().m_hMainWnd, &oFrom, &oTo), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Ties the written-out texts to decoded(), which serves as the measure in the other copy
        // tests.
        QCOMPARE(expected, decoded(static_cast<ulong32>(from), static_cast<ulong32>(to)));
    }

    // Control characters of a text show as U+FFFD, lone line ends too; the reader's own line
    // break, CR LF, stays.
    void display_form_of_text() {
        // After the "b" come a lone LF, the byte 0x81, which Windows-1252 leaves undefined, a BEL
        // and a lone CR: four bytes and four replacement characters. The escape character is
        // replaced as well, but the "[2J" behind it is ordinary text and stays.
        QCOMPARE(from_cp1252("a\x1b[2J\r\nb\n\x81\x07\r"),
                 QString::fromUtf8(
                     "a\xEF\xBF\xBD[2J\r\nb\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
        // 0x9D has no character in Windows-1252, while 0x80 is the euro sign, which Latin-1 would
        // turn into a control character.
        QCOMPARE(cp1252_char(0x9D), QChar(0xFFFD));
        QCOMPARE(cp1252_char(0x80), QChar(0x20AC));
    }

    // The bundled texts: a range of more than 2 MiB and the whole of the WEB, the latter
    // chosen through the dialogs.
    void copy_large_ranges() {
        // The packed texts from the build's output directory, since the fixtures are far too small
        // for this.
        start(QStringLiteral(QRN_OUT_DIR));
        const int kjv = text_index("King James Version");
        QVERIFY(kjv >= 0);
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + kjv, nullptr, 0);
        TNavigator oFrom(*app().m_pNavigator), oTo(*app().m_pNavigator);
        oFrom.set_absolute_vers(0);
        // About two thirds of the verses, so the range ends in the middle of the text and not at
        // its end.
        const ulong32 last = app().m_pText->absolute_vers_count() * 2 / 3;
        oTo.set_absolute_vers(last);
        QCOMPARE(copy_range(app().m_hMainWnd, &oFrom, &oTo), 1);
        const QString range = QGuiApplication::clipboard()->text();
        // Makes sure the case is really tested: 2 << 20 is 2097152 characters, and a smaller text
        // would not need a large block.
        QVERIFY2(range.size() > (2 << 20), qPrintable(QString::number(range.size())));
        QCOMPARE(range, decoded(0, last));

        int web = -1;
        for (int i = 0; i < app().m_pList->count(); ++i) {
            // Compares the first 19 characters, the length of "World English Bible", so a name
            // that goes on after them matches too.
            if (std::strncmp(app().m_pList->data(i)->name(), "World English Bible", 19) == 0) {
                web = i;
            }
        }
        QVERIFY(web >= 0);
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + web, nullptr, 0);
        go(0);
        // Counts the entries at the moment of the choice, because the choice before it may have
        // refilled the list.
        auto last_entry = [](QDialog* d, const char* list) {
            choose(d, list, d->findChild<QComboBox*>(list)->count() - 1);
        };
        ModalDriver driver;
        driver.on("CopyDialog", [&](QDialog* d) { click(d, "ToSuchen"); })
            .on("GotoDialog",
                [&](QDialog* d) {
                    // From the top down. The last chapter can only be picked once the last book is
                    // chosen, since each choice refills the lists below it.
                    for (const char* list : {"PartList", "BookList", "ChapterList", "VersList"}) {
                        last_entry(d, list);
                    }
                    click(d, "OK");
                })
            .on("CopyDialog", [&](QDialog* d) { click(d, "OK"); });
        command(IDM_COPY);
        QVERIFY(driver.done());
        QVERIFY(m_boxes.empty());
        const ulong32 verses = app().m_pText->absolute_vers_count();
        // The reader stood at verse 0, which is where From begins, so the range is the whole text
        // and its last verse is the count less one.
        QCOMPARE(QGuiApplication::clipboard()->text(), decoded(0, verses - 1));
    }

    // A file that becomes unreadable or damaged while shown, and no memory: a message box,
    // nothing copied, the cursor back, and no endless growing of the block.
    void copy_failures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The same message for three causes: for the user it makes no difference why the verses
        // could not be read.
        const QString unreadable = QStringLiteral(
            "Der Text kann nicht aus seiner Datei gelesen werden; es wurde nichts kopiert.");
        QTest::newRow("file truncated") << "truncate" << unreadable;
        QTest::newRow("word codes damaged") << "damage" << unreadable;
        QTest::newRow("read fails once") << "read" << unreadable;
        QTest::newRow("no memory") << "alloc"
                                   << "Speicher zum Kopieren kann nicht erzeugt werden.";
    }
    void copy_failures() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // A directory of its own, because the file is damaged below and the shared fixtures must
        // stay whole for the other tests.
        QTemporaryDir dir;
        const QString path = dir.filePath("alpha.qrn");
        write_file(path, packed(alpha()));
        // The reader opens the intact file first; the damage comes afterwards, as if the file
        // changed while it was shown.
        start(dir.path());
        TNavigator oFrom(*app().m_pNavigator), oTo(*app().m_pNavigator);
        oFrom.set_absolute_vers(0);
        oTo.set_absolute_vers(10);
        // Verses 0 to 10 are the whole text, and index 11 lies just behind the last one, so the
        // difference covers the codes of them all.
        const ulong32 codes = app().m_pText->vers_index(11) - app().m_pText->vers_index(0);
        QFile file(path);
        // Read what the file holds now, not what a read-ahead window kept of it.
        SetReadAheadWindow(fault != "truncate" && fault != "damage");
        if (fault == "truncate") {
            QVERIFY(file.resize(file.size() - codes / 2));
        } else if (fault == "damage") {
            // Two-byte codes naming a word far past the word list, in the middle verses.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() - codes / 2));
            // Six bytes hold at least two complete two-byte codes of 0xFFFF, wherever the codes
            // begin.
            QVERIFY(file.write(QByteArray(6, '\xff')) == 6);
            file.close();
        } else if (fault == "read") {
            // Armed only now, so that starting the reader is not hit and the first read of the
            // copy is the one that fails.
            platform::fail_nth(platform::Fault::Read, 1);
        } else {
            fail_reader_alloc(1);
        }
        // The copy gives up at its bound instead of growing the block for ever (a hang would
        // run into the test's time limit).
        const int copied = copy_range(app().m_hMainWnd, &oFrom, &oTo);
        // Put back before the first check. A failing QCOMPARE leaves the function at once, and
        // cleanup() resets only the platform faults, so these two settings would carry over into
        // the next test.
        SetReadAheadWindow(TRUE);
        fail_reader_alloc(0);
        QCOMPARE(copied, 0);
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QCOMPARE(m_boxes[0].caption, QStringLiteral("Fehler"));
        QCOMPARE(m_boxes[0].text, message);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // A range that decodes to more than a copy takes: one 60000-letter word used 30000
    // times, 1.8 GB of text from a 90 KB file. A box says so, and nothing is copied.
    void copy_too_large() {
        // The layout is filled in by hand, because a source text for it would itself be 1.8 GB
        // long.
        qrn::QrnLayout l;
        l.misc = {"Lang", "frei"};
        l.words = {std::string(60000, 'a')};
        // 30000 uses of word 0, the only word. 60000 letters x 30000 uses = 1.8 billion
        // characters.
        l.codes.assign(30000, 0);
        // The counts must fit together from here on: one verse with all 30000 words, in one
        // chapter of one book of one part.
        l.verse_words = {30000};
        l.chapter_verses = {1};
        l.books = {"Buch"};
        l.book_chapters = {1};
        l.parts = {"Teil"};
        l.part_books = {1};
        std::string bytes, error;
        QVERIFY2(qrn::encode_qrn(l, bytes, error), error.c_str());
        QTemporaryDir dir;
        write_file(dir.filePath("lang.qrn"), bytes);
        start(dir.path());
        TNavigator oFrom(*app().m_pNavigator), oTo(*app().m_pNavigator);
        // Both ends stand on the only verse, so even the smallest range is too large here.
        QCOMPARE(copy_range(app().m_hMainWnd, &oFrom, &oTo), 0);
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QCOMPARE(m_boxes[0].text,
                 QStringLiteral("Der gewählte Bereich ist zu groß für die Zwischenablage (mehr "
                                "als 64 MiB Text); es wurde nichts kopiert. Bitte einen kleineren "
                                "Bereich wählen."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    }

    // ---- Info and About -------------------------------------------------------------------

    // The bundled KJV against figures counted from its source file.
    void info_of_kjv() {
        qrn::SourceText source;
        std::string error;
        QVERIFY2(qrn::read_source_file(QFINDTESTDATA("../../data/kjv.tsv.gz").toStdString(), source,
                                       error),
                 error.c_str());
        std::vector<std::string> parts, bookNames;
        // Each distinct word once. The info dialog's word count takes every use, while the size in
        // memory depends on the distinct words.
        std::set<std::string> words;
        std::size_t books = 0, chapters = 0, wordCount = 0, wordChars = 0, partChars = 0,
                    bookChars = 0;
        const qrn::SourceVerse* prev = nullptr;
        for (const qrn::SourceVerse& v : source.verses) {
            // The verses are in order, so a new part begins where the name differs from that of
            // the verse before; the null check counts the first verse.
            if (prev == nullptr || v.part != prev->part) {
                parts.push_back(v.part);
                // Each string is stored with a byte for its end, hence the + 1, here and for the
                // books and words.
                partChars += stored_length(v.part) + 1;
            }
            if (prev == nullptr || v.book != prev->book) {
                ++books;
                bookChars += stored_length(v.book) + 1;
                bookNames.push_back(v.book);
            }
            // The book is compared too: two neighbouring books of one chapter each both have
            // chapter 1, and the number alone would count them as one.
            if (prev == nullptr || v.book != prev->book || v.chapter != prev->chapter) {
                ++chapters;
            }
            std::vector<std::string_view> tokens;
            qrn::tokenize(v.text, tokens);
            wordCount += tokens.size();
            for (std::string_view t : tokens) {
                // insert() reports whether the word was new, so its letters are counted at the
                // first use only.
                if (words.insert(std::string(t)).second) {
                    wordChars += stored_length(t) + 1;
                }
            }
            // Points into source.verses, which is not changed during the loop, so the pointer
            // stays valid.
            prev = &v;
        }
        const std::size_t verses = source.verses.size();
        // The misc list: name, copyright and the books' codes.
        const std::string codes = qrn::book_codes_string(qrn::derive_book_codes(bookNames));
        // A string list of three entries by the rule given below: 4 x (3 + 1) bytes, and then each
        // string with its end byte.
        const std::size_t misc = 4 * 4 + stored_length(source.name) + 1 +
                                 stored_length(source.copyright) + 1 + codes.size() + 1;
        // Each string list 4 x (count + 1) + characters, each index list 4 per element.
        const std::size_t mem = 4 + misc + 4 * (words.size() + 1) + wordChars + 4 * (books + 1) +
                                bookChars + 4 * (parts.size() + 1) + partChars +
                                4 * (verses + chapters + books + parts.size());

        // Everything up to here came from the source file, without the reader; now the packed text
        // is opened and the two are compared.
        start(QStringLiteral(QRN_OUT_DIR));
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("King James Version"), nullptr, 0);
        ModalDriver driver;
        QStringList shown;
        driver.on("InfoDialog", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Informationen..."));
            // In the order of the expected list at the end, since the labels are compared by
            // position.
            for (const char* name : {"Name", "Copyright", "Parts", "Books", "Chapters", "Verses",
                                     "Words", "FileSize", "MemSize"}) {
                shown << label(d, name);
            }
            click(d, "OK");
        });
        command(IDM_TEXT_INFO);
        QVERIFY(driver.done());
        // The size on disk is taken from the file itself.
        const QFileInfo file(QStringLiteral(QRN_OUT_DIR "/kjv.qrn"));
        QCOMPARE(
            shown,
            QStringList({QString::fromStdString(source.name),
                         QString::fromStdString(source.copyright), QString::number(parts.size()),
                         QString::number(books), QString::number(chapters), QString::number(verses),
                         QString::number(wordCount), QString::number(file.size()) + " Byte",
                         QString::number(mem) + " Byte"}));
    }

    // The text rights of every text in list order, each followed by an empty line; a text
    // without copyright says so. Escape and the close box leave both dialogs open.
    void about_and_info_of_three_texts() {
        start_fixtures();
        QStringList expected;
        for (int i = 0; i < app().m_pList->count(); ++i) {
            expected << from_cp1252(app().m_pList->data(i)->name())
                     << from_cp1252(app().m_pList->data(i)->copyright()) << QString();
        }
        QCOMPARE(app().m_pList->count(), 3);
        QVERIFY(expected.contains("No Copyright"));
        QVERIFY(expected.contains(QStringLiteral("Béta")));
        on_command(app().m_hMainWnd, IDM_FIRST_TEXT + text_index("Gamma"), nullptr, 0);
        ModalDriver driver;
        QString rights, copyright;
        // Tries both ways of dismissing the dialog first and then uses OK, which must still work
        // after them.
        auto escape_then_ok = [&](QDialog* d) {
            QTest::keyClick(d, Qt::Key_Escape);
            d->close();
            QVERIFY(d->isVisible());
            click(d, "OK");
        };
        // One driver serves two commands. The info step waits until the about dialog has closed
        // and the second command has opened the next one.
        driver
            .on("AboutDialog",
                [&](QDialog* d) {
                    rights = d->findChild<QPlainTextEdit*>("Textrechte")->toPlainText();
                    QVERIFY(d->findChild<QPlainTextEdit*>("Textrechte")->isReadOnly());
                    escape_then_ok(d);
                })
            .on("InfoDialog", [&](QDialog* d) {
                copyright = label(d, "Copyright");
                escape_then_ok(d);
            });
        command(IDM_ABOUT);
        command(IDM_TEXT_INFO);
        QVERIFY(driver.done());
        // The last entry is empty, so join() already ends in one line break; the one added here
        // makes the blank line after the last text complete.
        QCOMPARE(rights, expected.join('\n') + '\n');
        QCOMPARE(copyright, QStringLiteral("No Copyright"));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp file;
// without it the slots would have no meta-object code to link against.
int main(int argc, char** argv) {
    return run_gui_tests<TestDialogs>(argc, argv);
}

#include "dialog_test.moc"
