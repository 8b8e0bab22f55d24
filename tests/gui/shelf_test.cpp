// The user's own texts in the reader: "Text hinzufügen..." packs a source into the user's
// texts directory on a worker thread and shows the new text; "Text entfernen..." deletes one
// of the user's texts after asking and never touches the texts beside the program. Also the
// book codes the reader finds for a text it lists.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include "dialogs/dialogs.h"
#include "look/elided.h"
#include "look/literal.h"

#include "navigat.h"
#include "qrntext.h"
#include "startup.h"
#include "state/appstate.h"
#include "reader/textcodes.h"
#include "study/studypane.h"
#include "search/searchdialog.h"
#include "textshelf.h"
#include "window/mainwindow.h"
#include "window/pageview.h"
#include "window/textpane.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    return running_window()->state();
}

const char* current_name() {
    return app().m_pText->name();
}

QStringList text_menu() {
    QStringList out;
    for (QAction* a : app().m_hMainWnd->findChild<QMenu*>("menuUebersetzung")->actions()) {
        out << (a->isSeparator() ? QString("-") : a->text());
    }
    return out;
}

std::string small_source(const std::string& name) {
    return "# name\t" + name + "\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n" +
           "Altes Testament\t1. Mose\t1\t1\tAm Anfang schuf Gott Himmel und Erde.\n" +
           "Neues Testament\tOffenbarung\t1\t1\tDies ist die Offenbarung.\n";
}

void write_text(const QString& path, const std::string& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// A SWORD lexicon module in the RawLD layout under root (mods.d/NAME.conf and its data):
// each record its key, CR LF and its text; its .conf's path.
QString write_lexicon_module(const QString& root, const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& entries) {
    const QString dir = root + "/modules/lexdict/" + QString::fromStdString(name);
    QDir().mkpath(dir);
    QDir().mkpath(root + "/mods.d");
    std::string idx, dat;
    const auto le = [](std::uint32_t v, int width) {
        std::string out;
        for (int i = 0; i < width; ++i) {
            out += char((v >> (8 * i)) & 0xFF);
        }
        return out;
    };
    for (const auto& [key, text] : entries) {
        const std::string record = key + "\r\n" + text;
        idx += le(std::uint32_t(dat.size()), 4) + le(std::uint32_t(record.size()), 2);
        dat += record;
    }
    write_text(dir + "/dict.idx", idx);
    write_text(dir + "/dict.dat", dat);
    const QString conf = root + "/mods.d/" + QString::fromStdString(name) + ".conf";
    write_text(conf, "[" + name + "]\nDataPath=./modules/lexdict/" + name +
                         "/dict\nModDrv=RawLD\nEncoding=UTF-8\nDescription=" + name +
                         " Dictionary\n");
    return conf;
}

// Hands the next modal dialog of type D to answer, once; without one for ten seconds it gives
// up.
template <typename D>
void answer_next(std::function<void(D*)> answer) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, answer] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr && clock->elapsed() < 10000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (dialog != nullptr) {
            answer(dialog);
        }
    });
    timer->start(20);
}

// Acts on the next modal dialog once it is open; a dialog still open after the action is
// closed, so that no exec() can hang the test.
void when_modal(const std::function<void(QDialog*)>& action) {
    answer_next<QDialog>([action](QDialog* dialog) {
        action(dialog);
        if (dialog->isVisible()) {
            dialog->done(0);
        }
    });
}

}  // namespace

