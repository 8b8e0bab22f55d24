// The study pane beside the page, driven offscreen: a commentary in the English numbering
// beside a text in the German one, following the page; a Strong's number asked for; links
// that jump; the choices and the pane kept in the settings; no pane without study texts.
#include <string>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>

#include "look/colours.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "startup.h"
#include "state/appstate.h"
#include "study/study.h"
#include "search/searchdialog.h"
#include "search/searchmodel.h"
#include "search/studysearchmodel.h"
#include "study/studypane.h"
#include "window/mainwindow.h"
#include "window/pageview.h"
#include "window/textpane.h"
#include "gui/accessibility.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

TAppState& app() {
    return running_window()->state();
}

std::string study_file(const qrn::study::StudyText& oText) {
    std::string strBytes, strError;
    if (!qrn::study::write_study(oText, strBytes, strError)) {
        qFatal("fixture: %s", strError.c_str());
    }
    return strBytes;
}

// Joel: in English numbering 3 chapters (20, 32, 21 verses), in German 4 (20, 27, 5, 21):
// English 2:28-32 is German 3:1-5, English 3 is German 4.
qrn::study::StudyText commentary(const std::string& strName, const std::string& strSays) {
    qrn::study::StudyText o;
    o.kind = qrn::study::Kind::kCommentary;
    o.name = strName;
    const std::uint16_t uJoel = 28;  // canonical index
    o.entries = {{"", {uJoel, 2, 28, 2, 32}, strSays + " Spirit poured out; see Joel 3:1.", {}},
                 {"", {uJoel, 3, 1, 3, 21}, strSays + " The nations judged.", {}}};
    return o;
}

qrn::study::StudyText lexicon() {
    qrn::study::StudyText o;
    o.kind = qrn::study::Kind::kLexicon;
    o.name = "Strong Greek";
    o.entries = {{"G25", {}, "to love", {}}, {"G26", {}, "love, from G25", {}}};
    return o;
}

// A lexicon whose headwords are written with accents.
qrn::study::StudyText greek_lexicon() {
    qrn::study::StudyText o;
    o.kind = qrn::study::Kind::kLexicon;
    o.name = "Greek";
    o.entries = {{"G25", {}, "\xE1\xBC\x80\xCE\xB3\xCE\xB1\xCF\x80\xCE\xAC\xCF\x89 to love", {}},
                 {"G26", {}, "\xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7 love, from G25", {}}};
    return o;
}

}  // namespace

