// The reader finds and goes back: the search dialog over the bundled texts (its results
// against a plain scan of the source, phrases included; its scopes; typed references; Return,
// double-click and Escape; a switch of texts), and the history of jumps. Offscreen.
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextBlock>
#include <QtTest>

#include "extras/codec.h"
#include "state/appstate.h"
#include "state/language.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "window/pageview.h"
#include "search/searchdialog.h"
#include "search/searchmodel.h"
#include "gui/accessibility.h"
#include "sourcescan.h"
#include "startup.h"
#include "window/textpane.h"
#include "gui/guimain.h"

namespace {

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    return running_window()->state();
}

TMainWindow* window() {
    return app().m_hMainWnd;
}

// The heading the page starts with: "John 3,16".
QString page_heading() {
    return window()->findChild<TTextPane*>("TextEdit")->document()->firstBlock().text();
}

QAction* action(unsigned id) {
    return window()->command_action(id);
}

// The rows of the result list as it shows them.
QStringList rows(const TSearchDialog* d, int max = 1000) {
    QStringList out;
    for (int r = 0; r < d->model()->rowCount() && r < max; ++r) {
        out << d->model()->index(r).data().toString();
    }
    return out;
}

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT

  private:
    std::vector<sourcescan::SourceVerse> m_kjv;
    qrn::extras::TextExtras m_kjvExtras;  // what data/kjv.qrx holds

    void start() {
        TStartOptions options;
        options.textDir = QRN_OUT_DIR;
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QCOMPARE(QString(app().m_pText->name()), QString("King James Version"));
    }
    TSearchDialog* search(const QString& typed) {
        action(IDM_SEARCH)->trigger();
        TSearchDialog* d = window()->search_dialog();
        d->input()->setText(typed);
        if (!QTest::qWaitForWindowExposed(d)) {
            qWarning("the search dialog was not exposed");
        }
        return d;
    }

  private slots:
    void initTestCase() {
        set_message_box_handler([](QWidget*, const QString&, const QString&, TReportKind) {
            return TReportAnswer::Ok;
        });
        m_kjv = sourcescan::read_source("kjv");
        QCOMPARE(m_kjv.size(), std::size_t(31102));
        QFile oExtras(QRN_DATA "/kjv.qrx");
        QVERIFY(oExtras.open(QIODevice::ReadOnly));
        const QByteArray aBytes = oExtras.readAll();
        std::string strError;
        QVERIFY(qrn::extras::decode(std::string_view(aBytes.constData(), aBytes.size()),
                                    m_kjvExtras, strError));
        QCOMPARE(m_kjvExtras.size(), m_kjv.size());
    }
    void init() { clear_ended_message_loop(); }
    void cleanup() {
        shut_down();
        set_interface_language("de");
    }

    // What the dialog finds is what a plain scan of the source finds, verse for verse.
    void results_match_a_plain_scan_of_the_source_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("words") << "God so loved" << QStringList({"god", "so", "loved"});
        QTest::newRow("phrase") << "\"so loved\"" << QStringList({"so loved"});
        QTest::newRow("phrase over a comma")
            << "\"faith hope\" charity" << QStringList({"faith hope", "charity"});
        QTest::newRow("phrase and prefix")
            << "\"the lord\" lov*" << QStringList({"the lord", "lov*"});
        QTest::newRow("commonest word") << "the" << QStringList({"the"});
        QTest::newRow("nothing") << "zzzq" << QStringList({"zzzq"});
    }
    void results_match_a_plain_scan_of_the_source() {
        QFETCH(QString, typed);
        QFETCH(QStringList, terms);
        start();
        const TSearchDialog* d = search(typed);
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Textsuche"));
        QVERIFY(!d->isModal());
        std::vector<std::string> aTerms;
        for (const QString& t : terms) {
            aTerms.push_back(t.toStdString());
        }
        // A verse is found by its words or by those of its headings.
        std::vector<ulong32> expected;
        for (std::size_t v = 0; v < m_kjv.size(); ++v) {
            std::string strHeadings;
            for (const qrn::extras::Heading& h : m_kjvExtras.verse(v).headings) {
                strHeadings += h.text + " ";
            }
            if (sourcescan::holds_all(sourcescan::words_of(m_kjv[v].text), aTerms) ||
                sourcescan::holds_all(sourcescan::words_of(strHeadings), aTerms)) {
                expected.push_back(static_cast<ulong32>(v));
            }
        }
        QCOMPARE(d->model()->hits(), expected);
        const QString count = expected.empty() ? QString("Keine Fundstelle")
                              : expected.size() == 1
                                  ? QString("1 Fundstelle")
                                  : QString("%1 Fundstellen").arg(expected.size());
        QCOMPARE(d->count()->text(), count);
        if (!expected.empty()) {
            // A row: the heading as the page writes it, then the start of the verse.
            const std::string& ref = m_kjv[expected[0]].ref;  // "Book C:V"
            QString heading = QString::fromStdString(ref).replace(':', ',');
            QVERIFY2(rows(d, 1).at(0).startsWith(
                         heading + "  " + QString::fromStdString(m_kjv[expected[0]].text).left(20)),
                     qPrintable(rows(d, 1).at(0)));
        }
    }

    // The part or the book of the reader's position, or the whole text.
    void scopes() {
        start();
        window()->jump_to(26136);  // John 3:16
        QCOMPARE(page_heading(), QString("John 3,16"));
        TSearchDialog* d = search("believe*");
        const int whole = d->model()->hit_count();
        d->scope()->setCurrentIndex(TSearchModel::kThisBook);
        d->search();
        const int book = d->model()->hit_count();
        for (const QString& row : rows(d)) {
            QVERIFY2(row.startsWith("John "), qPrintable(row));
        }
        d->scope()->setCurrentIndex(TSearchModel::kThisPart);
        d->search();
        const int part = d->model()->hit_count();
        QVERIFY(book > 0 && book < part && part < whole);
        QVERIFY(!rows(d).join('\n').contains("Genesis"));
    }

    // With the scope on the reader's book or part, a move to another one searches again:
    // the list never offers the rows of the book left.
    void scope_follows_the_reader() {
        start();
        window()->jump_to(0);  // Genesis 1:1
        TSearchDialog* d = search("light");
        d->scope()->setCurrentIndex(TSearchModel::kThisBook);
        d->search();
        QVERIFY(rows(d, 1).at(0).startsWith("Genesis "));
        window()->jump_to(1533);  // Exodus 1:1
        QCOMPARE(page_heading(), QString("Exodus 1,1"));
        QVERIFY2(rows(d, 1).at(0).startsWith("Exodus "), qPrintable(rows(d, 1).at(0)));
        d->scope()->setCurrentIndex(TSearchModel::kThisPart);
        d->search();
        const int old_testament = d->model()->hit_count();
        window()->jump_to(26136);  // John 3:16
        QVERIFY(d->model()->hit_count() != old_testament);
        QVERIFY2(rows(d, 1).at(0).startsWith("Matthew "), qPrintable(rows(d, 1).at(0)));
    }

    // A query the search refuses says why in the count line, in both languages; a typed
    // apostrophe finds the text's ’.
    void refusals_and_apostrophes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        const QString many = QString("word ").repeated(33);
        QTest::newRow("too many") << "de" << many << "Höchstens 32 Wörter";
        QTest::newRow("too many, en") << "en" << many << "At most 32 words";
        QTest::newRow("no letter") << "de"
                                   << "faith - hope"
                                   << "„-“ enthält weder Buchstaben noch Ziffern";
        QTest::newRow("no letter, en") << "en"
                                       << "faith - hope"
                                       << "“-” holds no letter or digit";
        QTest::newRow("star") << "de"
                              << "l*rd"
                              << "„l*rd“: * darf nur am Ende eines Wortes stehen";
        QTest::newRow("apostrophe") << "de"
                                    << "\"the lord's house\""
                                    << "";
    }
    void refusals_and_apostrophes() {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(QString, count);
        QVERIFY(set_interface_language(language));
        start();
        TSearchDialog* d = search(typed);
        if (!count.isEmpty()) {
            QCOMPARE(d->count()->text(), count);
            return;
        }
        const int typed_hits = d->model()->hit_count();
        d->input()->setText(QString::fromUtf8("\"the lord\u2019s house\""));
        QVERIFY(typed_hits > 0);
        QCOMPARE(d->model()->hit_count(), typed_hits);
    }

    // The scope as a screen reader reads it: named by its label, the scope chosen selected.
    void scope_for_screen_readers() {
        start();
        TSearchDialog* d = search("light");
        QCOMPARE(accessible_combo(d->scope()),
                 QString("'Suchen in:' = 'Ganze Übersetzung': [Ganze Übersetzung], "
                         "Dieser Abschnitt, Dieses Buch"));
        d->scope()->setCurrentIndex(TSearchModel::kThisBook);
        QCOMPARE(accessible_combo(d->scope()),
                 QString("'Suchen in:' = 'Dieses Buch': Ganze Übersetzung, Dieser Abschnitt, "
                         "[Dieses Buch]"));
    }

    // A query that reads as a reference gives a first row that goes there; Return takes it,
    // and the dialog stays open.
    void references_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");  // empty: no such row
        QTest::newRow("comma") << "John 3,16"
                               << "Gehe zu John 3,16";
        QTest::newRow("colon") << "John 3:16"
                               << "Gehe zu John 3,16";
        QTest::newRow("chapter") << "1 Cor 13"
                                 << "Gehe zu I Corinthians 13,1";
        QTest::newRow("abbreviation") << "Ps 23"
                                      << "Gehe zu Psalms 23,1";
        QTest::newRow("book") << "Genesis"
                              << "Gehe zu Genesis 1,1";
        QTest::newRow("one chapter, by verse") << "Jude 3"
                                               << "Gehe zu Jude 1,3";
        QTest::newRow("German abbreviation") << "Offb 22"
                                             << "Gehe zu Revelation of John 22,1";
        QTest::newRow("Spanish abbreviation") << "Sal 23"
                                              << "Gehe zu Psalms 23,1";
        QTest::newRow("Luther's name") << "Hohelied 2"
                                       << "Gehe zu Song of Solomon 2,1";
        QTest::newRow("range without an end") << "John 3:16-"
                                              << "";
        QTest::newRow("past the book") << "John 99"
                                       << "";
        QTest::newRow("a word") << "wept"
                                << "";
    }
    void references() {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        start();
        TSearchDialog* d = search(typed);
        QCOMPARE(d->model()->has_reference_row(), !first.isEmpty());
        if (first.isEmpty()) {
            return;
        }
        QCOMPARE(rows(d, 1).at(0), first);
        QTest::keyClick(d->input(), Qt::Key_Return);
        QCOMPARE(page_heading(), first.mid(QString("Gehe zu ").size()));
        QVERIFY(d->isVisible());
    }

    // Accents are ignored unless the check box keeps them; case is ignored either way. The
    // box starts unchecked.
    void accents() {
        start();
        window()->text_action(1)->trigger();  // kjv, rv1909, web
        QCOMPARE(QString(app().m_pText->name()), QString("Reina-Valera 1909"));
        TSearchDialog* d = search("corazon");
        QVERIFY(!d->exact()->isChecked());
        QCOMPARE(d->count()->text(), QString("804 Fundstellen"));
        d->exact()->setChecked(true);
        QCOMPARE(d->count()->text(), QString("Keine Fundstelle"));
        d->input()->setText(QString::fromUtf8("CORAZÓN"));
        QCOMPARE(d->count()->text(), QString("804 Fundstellen"));
        d->input()->setText(QString::fromUtf8("Sal 23"));  // a reference goes there either way
        QCOMPARE(rows(d, 1).at(0), QString("Gehe zu Salmos 23,1"));
    }

    // A double-click on a hit moves the reader there; Escape closes the dialog.
    void double_click_and_escape() {
        start();
        TSearchDialog* d = search("\"Jesus wept\"");
        QCOMPARE(d->count()->text(), QString("1 Fundstelle"));
        QListView* list = d->results();
        const QRect r = list->visualRect(d->model()->index(0));
        // Press, release, then the second press as the window system reports it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QMouseEvent second(QEvent::MouseButtonDblClick, r.center(),
                           list->viewport()->mapToGlobal(r.center()), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &second);
        QCOMPARE(page_heading(), QString("John 11,35"));
        QVERIFY(d->isVisible());
        QTest::keyClick(d->results(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        action(IDM_SEARCH)->trigger();  // comes back as it was
        QVERIFY(d->isVisible());
        QCOMPARE(d->input()->text(), QString("\"Jesus wept\""));
    }

    // The dialog searches the text the main window shows.
    void follows_the_shown_text() {
        start();
        TSearchDialog* d = search("charity");
        QCOMPARE(d->model()->hit_count(), 24);  // the KJV's "charity"; the WEB says "love"
        window()->text_action(2)->trigger();    // kjv, rv1909, web
        QCOMPARE(QString(app().m_pText->name()), QString("World English Bible"));
        QCOMPARE(d->model()->hit_count(), 0);
        QCOMPARE(d->count()->text(), QString("Keine Fundstelle"));
        d->input()->setText("John 3,16");
        QCOMPARE(rows(d, 1).at(0), QString("Gehe zu John 3,16"));
    }

    void english() {
        QVERIFY(set_interface_language("en"));
        start();
        TSearchDialog* d = search("\"Jesus wept\"");
        QCOMPARE(d->windowTitle(), QString("Search"));
        QCOMPARE(d->count()->text(), QString("1 match"));
        QCOMPARE(d->scope()->itemText(0), QString("Whole translation"));
        QCOMPARE(rows(d, 1).at(0), QString("John 11:35  Jesus wept."));
        // References are written as English readers write them, on the page too.
        d->input()->setText("John 3,16");
        QCOMPARE(rows(d, 1).at(0), QString("Go to John 3:16"));
        d->go_to_row(0);
        QCOMPARE(page_heading(), QString("John 3:16"));
    }

    // Every jump is remembered per text; Back and Forward (keys, menu, mouse buttons) walk
    // the history; paging is no jump.
    void history() {
        start();
        QVERIFY(!action(IDM_BACK)->isEnabled());
        QVERIFY(!action(IDM_FORWARD)->isEnabled());
        // A book chosen in the selectors, then a search hit.
        app().m_hBookList->setCurrentRow(1);  // Exodus
        QCOMPARE(page_heading(), QString("Exodus 1,1"));
        TSearchDialog* d = search("John 3,16");
        d->go_to_row(0);
        QCOMPARE(page_heading(), QString("John 3,16"));
        // Paging moves on without a record.
        on_vscroll(window(), app().m_hScrollBar, SB_LINEDOWN, 0);
        QCOMPARE(page_heading(), QString("John 3,17"));
        QVERIFY(action(IDM_BACK)->isEnabled());
        d->close();
        QApplication::setActiveWindow(window());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(page_heading(), QString("Exodus 1,1"));
        QVERIFY(action(IDM_FORWARD)->isEnabled());
        action(IDM_BACK)->trigger();
        QCOMPARE(page_heading(), QString("Genesis 1,1"));
        QVERIFY(!action(IDM_BACK)->isEnabled());
        // The mouse's forward button, over the pane.
        QWidget* pane = window()->findChild<TTextPane*>("TextEdit")->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), pane->mapToGlobal(QPointF(5, 5)),
                          Qt::ForwardButton, Qt::ForwardButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &press);
        QCOMPARE(page_heading(), QString("Exodus 1,1"));
        QTest::keyClick(window(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(page_heading(), QString("John 3,17"));
        QVERIFY(!action(IDM_FORWARD)->isEnabled());
        // Another text has a history of its own.
        window()->text_action(1)->trigger();
        QVERIFY(!action(IDM_BACK)->isEnabled());
        window()->text_action(0)->trigger();
        QVERIFY(action(IDM_BACK)->isEnabled());
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestSearch>(argc, argv);
}

#include "search_test.moc"