class TestShelf : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir m_dir;  // installed texts in "texts", the user's data in "data", sources
    QString m_userDir;
    std::vector<QString> m_boxes;
    TReportAnswer m_iAnswer = TReportAnswer::Ok;

    TTextShelf* shelf() { return app().m_hMainWnd->findChild<TTextShelf*>("TextShelf"); }
    // Adds a source and waits until the pack has ended.
    void add(const QString& source, bool askName = false) {
        shelf()->add(source, askName);
        if (shelf()->busy()) {
            // The two items stay greyed while the worker packs.
            QVERIFY(!app().m_hMainWnd->command_action(IDM_ADD_TEXT)->isEnabled());
            QVERIFY(!app().m_hMainWnd->command_action(IDM_REMOVE_TEXT)->isEnabled());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!shelf()->busy(), 20000);
        QVERIFY(app().m_hMainWnd->command_action(IDM_ADD_TEXT)->isEnabled());
    }
    QStringList user_files() const {
        return QDir(m_userDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath("texts");
        write_file(
            m_dir.filePath("texts/alpha.qrn"),
            packed(alpha_source([](const char*, int, int) { return std::string("Wort."); })));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
        m_userDir = m_dir.filePath("data/quirn");
        set_message_box_handler([this](QWidget*, const QString& text, const QString&, TReportKind) {
            m_boxes.push_back(text);
            return m_iAnswer;
        });
    }
    void init() {
        clear_ended_message_loop();
        m_boxes.clear();
        m_iAnswer = TReportAnswer::Ok;
        TStartOptions options;
        options.textDir = m_dir.filePath("texts");
        options.withUserTexts = true;
        options.settingsFile = m_dir.filePath("quirn32.ini");
        QCOMPARE(start_up(options), 0);
    }
    void cleanup() {
        shut_down();
        QDir(m_userDir).removeRecursively();
        QFile::remove(m_dir.filePath("quirn32.ini"));
    }

    void adds_shows_and_removes_a_text() {
        write_text(m_dir.filePath("gamma.tsv"), small_source("Gamma"));
        add(m_dir.filePath("gamma.tsv"));
        QCOMPARE(m_boxes.size(), std::size_t(0));
        QCOMPARE(user_files(), QStringList({"gamma.qrn"}));
        QCOMPARE(app().m_pList->count(), 2);
        QCOMPARE(QString(current_name()), QString("Gamma"));
        QCOMPARE(app().m_hMainWnd->windowTitle(), QString("Die Quirn - Gamma"));
        QCOMPARE(text_menu(), QStringList({"Alpha", "Gamma", "-", "&Parallel", "&Info", "-",
                                           "Text &hinzufügen...", "Text &entfernen..."}));
        QVERIFY(app().m_hMainWnd->text_action(1)->isChecked());
        // The reader finds the codes of the texts it lists: derived from the names.
        QCOMPARE(text_book_codes(*static_cast<TQuirnTextData*>(app().m_pList->data(1))),
                 std::vector<std::string>({"GEN", "REV"}));
        QCOMPARE(text_book_codes(*static_cast<TQuirnTextData*>(app().m_pList->data(0))),
                 std::vector<std::string>({"", "", ""}));

        // Only the user's own texts are offered and removed; the installed one never.
        QCOMPARE(shelf()->user_texts(), std::vector<int>({1}));
        QVERIFY(!shelf()->remove(0));
        QVERIFY(QFile::exists(m_dir.filePath("texts/alpha.qrn")));
        // "No" keeps it.
        m_iAnswer = TReportAnswer::No;
        QVERIFY(!shelf()->remove(1));
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QVERIFY(m_boxes[0].contains("„Gamma“"));
        QCOMPARE(user_files(), QStringList({"gamma.qrn"}));
        // "Yes" deletes it; the shown text was the one removed, so the first is shown.
        m_iAnswer = TReportAnswer::Yes;
        QVERIFY(shelf()->remove(1));
        QCOMPARE(user_files(), QStringList());
        QCOMPARE(app().m_pList->count(), 1);
        QCOMPARE(QString(current_name()), QString("Alpha"));
        QCOMPARE(text_menu().first(), QString("Alpha"));
        QCOMPARE(text_menu().size(), 7);
        QVERIFY(shelf()->user_texts().empty());
    }

    // A text that .qrn cannot hold is packed as .qrw and read on the window's paths in
    // Unicode: the menu, the title, the book list, the page (right to left), the copy.
    void adds_and_shows_a_text_of_another_script() {
        write_text(m_dir.filePath("heb.tsv"),
                   "# name\tTanach ✡\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                   "תורה\tבראשית\t1\t1\tבְּרֵאשִׁית בָּרָא אֱלֹהִים\n"
                   "תורה\tבראשית\t1\t2\tוְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ\n");
        add(m_dir.filePath("heb.tsv"));
        QCOMPARE(m_boxes.size(), std::size_t(0));
        QCOMPARE(user_files(), QStringList({"heb.qrw"}));
        QCOMPARE(QString::fromUtf8(current_name()), QString::fromUtf8("Tanach ✡"));
        QCOMPARE(app().m_hMainWnd->windowTitle(), QString::fromUtf8("Die Quirn - Tanach ✡"));
        QCOMPARE(text_menu()[1], QString::fromUtf8("Tanach ✡"));
        QCOMPARE(app().m_hBookList->item(0)->text(), QString::fromUtf8("בראשית"));
        const QString page = app().m_hTextEdit->toPlainText();
        QVERIFY2(page.startsWith(QString::fromUtf8("בראשית 1,1\nבְּרֵאשִׁית בָּרָא אֱלֹהִים\n")),
                 qPrintable(page));
        QVERIFY(app().m_hTextEdit->document()->defaultTextOption().alignment() & Qt::AlignRight);
        // Page offsets are bytes of UTF-8: the second verse's heading is found where it is.
        const int at = app().m_hTextEdit->doc_position(
            static_cast<int>(std::strlen("בראשית 1,1\r\nבְּרֵאשִׁית בָּרָא אֱלֹהִים\r\n")));
        QCOMPARE(page.mid(at, 10), QString::fromUtf8("בראשית 1,2"));
        TNavigator from(*app().m_pNavigator), to(*app().m_pNavigator);
        from.set_absolute_vers(0);
        to.set_absolute_vers(1);
        QCOMPARE(copy_range(app().m_hMainWnd, &from, &to), 1);
        QVERIFY2(
            QApplication::clipboard()->text().contains(QString::fromUtf8("בְּרֵאשִׁית בָּרָא אֱלֹהִים וְהָאָרֶץ")),
            qPrintable(QApplication::clipboard()->text()));
        // Back to a .qrn text: it aligns left again.
        app().m_hMainWnd->text_action(0)->trigger();
        QVERIFY(!(app().m_hTextEdit->document()->defaultTextOption().alignment() & Qt::AlignRight));
        m_iAnswer = TReportAnswer::Yes;
        app().m_hMainWnd->text_action(1)->trigger();
        QVERIFY(shelf()->remove(1));
        QVERIFY(m_boxes.back().contains(QString::fromUtf8("„Tanach ✡“")));
        QCOMPARE(user_files(), QStringList());
    }

    void adds_a_text_in_a_published_format() {
        // The reader packs through the same entry point as `qrn pack`: a USFM book adds too,
        // with its name and code from the source, and what it holds beside its verses.
        const QString source = m_dir.filePath("ruth.usfm");
        QVERIFY(QFile::copy(QRN_FIXTURES "/sources/ruth-brenton.usfm", source));
        add(source);
        QCOMPARE(m_boxes.size(), std::size_t(0));
        QCOMPARE(user_files(), QStringList({"ruth.qrn", "ruth.qrx"}));
        QCOMPARE(app().m_pList->count(), 2);
        QCOMPARE(text_book_codes(*static_cast<TQuirnTextData*>(app().m_pList->data(1))),
                 std::vector<std::string>({"RUT"}));
    }

    // SWORD modules in one step, by their .conf: a Bible becomes a text, a commentary a study
    // text of the user's, shown in the study pane; the same commentary again asks first.
    void adds_sword_modules() {
        const QString mods = QStringLiteral("/usr/share/sword/mods.d/");
        if (!QFile::exists(mods + "mhcc.conf") || !QFile::exists(mods + "spaRV1909eb.conf")) {
            QSKIP("sword-comm-mhcc or sword-text-sparv is not installed");
        }
        QVERIFY(study_pane(app().m_hMainWnd) == nullptr);
        add(mods + "mhcc.conf");
        QCOMPARE(m_boxes.size(), std::size_t(0));
        QCOMPARE(user_files(), QStringList({"mhcc.qst"}));
        QVERIFY(study_pane(app().m_hMainWnd) != nullptr);
        QVERIFY(study_pane(app().m_hMainWnd)->isVisible());
        const QDateTime made = QFileInfo(m_userDir + "/mhcc.qst").lastModified();
        m_iAnswer = TReportAnswer::No;
        add(mods + "mhcc.conf");
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QVERIFY2(m_boxes[0].contains("mhcc.qst"), qPrintable(m_boxes[0]));
        QCOMPARE(QFileInfo(m_userDir + "/mhcc.qst").lastModified(), made);
        m_iAnswer = TReportAnswer::Ok;
        add(mods + "spaRV1909eb.conf");
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QCOMPARE(app().m_pList->count(), 2);
        // The module's Strong's numbers lie beside the text.
        QCOMPARE(user_files(), QStringList({"mhcc.qst", "spaRV1909eb.qrn", "spaRV1909eb.qrx"}));
    }

    // A lexicon module becomes a study text on the worker thread, as a Bible does, and is
    // shown in the study pane when it is done; the same again is asked first, and replaces
    // it on the worker too.
    void adds_a_lexicon_module_on_the_worker_thread() {
        const QString conf =
            write_lexicon_module(m_dir.filePath("sword"), "Words",
                                 {{"FAITH", "Trust; see John 3:16."}, {"LOVE", "Charity."}});
        QVERIFY(study_pane(app().m_hMainWnd) == nullptr);
        // The search dialog, open meanwhile, offers it once it is there.
        app().m_hMainWnd->open_search_dialog();
        QComboBox* source = app().m_hMainWnd->search_dialog()->source();
        QVERIFY(source->isHidden());
        shelf()->add(conf);
        QVERIFY(shelf()->busy());
        QVERIFY(!app().m_hMainWnd->command_action(IDM_ADD_TEXT)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!shelf()->busy(), 20000);
        QVERIFY(app().m_hMainWnd->command_action(IDM_ADD_TEXT)->isEnabled());
        QCOMPARE(m_boxes, std::vector<QString>());
        QCOMPARE(user_files(), QStringList({"Words.qst"}));
        TStudyPane* pane = study_pane(app().m_hMainWnd);
        QVERIFY(pane != nullptr && pane->isVisible());
        QVERIFY(source->isVisible());
        QCOMPARE(source->itemText(1), QString("Lexikon: Words Dictionary"));
        pane->show_key("faith");
        QVERIFY(pane->findChild<QTextBrowser*>("studyLexicon")->toPlainText().contains("Trust"));

        // Again: asked first; "No" keeps the file, "Yes" replaces it, on the worker again.
        const QDateTime made = QFileInfo(m_userDir + "/Words.qst").lastModified();
        m_iAnswer = TReportAnswer::No;
        add(conf);
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QVERIFY2(m_boxes[0].contains("Words.qst"), qPrintable(m_boxes[0]));
        QCOMPARE(QFileInfo(m_userDir + "/Words.qst").lastModified(), made);
        write_lexicon_module(m_dir.filePath("sword"), "Words", {{"HOPE", "Expectation."}});
        m_iAnswer = TReportAnswer::Yes;
        shelf()->add(conf);
        QTRY_VERIFY_WITH_TIMEOUT(!shelf()->busy(), 20000);
        QCOMPARE(m_boxes.size(), std::size_t(2));
        pane->show_key("hope");
        QVERIFY(pane->findChild<QTextBrowser*>("studyLexicon")->toPlainText().contains("Expect"));

        // A module that does not read: after the question, a box names it.
        write_text(m_dir.filePath("sword/modules/lexdict/Words/dict.idx"), "\x05");
        add(conf);
        QTRY_VERIFY_WITH_TIMEOUT(!shelf()->busy(), 20000);
        QCOMPARE(m_boxes.size(), std::size_t(4));
        QVERIFY2(m_boxes.back().contains("Studientext konnte nicht"), qPrintable(m_boxes.back()));
    }

    void keeps_positions_and_the_shown_text_when_the_list_changes() {
        // Alpha at its fifth verse; adding Gamma shows Gamma, and Alpha is still there.
        app().m_pNavigator->set_absolute_vers(4);
        show_page(app().m_hMainWnd, app().m_pNavigator);
        write_text(m_dir.filePath("gamma.tsv"), small_source("Gamma"));
        add(m_dir.filePath("gamma.tsv"));
        QCOMPARE(QString(current_name()), QString("Gamma"));
        app().m_hMainWnd->text_action(0)->trigger();
        QCOMPARE(QString(current_name()), QString("Alpha"));
        QCOMPARE(app().m_pNavigator->absolute_vers(), ulong32(4));
        m_iAnswer = TReportAnswer::Yes;
        QVERIFY(shelf()->remove(1));
        QCOMPARE(QString(current_name()), QString("Alpha"));
        QCOMPARE(app().m_iNavigatorCount, 1);
        QCOMPARE(app().m_pNavigator->absolute_vers(), ulong32(4));
    }

    // A name is text: no mnemonic in the menus, no placeholder in the title, no markup in
    // the question; a long one is elided with the whole name as tool tip (the info dialog's
    // name, the part box).
    void shows_names_as_written() {
        const std::string name = "<b>Fett</b> & <i>Kursiv</i> [*] mit einem langen Namen";
        const std::string part = "Das Alte Testament mit den Apokryphen in der Fassung von 1912";
        std::string source = small_source(name);
        source.replace(source.find("Altes Testament"), std::strlen("Altes Testament"), part);
        write_text(m_dir.filePath("fett.tsv"), source);
        add(m_dir.filePath("fett.tsv"));
        QCOMPARE(m_boxes.size(), std::size_t(0));
        const QString strName = QString::fromStdString(name);
        QCOMPARE(QString(current_name()), strName);
        TMainWindow* w = app().m_hMainWnd;
        const QAction* entry = w->text_action(1);
        QCOMPARE(entry->text(), QString("<b>Fett</b> && <i>Kursiv</i> [*] mit einem langen Namen"));
        QVERIFY(QKeySequence::mnemonic(entry->text()).isEmpty());
        QCOMPARE(w->windowHandle()->title(), "Die Quirn - " + strName);
        // The part box: elided, whole in the tool tip and in its list.
        auto* parts = w->findChild<TElidingComboBox*>("PartCombo");
        QCOMPARE(parts->currentText(), QString::fromStdString(part));
        QVERIFY2(parts->shown_text().endsWith(QChar(0x2026)), qPrintable(parts->shown_text()));
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), parts->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(parts, &hover);
        QCOMPARE(QToolTip::text(), tool_tip_literal(QString::fromStdString(part)));
        QToolTip::hideText();
        // The parallel menu, shown on Alpha, lists the new text as written.
        w->text_action(0)->trigger();
        auto* parallel = w->findChild<QMenu*>("menuParallel");
        emit parallel->aboutToShow();
        const auto* other = parallel->findChild<QAction*>("parallel1");
        QVERIFY(other != nullptr);
        QCOMPARE(other->text(), entry->text());
        w->text_action(1)->trigger();

        // The info dialog: the name elided where it would be cut, whole in the tool tip.
        QString shown;
        QString tip;
        when_modal([&](QDialog* dialog) {
            const auto* label = dialog->findChild<QLabel*>("Name");
            shown = label->text();
            tip = label->toolTip();
        });
        info_dialog(w, app().m_pText);
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.startsWith("<b>Fett</b> & "),
                 qPrintable(shown));
        QCOMPARE(tip, tool_tip_literal(strName));

        // The removal question, in Qt's own box: plain text.
        const TMessageBoxHandler recorder = set_message_box_handler(nullptr);
        QString question;
        Qt::TextFormat format = Qt::AutoText;
        when_modal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box != nullptr);
            question = box->text();
            format = box->textFormat();
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!shelf()->remove(1));
        set_message_box_handler(recorder);
        QVERIFY2(question.contains("„" + strName + "“"), qPrintable(question));
        QCOMPARE(format, Qt::PlainText);
    }

    void refuses_what_cannot_be_added_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed source")
            << "bad.tsv" << QByteArray("# name\tBad\n# copyright\tfrei\npart\tbook\n")
            << "bad.tsv:3: erwartet wird die Kopfzeile";
        QTest::newRow("no such file")
            << "" << QByteArray() << "missing.tsv: lässt sich nicht öffnen";
        QTest::newRow("USFM without its book")
            << "book.usfm" << QByteArray("\\c 1\n\\v 1 Am Anfang.\n")
            << "book.usfm:1:1: \\c vor \\id; ein USFM-Buch beginnt mit \\id CODE";
        QTest::newRow("chapter not a number")
            << "chapter.tsv"
            << QByteArray(
                   "# name\tC\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                   "A\tB\teins\t1\tEins.\n")
            << "chapter.tsv:4: Kapitel 'eins' ist keine Zahl";
        QTest::newRow("a name listed already")
            << "other.tsv" << QByteArray(small_source("Alpha").c_str())
            << "Die Übersetzung „Alpha“ ist schon vorhanden.";
    }
    void refuses_what_cannot_be_added() {
        QFETCH(QString, file);
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(file.isEmpty() ? QString("missing.tsv") : file);
        if (!file.isEmpty()) {
            write_text(path, source.toStdString());
        }
        add(path);
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QVERIFY2(m_boxes[0].startsWith("Der Text konnte nicht hinzugefügt werden:"),
                 qPrintable(m_boxes[0]));
        QVERIFY2(m_boxes[0].contains(message), qPrintable(m_boxes[0]));
        // Nothing is left behind and the reader goes on as before.
        QCOMPARE(user_files(), QStringList());
        QCOMPARE(app().m_pList->count(), 1);
        QCOMPARE(QString(current_name()), QString("Alpha"));
    }

    // "Text hinzufügen..." asks for the name, prefilled with the source's (a title that is a
    // file's path is none: the file name stands in); a name changed packs under it.
    void asks_for_the_name_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("prefilled");
        QTest::addColumn<QString>("answer");  // null: cancelled
        QTest::addColumn<QString>("shown");   // the text shown after
        QTest::newRow("kept") << "gamma.tsv" << QByteArray(small_source("Gamma").c_str()) << "Gamma"
                              << "Gamma"
                              << "Gamma";
        QTest::newRow("changed") << "gamma.tsv" << QByteArray(small_source("Gamma").c_str())
                                 << "Gamma"
                                 << "  Meine   Bibel "
                                 << "Meine Bibel";
        QTest::newRow("a path for a title")
            << "eng-oeb.osis.xml"
            << QByteArray(
                   "<osis><osisText><header><work><title>oeb/usfm/00-Front Page.usfm"
                   "</title></work></header><div type='book' osisID='Ruth'><chapter "
                   "osisID='Ruth.1'><verse osisID='Ruth.1.1'>In the time</verse>"
                   "</chapter></div></osisText></osis>")
            << "eng-oeb"
            << "Ruth"
            << "Ruth";
        QTest::newRow("cancelled") << "gamma.tsv" << QByteArray(small_source("Gamma").c_str())
                                   << "Gamma" << QString() << "Alpha";
    }
    void asks_for_the_name() {
        QFETCH(QString, file);
        QFETCH(QByteArray, source);
        QFETCH(QString, prefilled);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        write_text(m_dir.filePath(file), source.toStdString());
        QString seen;
        answer_next<QInputDialog>([&](QInputDialog* dialog) {
            seen = dialog->textValue();
            if (answer.isNull()) {
                dialog->reject();
            } else {
                dialog->setTextValue(answer);
                dialog->accept();
            }
        });
        add(m_dir.filePath(file), true);
        QCOMPARE(seen, prefilled);
        QCOMPARE(m_boxes.size(), std::size_t(0));
        QCOMPARE(QString(current_name()), shown);
        QCOMPARE(user_files().size(), answer.isNull() ? 0 : 1);
    }

    // The file dialog picks a file, or a directory of USFM books with "Open" on it or in it;
    // any other directory it opens, as ever. Its filter lists every form.
    void chooses_a_file_or_a_usfm_directory() {
        QDir(m_dir.path()).mkpath("books/usfm");
        QDir(m_dir.path()).mkpath("books/other");
        const QString usfm = m_dir.filePath("books/usfm");
        write_text(usfm + "/08-RUT.usfm", "\\id RUT\n\\c 1\n\\v 1 a\n");
        write_text(m_dir.filePath("books/other/x.txt"), "x");
        const QString file = m_dir.filePath("books/usfm/08-RUT.usfm");
        QString filter, opened;
        // "Open" in directory dir with name typed (none: nothing chosen).
        const auto open = [&](const QString& dir, const QString& name) {
            answer_next<QFileDialog>([&](QFileDialog* dialog) {
                filter = dialog->nameFilters().join(";;");
                dialog->setDirectory(dir);
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
                static_cast<QDialog*>(dialog)->accept();
                opened = dialog->directory().absolutePath();
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            });
            return TTextShelf::choose_source(app().m_hMainWnd);
        };
        const QString books = m_dir.filePath("books");
        QCOMPARE(open(books, "usfm"), usfm);
        QVERIFY2(
            filter.contains("*.usfx") && filter.contains("*.osis") && filter.contains("*.conf"),
            qPrintable(filter));
        QCOMPARE(open(usfm, ""), usfm);
        QCOMPARE(open(usfm, "08-RUT.usfm"), file);
        QCOMPARE(open(books, "other"), QString());
        QCOMPARE(opened, m_dir.filePath("books/other"));
    }

    // "Text entfernen..." offers the shown text first when it is the user's.
    void preselects_the_shown_text_for_removal() {
        write_text(m_dir.filePath("gamma.tsv"), small_source("Gamma"));
        write_text(m_dir.filePath("delta.tsv"), small_source("Delta"));
        add(m_dir.filePath("gamma.tsv"));
        add(m_dir.filePath("delta.tsv"));
        const auto offered = [&] {
            QString first;
            answer_next<QInputDialog>([&](QInputDialog* dialog) {
                first = dialog->textValue();
                dialog->reject();
            });
            shelf()->choose_and_remove();
            return first;
        };
        QCOMPARE(QString(current_name()), QString("Delta"));
        QCOMPARE(offered(), QString("Delta"));
        app().m_hMainWnd->text_action(2)->trigger();
        QCOMPARE(QString(current_name()), QString("Gamma"));
        QCOMPARE(offered(), QString("Gamma"));
        app().m_hMainWnd->text_action(0)->trigger();
        QCOMPARE(offered(), QString("Delta"));  // the first of the user's
        QCOMPARE(user_files(), QStringList({"delta.qrn", "gamma.qrn"}));
    }

    void keeps_a_file_of_another_text_and_updates_one_of_the_same_name() {
        write_text(m_dir.filePath("gamma.tsv"), small_source("Gamma"));
        add(m_dir.filePath("gamma.tsv"));
        // Another text from a source of the same file name goes beside it.
        QDir(m_dir.path()).mkpath("other");
        write_text(m_dir.filePath("other/gamma.tsv.gz"), small_source("Gamma 2"));
        add(m_dir.filePath("other/gamma.tsv.gz"));
        QCOMPARE(m_boxes.size(), std::size_t(0));
        QCOMPARE(user_files(), QStringList({"gamma-2.qrn", "gamma.qrn"}));
        QCOMPARE(app().m_pList->count(), 3);
        QCOMPARE(QString(current_name()), QString("Gamma 2"));
        // The same name again asks before it replaces the user's text; "No" keeps it.
        std::string changed = small_source("Gamma");
        changed.replace(changed.find("Dies ist"), 8, "Das ist");
        write_text(m_dir.filePath("other/gamma.tsv"), changed);
        const auto bytes = [this] {
            QFile file(m_userDir + "/gamma.qrn");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray old_bytes = bytes();
        m_iAnswer = TReportAnswer::No;
        add(m_dir.filePath("other/gamma.tsv"));
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QVERIFY2(m_boxes[0].contains("„Gamma“ ist schon vorhanden"), qPrintable(m_boxes[0]));
        QCOMPARE(user_files(), QStringList({"gamma-2.qrn", "gamma.qrn"}));
        QCOMPARE(bytes(), old_bytes);
        m_iAnswer = TReportAnswer::Yes;
        add(m_dir.filePath("other/gamma.tsv"));
        QCOMPARE(m_boxes.size(), std::size_t(2));
        QCOMPARE(user_files(), QStringList({"gamma-2.qrn", "gamma.qrn"}));
        QCOMPARE(app().m_pList->count(), 3);
        QCOMPARE(QString(current_name()), QString("Gamma"));
        QVERIFY(bytes() != old_bytes);
        QVERIFY(bytes().contains("Das"));
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestShelf>(argc, argv);
}

#include "shelf_test.moc"