class TestStudy : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir m_config;
    QTemporaryDir m_texts;

    void start() {
        TStartOptions options;
        options.textDir = m_texts.path();
        options.settingsFile = m_config.filePath("quirn32.ini");
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app().m_hMainWnd));
    }
    TStudyPane* pane() { return study_pane(app().m_hMainWnd); }
    QAction* pane_action() { return app().m_hMainWnd->findChild<QAction*>("studyAction"); }
    QString commentary_text() {
        return pane()->findChild<QTextBrowser*>("studyCommentary")->toPlainText();
    }
    QString lexicon_text() {
        return pane()->findChild<QTextBrowser*>("studyLexicon")->toPlainText();
    }
    // German Joel c:v of the text "Deu" (absolute verse).
    ulong32 deu_joel(int iChapter, int iVerse) {
        static const int aStarts[] = {0, 20, 47, 52};
        return static_cast<ulong32>(aStarts[iChapter - 1] + iVerse - 1);
    }
    void go(ulong32 dwVerse) {
        app().m_pNavigator->set_absolute_vers(dwVerse);
        show_page(app().m_hMainWnd, app().m_pNavigator);
    }

  private slots:
    void init() {
        clear_ended_message_loop();
        QFile::remove(m_config.filePath("quirn32.ini"));
        QDir(m_texts.path()).removeRecursively();
        QDir().mkpath(m_texts.path());
        write_file(m_texts.filePath("deu.qrn"),
                   packed(counted_source("Deu", {{"Joel", {20, 27, 5, 21}}})));
    }
    void cleanup() { shut_down(); }

    // Without study texts the window has neither the pane nor its menu item.
    void none_without_study_texts() {
        start();
        QVERIFY(pane() == nullptr);
        QVERIFY(pane_action() == nullptr);
    }

    // Off at first; shown beside the page, which gives it room; the commentary entry of the
    // top verse through the numbering, following the page; a link jumps, as a jump.
    void commentary_follows_the_page() {
        write_file(m_texts.filePath("comm.qst"), study_file(commentary("Comm", "First.")));
        start();
        QVERIFY(pane() != nullptr && pane()->isHidden());
        TTextPane* pPage = app().m_hTextEdit;
        const int iWidth = pPage->width();
        pane_action()->trigger();
        QVERIFY(pane()->isVisible());
        QVERIFY(pPage->width() < iWidth);
        QVERIFY(pane()->geometry().left() >= pPage->geometry().right());
        go(deu_joel(3, 2));  // English 2:29
        QVERIFY2(commentary_text().startsWith("Joel 2:28-32\nFirst. Spirit"),
                 qPrintable(commentary_text()));
        go(deu_joel(4, 1));  // English 3:1
        QVERIFY(commentary_text().contains("The nations judged."));
        go(deu_joel(1, 1));
        QVERIFY(commentary_text().contains("keinen Eintrag"));
        // "see Joel 3:1" (English) leads to German Joel 4:1.
        go(deu_joel(3, 1));
        auto* pBrowser = pane()->findChild<QTextBrowser*>("studyCommentary");
        QVERIFY(pBrowser->toHtml().contains("verse:JOL/3/1"));
        emit pBrowser->anchorClicked(QUrl("verse:JOL/3/1"));
        QCOMPARE(app().m_pNavigator->absolute_vers(), deu_joel(4, 1));
        QVERIFY(app().m_hMainWnd->command_action(IDM_BACK)->isEnabled());
        pane_action()->trigger();
        QVERIFY(pane()->isHidden());
        QCOMPARE(pPage->width(), iWidth);
    }

    // A Strong's number asked for, in any form; the links of its entry lead on.
    void lexicon_entry_of_a_number() {
        write_file(m_texts.filePath("lex.qst"), study_file(lexicon()));
        start();
        pane_action()->trigger();
        show_strongs_entry(app().m_hMainWnd, "strong:G0026");
        QVERIFY2(lexicon_text().startsWith("G26\nlove, from G25"), qPrintable(lexicon_text()));
        auto* pBrowser = pane()->findChild<QTextBrowser*>("studyLexicon");
        emit pBrowser->anchorClicked(QUrl("strong:G25"));
        QVERIFY(lexicon_text().startsWith("G25\nto love"));
        show_strongs_entry(app().m_hMainWnd, "G9999");
        QVERIFY(lexicon_text().contains("Kein Eintrag"));
    }

    // The search dialog offers the study texts beside the Bible: a lexicon's headword found
    // without its accents, a commentary's entry by its words; Return shows the entry in the
    // pane, opened for it, and a commentary's moves the page to its verse.
    void search_dialog_finds_study_entries() {
        write_file(m_texts.filePath("comm.qst"), study_file(commentary("Comm", "First.")));
        write_file(m_texts.filePath("lex.qst"), study_file(greek_lexicon()));
        start();
        QVERIFY(pane()->isHidden());
        app().m_hMainWnd->open_search_dialog();
        TSearchDialog* pSearch = app().m_hMainWnd->search_dialog();
        QComboBox* pSource = pSearch->source();
        QVERIFY(pSource->isVisible());
        QStringList aSources;
        for (int i = 0; i < pSource->count(); ++i) {
            aSources << pSource->itemText(i);
        }
        QCOMPARE(aSources, QStringList({"Übersetzung", "Kommentar: Comm", "Lexikon: Greek"}));
        // Named for a screen reader, in the order of the form.
        QCOMPARE(tab_stops(pSearch), QStringList({"SearchInput: EditableText 'Suchen nach:'",
                                                  "SearchSource: ComboBox 'Durchsuchen:'",
                                                  "SearchScope: ComboBox 'Suchen in:'",
                                                  "SearchExact: CheckBox 'Akzente beachten'",
                                                  "SearchResults: List 'Fundstellen'"}));

        pSource->setCurrentIndex(2);
        emit pSource->activated(2);
        QVERIFY(!pSearch->scope()->isEnabled());
        QVERIFY(pSearch->results()->model() ==
                static_cast<QAbstractItemModel*>(pSearch->study_model()));
        pSearch->input()->setText(QString::fromUtf8("\xCE\xB1\xCE\xB3\xCE\xB1\xCF\x80\xCE\xB7"));
        QCOMPARE(pSearch->count()->text(), QString("1 Fundstelle"));
        pSearch->exact()->setChecked(true);
        QCOMPARE(pSearch->count()->text(), QString("Keine Fundstelle"));
        pSearch->exact()->setChecked(false);
        pSearch->input()->setText("love");
        QCOMPARE(pSearch->count()->text(), QString("2 Fundstellen"));
        QVERIFY(pSearch->study_model()->index(1).data().toString().startsWith(
            QString::fromUtf8("G26  \xE1\xBC\x80\xCE\xB3\xCE\xAC")));
        pSearch->results()->setCurrentIndex(pSearch->study_model()->index(1));
        QTest::keyClick(pSearch->input(), Qt::Key_Return);
        QVERIFY(pane()->isVisible());
        QVERIFY(pane_action()->isChecked());
        QVERIFY2(lexicon_text().startsWith("G26\n"), qPrintable(lexicon_text()));
        pSearch->input()->setText("a*b");
        QVERIFY(pSearch->count()->text().contains("am Ende eines Wortes"));

        pSource->setCurrentIndex(1);
        emit pSource->activated(1);
        pSearch->input()->setText("nations");
        QCOMPARE(pSearch->study_model()->rowCount(), 1);
        QCOMPARE(pSearch->study_model()->index(0).data().toString(),
                 QString("Joel 3:1-21  First. The nations judged."));
        pSearch->go_to_row(0);
        QCOMPARE(app().m_pNavigator->absolute_vers(), deu_joel(4, 1));
        QVERIFY(commentary_text().contains("The nations judged."));

        // The page's "Alle Stellen" searches the Bible, not the study text chosen.
        app().m_hMainWnd->search_all_places("G26");
        QCOMPARE(pSource->currentIndex(), 0);
        QVERIFY(pSearch->scope()->isEnabled());
        QVERIFY(pSearch->results()->model() == static_cast<QAbstractItemModel*>(pSearch->model()));
    }

    // Without study texts the dialog offers the Bible alone, as before.
    void search_dialog_without_study_texts() {
        start();
        app().m_hMainWnd->open_search_dialog();
        QVERIFY(app().m_hMainWnd->search_dialog()->source()->isHidden());
    }

    // What a screen reader names in the pane; its type follows the page's size; its text and
    // links stay readable in a dark palette as in a light one.
    void pane_is_named_sized_and_readable() {
        write_file(m_texts.filePath("comm.qst"), study_file(commentary("Comm", "First.")));
        write_file(m_texts.filePath("lex.qst"), study_file(lexicon()));
        start();
        pane_action()->trigger();
        go(deu_joel(3, 1));
        QStringList aNames;
        for (const char* cszName : {"studyCommentaries", "studyCommentary", "studyLexicons",
                                    "studyKey", "studyLexicon"}) {
            aNames << accessible_entry(pane()->findChild<QWidget*>(cszName));
        }
        QCOMPARE(aNames, QStringList({"studyCommentaries: ComboBox 'Kommentar'",
                                      "studyCommentary: StaticText 'Kommentar zum Vers'",
                                      "studyLexicons: ComboBox 'Lexikon'",
                                      "studyKey: EditableText 'Nachschlagen'",
                                      "studyLexicon: StaticText 'Lexikoneintrag'"}));
        QCOMPARE(accessible_entry(pane()), QString("studyPane: Client 'Studium'"));

        TMainWindow* w = app().m_hMainWnd;
        auto* pBrowser = pane()->findChild<QTextBrowser*>("studyCommentary");
        for (int iPoints : {w->normal_text_point_size() + 10, 6, w->normal_text_point_size()}) {
            w->set_text_point_size(iPoints);
            QCOMPARE(QFontInfo(pBrowser->font()).pointSize(),
                     QFontInfo(app().m_hTextEdit->font()).pointSize());
            QCOMPARE(pBrowser->document()->defaultFont().pointSize(),
                     app().m_hTextEdit->font().pointSize());
        }

        const QPalette desktop = QApplication::palette();
        for (const QPalette& oPalette : {desktop, sample_dark_palette()}) {
            QApplication::setPalette(oPalette);
            QTRY_COMPARE(pBrowser->palette().color(QPalette::Base), oPalette.color(QPalette::Base));
            const QPalette& p = pBrowser->palette();
            QVERIFY(contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >=
                    kReadableContrast);
            QVERIFY2(
                contrast(p.color(QPalette::Link), p.color(QPalette::Base)) >= kReadableContrast,
                qPrintable(p.color(QPalette::Link).name()));
        }
        QApplication::setPalette(desktop);
    }

    // The pane shown and the commentary chosen come back at the next start.
    void choice_and_pane_are_kept() {
        write_file(m_texts.filePath("a.qst"), study_file(commentary("Comm A", "A says.")));
        write_file(m_texts.filePath("b.qst"), study_file(commentary("Comm B", "B says.")));
        start();
        pane_action()->trigger();
        go(deu_joel(3, 1));
        QVERIFY(commentary_text().contains("A says."));
        auto* pBox = pane()->findChild<QComboBox*>("studyCommentaries");
        pBox->setCurrentIndex(pBox->findText("Comm B"));
        emit pBox->activated(pBox->currentIndex());
        QVERIFY(commentary_text().contains("B says."));
        shut_down();
        clear_ended_message_loop();
        start();
        QVERIFY(pane()->isVisible());
        QVERIFY(pane_action()->isChecked());
        QVERIFY(commentary_text().contains("B says."));
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestStudy>(argc, argv);
}

#include "study_test.moc"
