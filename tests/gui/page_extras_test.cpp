// What a text holds beside its verses, on the page of the bundled KJV: headings on lines of
// their own, note markers with their tool tips and menu, Strong's numbers of a word, the words
// of Jesus in red as a setting, and their search. Offscreen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "books/canon.h"
#include "gui/guimain.h"
#include "gui/shownpage.h"
#include "reader/textcodes.h"
#include "sources/read.h"
#include "study/study.h"
#include "search/searchdialog.h"
#include "search/searchmodel.h"
#include "startup.h"
#include "state/appstate.h"
#include "window/mainwindow.h"
#include "window/pageextrasview.h"
#include "window/textpane.h"

namespace {

// The document position of the first sText on the page.
int position_of(const QString& sText) {
    return static_cast<int>(pane()->document()->toPlainText().indexOf(sText));
}

QAction* menu_action(QMenu* pMenu, const QString& strText) {
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->text() == strText) {
            return pAction;
        }
    }
    return nullptr;
}

}  // namespace

class TestExtras : public QObject {
    Q_OBJECT

    QTemporaryDir m_crossDir;

  private slots:
    void init() {
        clear_ended_message_loop();
        TStartOptions options;
        options.textDir = QTest::currentTestFunction() == QByteArray("a_cross_reference_goes_there")
                              ? m_crossDir.path()
                              : QString(QRN_OUT_DIR);
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    void initTestCase() {
        // A text of three verses whose first points to its third.
        QVERIFY(m_crossDir.isValid());
        std::string strError;
        // A lexicon among the user's texts, which the tool tips of Strong's numbers quote.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_crossDir.filePath("data")));
        QVERIFY(QDir(m_crossDir.path()).mkpath("data/quirn"));
        qrn::study::StudyText oLexicon;
        oLexicon.name = "Strong's Hebrew";
        oLexicon.entries.push_back({"H430", {}, "Elohim: God", {}});
        std::string strBytes;
        QVERIFY(qrn::study::write_study(oLexicon, strBytes, strError));
        QFile oLexiconFile(m_crossDir.filePath("data/quirn/hebrew.qst"));
        QVERIFY(oLexiconFile.open(QIODevice::WriteOnly));
        oLexiconFile.write(strBytes.data(), qint64(strBytes.size()));
        oLexiconFile.close();
        QVERIFY2(pack_osis(m_crossDir.path(), "cross", kCrossReferenceOsis, strError),
                 strError.c_str());
    }
    void cleanup() { shut_down(); }

    void a_cross_reference_goes_there() {
        TPageExtrasView* pView = TPageExtrasView::of(pane());
        const int iMarker = position_of("beginning") + int(strlen("beginning"));
        QCOMPARE(pView->name_at(iMarker), QString("Querverweis"));
        QCOMPARE(pView->tip_at(iMarker), QString("Querverweis: Gen 1:3"));
        QVERIFY(pView->follow_at(iMarker));
        QCOMPARE(pane()->document()->firstBlock().text(), QString("Genesis 1,3"));
        QVERIFY(window()->command_action(IDM_BACK)->isEnabled());  // a jump
        QVERIFY(!pView->follow_at(position_of("Three")));
    }

    void headings_stand_on_lines_of_their_own() {
        QCOMPARE(QString(app().m_pText->name()), QString("King James Version"));
        show("PSA", 3, 1);
        const QTextBlock oFirst = pane()->document()->firstBlock();
        QCOMPARE(oFirst.text(), QString("Psalms 3,1"));
        const QTextBlock oHeading = oFirst.next();
        QCOMPARE(oHeading.text(), QString("A Psalm of David, when he fled from Absalom his son."));
        QCOMPARE(QTextCursor(oHeading).charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(oHeading.next().text().startsWith("LORD, how are they increased"));
    }

    void a_note_shows_and_copies_its_text() {
        show("GEN", 1, 5);
        TPageExtrasView* pView = TPageExtrasView::of(pane());
        const int iMarker = position_of("first day.*") + int(strlen("first day."));
        QCOMPARE(pView->name_at(iMarker), QString("Fußnote"));
        const QString strTip = pView->tip_at(iMarker);
        QTextCursor oCaret(pane()->document());
        oCaret.setPosition(iMarker);
        pane()->setTextCursor(oCaret);
        QCOMPARE(pane()->accessibleDescription(), strTip);
        QVERIFY2(strTip.startsWith("Fußnote: ") && strTip.contains("Heb. And the evening"),
                 qPrintable(strTip));
        QMenu* pMenu = pane()->context_menu_at(iMarker, QPoint());
        QAction* pCopy = menu_action(pMenu, "Fußnote kopieren");
        QVERIFY(pCopy != nullptr);
        pCopy->trigger();
        const QString strNote = strTip.mid(QString("Fußnote: ").size());
        QCOMPARE(QGuiApplication::clipboard()->text(), strNote);
        // The verse is copied without its marker, and with its note on request.
        const QString strVerse =
            "And God called the light Day, and the darkness he called "
            "Night. And the evening and the morning were the first day. "
            "(Genesis 1,5, King James Version)";
        menu_action(pMenu, "Vers mit Angabe kopieren")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), strVerse);
        menu_action(pMenu, "Vers mit Anmerkungen kopieren")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), strVerse + "\n* " + strNote);
        delete pMenu;
        QVERIFY(pView->name_at(position_of("Genesis 1,5") + 2).isEmpty());  // the reference
    }

    void a_word_shows_its_strongs_numbers_and_lists_their_verses() {
        show("GEN", 1, 1);
        TPageExtrasView* pView = TPageExtrasView::of(pane());
        QCOMPARE(pView->tip_at(position_of("God created") + 1), QString("H430: Elohim: God"));
        QCOMPARE(pView->name_at(position_of("God created") + 1), QString("Strong-Nummer"));
        QMenu* pMenu = pane()->context_menu_at(position_of("God created"), QPoint());
        QAction* pAll = menu_action(pMenu, "Alle Stellen: H430");
        QVERIFY(pAll != nullptr);
        pAll->trigger();
        delete pMenu;
        TSearchDialog* d = window()->search_dialog();
        QVERIFY(d != nullptr);
        QCOMPARE(d->count()->text(), QString("2249 Fundstellen"));
        d->input()->setText("strong:G0026");
        QCOMPARE(d->count()->text(), QString("106 Fundstellen"));
        // The footnotes on request; the headings always, as verse text.
        QVERIFY(!d->in_notes()->isHidden());
        d->input()->setText("heb between");
        QCOMPARE(d->count()->text(), QString("Keine Fundstelle"));
        d->in_notes()->setChecked(true);
        QVERIFY(d->model()->hit_count() > 0);
        QCOMPARE(d->model()->hits().front(), ulong32(3));  // Genesis 1:4
        d->in_notes()->setChecked(false);
        d->input()->setText("Absalom fled son");
        QCOMPARE(d->count()->text(), QString("2 Fundstellen"));
    }

    void the_words_of_jesus_are_red_as_a_setting() {
        show("MAT", 5, 3);
        const auto red_at = [](int iPosition) {
            QTextCursor c(pane()->document());
            c.setPosition(iPosition + 1);
            return c.charFormat().foreground().color().red() > 150 &&
                   c.charFormat().foreground().color().green() < 130;
        };
        const int iBlessed = position_of("Blessed are the poor");
        QVERIFY(red_at(iBlessed));
        QVERIFY(!red_at(position_of("Matthew 5,3")));
        QMenu* pMenu = pane()->context_menu_at(iBlessed, QPoint());
        QAction* pRed = menu_action(pMenu, "Worte Jesu rot");
        QVERIFY(pRed != nullptr && pRed->isChecked());
        pRed->trigger();
        delete pMenu;
        QVERIFY(!window()->red_letters());
        QVERIFY(!red_at(position_of("Blessed are the poor")));
        QVERIFY(!window()->settings_to_keep().m_blRedLetters);
        window()->set_red_letters(true);
        QVERIFY(red_at(position_of("Blessed are the poor")));
    }

    void a_text_without_extras_offers_none() {
        window()->text_action(2)->trigger();  // the WEB
        QCOMPARE(QString(app().m_pText->name()).left(5), QString("World"));
        QMenu* pMenu = pane()->context_menu_at(0, QPoint());
        QVERIFY(menu_action(pMenu, "Worte Jesu rot") == nullptr);
        delete pMenu;
        QVERIFY(TPageExtrasView::of(pane())->extras().empty());
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestExtras>(argc, argv);
}

#include "page_extras_test.moc"
