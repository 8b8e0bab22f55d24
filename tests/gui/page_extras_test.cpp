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
#include <QTextEdit>
#include <QTextTable>
#include <QtTest>

#include "books/canon.h"
#include "navigat.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"
#include "gui/shownpage.h"
#include "reader/textcodes.h"
#include "sources/read.h"
#include "study/study.h"
#include "search/searchdialog.h"
#include "search/searchmodel.h"
#include "startup.h"
#include "study/studypane.h"
#include "state/appstate.h"
#include "window/columnextras.h"
#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "window/pageextrasview.h"
#include "window/pageview.h"
#include "usermarks/pagemarks.h"
#include "window/textpane.h"

namespace {

// The document position of the first sText on the page.
int position_of(const QString& sText) {
    // Gives -1 when the text is not on the page, which callers carry on with unchecked. The index
    // serves as a cursor position because the plain text holds one character for each block break
    // of the document.
    return static_cast<int>(pane()->document()->toPlainText().indexOf(sText));
}

// Compares the whole visible text with the direct entries of the menu, without looking into
// submenus. The null result is itself a test result: some tests demand that an entry is absent.
QAction* menu_action(QMenu* pMenu, const QString& strText) {
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->text() == strText) {
            return pAction;
        }
    }
    return nullptr;
}

}  // namespace

// Each test slot gets a freshly started program: init() starts it on a folder of texts, cleanup()
// shuts it down. The small texts in m_crossDir are written once by initTestCase(), which Qt Test
// runs before the first init(), so they lie ready when start_up() is given that folder. The tests
// then move the page with show() or a menu entry and compare positions, tool tips, menus and
// search results with known wording.
class TestExtras : public QObject {
    Q_OBJECT

    QTemporaryDir m_crossDir;

  private slots:
    // The folder has to be chosen before start_up(), so it hangs on the name of the running test.
    // A test that needs the small texts must be named here; under any other name it runs on the
    // bundled ones.
    void init() {
        clear_ended_message_loop();
        TStartOptions options;
        const QByteArray strTest = QTest::currentTestFunction();
        // strTest is a QByteArray, so == compares the characters and not the pointers.
        options.textDir = strTest == "a_cross_reference_goes_there" ||
                                  strTest == "a_text_right_to_left_shows_its_extras"
                              ? m_crossDir.path()
                              : QString(QRN_OUT_DIR);
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    // Packs two copies of a small cross-reference text and one Hebrew text into m_crossDir, and
    // puts a lexicon into a data folder below it. The tests address the texts by their place in
    // the list: 1 is the second copy, 2 the Hebrew one.
    void initTestCase() {
        // A text of three verses whose first points to its third.
        QVERIFY(m_crossDir.isValid());
        const std::string strSource = m_crossDir.filePath("cross.osis").toStdString();
        write_file(QString::fromStdString(strSource),

                   "<osis><osisText><header><work osisWork='x'><title>Kreuz</title></work>"
                   "</header><div type='book' osisID='Gen'><chapter osisID='Gen.1'>"
                   "<verse osisID='Gen.1.1'>In the beginning<note type='crossReference'>"
                   "<reference osisRef='Gen.1.3'>Gen 1:3</reference></note>.</verse>"
                   "<verse osisID='Gen.1.2'>Two.</verse><verse osisID='Gen.1.3'>Three."
                   "</verse></chapter></div></osisText></osis>");
        qrn::sources::ReadOptions options;
        // Stays set for all three texts packed below, since the same options object is used again.
        // The tests on them look for notes, a heading and a Strong's number.
        options.write_extras = true;
        std::string strError;
        // A lexicon among the user's texts, which are not listed here: the tool tips quote the
        // lexicons where the texts are listed from, as the study pane does.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_crossDir.filePath("data")));
        // mkpath() also makes the "data" folder in between; the folders must exist before the
        // lexicon is written into them.
        QVERIFY(QDir(m_crossDir.path()).mkpath("data/quirn"));
        qrn::study::StudyText oLexicon;
        oLexicon.name = "Strong's Hebrew";
        // H430 is also a number the bundled dictionary explains. As the two explanations differ,
        // the Strong's test can tell from the tool tip which of them answered.
        oLexicon.entries.push_back({"H430", {}, "Elohim: God", {}});
        std::string strBytes;
        QVERIFY(qrn::study::write_study(oLexicon, strBytes, strError));
        write_file(m_crossDir.filePath("data/quirn/hebrew.qst"), strBytes);
        QVERIFY2(qrn::sources::pack_source(
                     strSource, m_crossDir.filePath("cross.qrn").toStdString(), options, strError),
                 strError.c_str());
        // The same under another name, to stand beside it.
        options.name = "Kreuz zwei";
        QVERIFY2(qrn::sources::pack_source(
                     strSource, m_crossDir.filePath("cross2.qrn").toStdString(), options, strError),
                 strError.c_str());
        // A Hebrew text (.qrw, right to left) with a heading, a Strong's number and a cross
        // reference.
        const std::string strHebrew = m_crossDir.filePath("hebrew.osis").toStdString();
        // The Hebrew letters are written as UTF-8 bytes. The tests repeat the same bytes for the
        // heading and the first word, so both places must be changed together. The third verse is
        // needed as the target of the reference.
        write_file(
            QString::fromStdString(strHebrew),

            "<osis><osisText><header><work osisWork='h'><title>Ivrit</title></work></header>"
            "<div type='book' osisID='Gen'><chapter "
            "osisID='Gen.1'><title>\xd7\x91\xd7\xa8\xd7\x99\xd7\x90\xd7\x94</title>"
            "<verse osisID='Gen.1.1'><w "
            "lemma='strong:H7225'>\xd7\x91\xd7\xa8\xd7\x90\xd7\xa9\xd7\x99\xd7\xaa</w> "
            "\xd7\x91\xd7\xa8\xd7\x90<note type='crossReference'><reference osisRef='Gen.1.3'>Gen "
            "1:3</reference></note>.</verse><verse osisID='Gen.1.2'>\xd7\x91.</verse>"
            "<verse osisID='Gen.1.3'>\xd7\x92.</verse></chapter></div></osisText></osis>");
        // The options still carry the name given to the second copy; without clearing it the
        // Hebrew text would be packed as "Kreuz zwei" too.
        options.name.clear();
        options.form = qrn::sources::ReadOptions::Form::kWide;
        QVERIFY2(qrn::sources::pack_source(
                     strHebrew, m_crossDir.filePath("hebrew.qrw").toStdString(), options, strError),
                 strError.c_str());
    }
    // Runs after a failed test as well, so the next init() does not start a second program beside
    // the first.
    void cleanup() { shut_down(); }

    void a_cross_reference_goes_there() {
        TPageExtrasView* pView = TPageExtrasView::of(pane());
        // The note follows the word directly, before the full stop, so its marker stands at the
        // start of "beginning" plus 9.
        const int iMarker = position_of("beginning") + int(strlen("beginning"));
        QCOMPARE(pView->name_at(iMarker), QString("Querverweis"));
        QCOMPARE(pView->tip_at(iMarker), QString("Querverweis: Gen 1:3"));
        QVERIFY(pView->follow_at(iMarker));
        QCOMPARE(pane()->document()->firstBlock().text(), QString("Genesis 1,3"));
        QVERIFY(window()->command_action(IDM_BACK)->isEnabled());  // a jump
        // Plain verse text holds no reference, so following it must report false.
        QVERIFY(!pView->follow_at(position_of("Three")));
        // From the column of the text beside it, the shown text goes there too.
        app().m_pNavigator->set_absolute_vers(0);
        // The column pane is looked up after this call, because it need not exist before a
        // parallel text has been chosen.
        set_parallel_texts(window(), {1});
        auto* pColumns = window()->findChild<QTextEdit*>("ParallelPane");
        TColumnExtras* pExtras = TColumnExtras::of(pColumns);
        QCOMPARE(pExtras->extras().aNotes.size(), std::size_t(2));  // one in each column
        // The last of the two notes is the one in the right-hand column, beside the shown text.
        const int iBeside = pExtras->extras().aNotes.back().iAt;
        QCOMPARE(pExtras->tip_at(iBeside), QString("Querverweis: Gen 1:3"));
        QVERIFY(pExtras->follow_at(iBeside));
        // Absolute verses count from 0, so Genesis 1:3 is 2.
        QCOMPARE(app().m_pNavigator->absolute_vers(), ulong32(2));
        QVERIFY(!pExtras->follow_at(pColumns->document()->find("Three").selectionStart()));
    }

    // A .qrw text that runs right to left shows its extras on the page and in its column.
    void a_text_right_to_left_shows_its_extras() {
        const QString strHeading = QString::fromUtf8("\xd7\x91\xd7\xa8\xd7\x99\xd7\x90\xd7\x94");
        const QString strFirst =
            QString::fromUtf8("\xd7\x91\xd7\xa8\xd7\x90\xd7\xa9\xd7\x99\xd7\xaa");
        // In a column beside the shown text.
        set_parallel_texts(window(), {2});
        auto* pColumns = window()->findChild<QTextEdit*>("ParallelPane");
        QTextCursor c(pColumns->document());
        // The document begins with a block outside the table. The cursor must step into the next
        // block, as currentTable() gives null outside a table.
        c.movePosition(QTextCursor::NextBlock);
        QTextTable* pTable = c.currentTable();
        QVERIFY(pTable != nullptr);
        // Row 0 holds the names of the texts, row 1 the reference and row 2 the verse; column 1 is
        // the text beside the shown one.
        const QTextTableCell oCell = pTable->cellAt(2, 1);
        QTextCursor oIn = oCell.firstCursorPosition();
        // Alignment is a set of flags, so the right-hand one is tested by itself rather than by
        // equality.
        QVERIFY(oIn.blockFormat().alignment() & Qt::AlignRight);
        oIn.setPosition(oCell.lastPosition(), QTextCursor::KeepAnchor);
        // selectedText() puts a paragraph separator between blocks, so the first section is the
        // heading's own line.
        QCOMPARE(oIn.selectedText().section(QChar::ParagraphSeparator, 0, 0), strHeading);
        TColumnExtras* pExtras = TColumnExtras::of(pColumns);
        // The heading has 5 letters at offsets 0 to 4 and the block break is at 5. Offset 7 is
        // thus the second letter of the first word, inside the word and clear of its edge.
        QCOMPARE(pExtras->tip_at(oCell.firstPosition() + strHeading.size() + 2), QString("H7225"));
        // The search starts at this cell so that it passes over whatever the cells before it hold.
        // If nothing is found the cursor is null and its selectionStart() is -1, which the next
        // check catches.
        const int iMarker = pColumns->document()
                                ->find(QString(QChar(0x2020)), oCell.firstPosition())
                                .selectionStart();
        QVERIFY(iMarker > oCell.firstPosition());
        QCOMPARE(pExtras->tip_at(iMarker), QString("Querverweis: Gen 1:3"));
        QVERIFY(pExtras->follow_at(iMarker));
        QCOMPARE(app().m_pNavigator->absolute_vers(), ulong32(2));
        // An empty list ends the columns, so that the checks below read the page itself.
        set_parallel_texts(window(), {});
        // And as the shown text, on the page.
        window()->text_action(2)->trigger();
        show("GEN", 1, 1);
        // The first block is the reference line; the heading comes between it and the verse.
        const QTextBlock oHeading = pane()->document()->firstBlock().next();
        QCOMPARE(oHeading.text(), strHeading);
        QCOMPARE(QTextCursor(oHeading).charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(oHeading.next().text().startsWith(strFirst));
        TPageExtrasView* pView = TPageExtrasView::of(pane());
        const int iOnPage = position_of(QString(QChar(0x2020)));
        QCOMPARE(pView->tip_at(iOnPage), QString("Querverweis: Gen 1:3"));
        QVERIFY(pView->follow_at(iOnPage));
        QCOMPARE(pane()->document()->firstBlock().text(), QString("Genesis 1,3"));
    }

    void headings_stand_on_lines_of_their_own() {
        // The wording and the headings below are those of this text, so the test first makes sure
        // that it is the one shown at the start.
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
        // The search includes the asterisk, so a missing marker is not mistaken for a hit; adding
        // the 10 characters of "first day." then lands on the asterisk.
        const int iMarker = position_of("first day.*") + int(strlen("first day."));
        QCOMPARE(pView->name_at(iMarker), QString("Fußnote"));
        const QString strTip = pView->tip_at(iMarker);
        QTextCursor oCaret(pane()->document());
        oCaret.setPosition(iMarker);
        pane()->setTextCursor(oCaret);
        // Moving the caret onto the marker is enough to put the tool tip's text into the
        // description that screen readers use.
        QCOMPARE(pane()->accessibleDescription(), strTip);
        QVERIFY2(strTip.startsWith("Fußnote: ") && strTip.contains("Heb. And the evening"),
                 qPrintable(strTip));
        // The caller owns the returned menu. It is kept for three commands and deleted after the
        // last one.
        QMenu* pMenu = pane()->context_menu_at(iMarker, QPoint());
        QAction* pCopy = menu_action(pMenu, "Fußnote kopieren");
        QVERIFY(pCopy != nullptr);
        pCopy->trigger();
        // Cuts off the label by its length in characters: 9, although the "ß" takes two bytes in
        // UTF-8. What remains is the note as the clipboard should hold it.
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
        // The note follows the verse on a line of its own, led by an asterisk and a space.
        QCOMPARE(QGuiApplication::clipboard()->text(), strVerse + "\n* " + strNote);
        delete pMenu;
        QVERIFY(pView->name_at(position_of("Genesis 1,5") + 2).isEmpty());  // the reference
    }

    void a_word_shows_its_strongs_numbers_and_lists_their_verses() {
        show("GEN", 1, 1);
        TPageExtrasView* pView = TPageExtrasView::of(pane());
        // The bundled Strong's dictionary beside the texts answers, not the user's lexicon.
        const QString strTip = pView->tip_at(position_of("God created") + 1);
        QVERIFY2(strTip.startsWith(QString::fromUtf8("H430: \u05D0\u05DC\u05D4\u05D9\u05DD\n")) &&
                     strTip.contains("Plural of H433"),
                 qPrintable(strTip));
        QVERIFY(study_pane(window()) != nullptr);
        QCOMPARE(pView->name_at(position_of("God created") + 1), QString("Strong-Nummer"));
        // Here the position is the first letter of "God", while the tool tip was asked for one
        // character further in; both must belong to the word.
        QMenu* pMenu = pane()->context_menu_at(position_of("God created"), QPoint());
        QAction* pAll = menu_action(pMenu, "Alle Stellen: H430");
        QVERIFY(pAll != nullptr);
        // Opens the search dialog with the number already searched for, which is why its count can
        // be read without typing anything.
        pAll->trigger();
        delete pMenu;
        TSearchDialog* d = window()->search_dialog();
        QVERIFY(d != nullptr);
        // The counts in this test belong to the bundled text and must be adjusted if its data
        // changes.
        QCOMPARE(d->count()->text(), QString("2249 Fundstellen"));
        d->input()->setText("strong:G0026");
        QCOMPARE(d->count()->text(), QString("106 Fundstellen"));
        // The footnotes on request; the headings always, as verse text.
        QVERIFY(!d->in_notes()->isHidden());
        // These words stand together in a footnote and in no verse, so the same input finds
        // nothing until notes are included.
        d->input()->setText("heb between");
        QCOMPARE(d->count()->text(), QString("Keine Fundstelle"));
        // Checking the box must search again by itself, as the input is not touched.
        d->in_notes()->setChecked(true);
        QVERIFY(d->model()->hit_count() > 0);
        QCOMPARE(d->model()->hits().front(), ulong32(3));  // Genesis 1:4
        // Switched off again so that the next hits come from verse text and headings alone.
        d->in_notes()->setChecked(false);
        // The heading of Psalm 3 has these words in another order: "fled from Absalom his son".
        d->input()->setText("Absalom fled son");
        QCOMPARE(d->count()->text(), QString("2 Fundstellen"));
    }

    void the_words_of_jesus_are_red_as_a_setting() {
        show("MAT", 5, 3);
        const auto red_at = [](int iPosition) {
            QTextCursor c(pane()->document());
            // charFormat() describes the character before the cursor, so the cursor goes one past
            // the character in question.
            c.setPosition(iPosition + 1);
            // Tests for a reddish colour by limits instead of one exact shade, so the shade may
            // change within them.
            return c.charFormat().foreground().color().red() > 150 &&
                   c.charFormat().foreground().color().green() < 130;
        };
        const int iBlessed = position_of("Blessed are the poor");
        QVERIFY(red_at(iBlessed));
        QVERIFY(!red_at(position_of("Matthew 5,3")));
        QMenu* pMenu = pane()->context_menu_at(iBlessed, QPoint());
        QAction* pRed = menu_action(pMenu, "Worte Jesu rot");
        QVERIFY(pRed != nullptr && pRed->isChecked());
        // The entry is checked at this point, so triggering it switches the red letters off.
        pRed->trigger();
        delete pMenu;
        QVERIFY(!window()->red_letters());
        // The position is looked up anew, since the setting may have built the page again.
        QVERIFY(!red_at(position_of("Blessed are the poor")));
        QVERIFY(!window()->settings_to_keep().m_blRedLetters);
        window()->set_red_letters(true);
        QVERIFY(red_at(position_of("Blessed are the poor")));
    }

    // "Absätze": verses run on within a paragraph, each led by its number, a paragraph mark
    // starts a block, poetry lines stand on lines of their own, indented. The steps by a verse
    // keep the selection on its characters, and a verse of the page is still found by its
    // place. Off by default, kept in the settings.
    void paragraphs_as_a_setting() {
        show("GEN", 1, 1);
        // Kept for the end of the test, where switching the setting off must give back exactly
        // this page.
        const QString strOneByOne = pane()->document()->toPlainText();
        QMenu* pMenu = pane()->context_menu_at(0, QPoint());
        QAction* pParagraphs = menu_action(pMenu, QString::fromUtf8("Abs\u00e4tze"));
        QVERIFY(pParagraphs != nullptr && !pParagraphs->isChecked());
        pParagraphs->trigger();
        delete pMenu;
        QVERIFY(window()->paragraphs());
        QVERIFY(window()->settings_to_keep().m_blParagraphs);
        const QTextBlock oFirst = pane()->document()->firstBlock();
        QCOMPARE(oFirst.text(), QString("Genesis 1,1"));
        // The second verse runs on in the same block behind its number. The first has no number in
        // the text, as the reference line above names it.
        QVERIFY2(oFirst.next().text().startsWith(
                     "In the beginning God created the heaven and the earth. 2 And the earth "
                     "was without form"),
                 qPrintable(oFirst.next().text()));
        // The third verse begins a paragraph, so it gets a new reference line and a new block.
        QCOMPARE(oFirst.next().next().text(), QString("Genesis 1,3"));
        QVERIFY(oFirst.next().next().next().text().startsWith("And God said, Let there be light"));
        const TPageVerse* pSecond =
            TPageMarks::of(pane())->verse_at(position_of("2 And the earth"));
        QVERIFY(pSecond != nullptr);
        QCOMPARE(pSecond->dwAbsVerse, ulong32(1));
        // A verse's highlight takes its own lines, not the whole paragraph.
        const TPageVerse* pFirst = TPageMarks::of(pane())->verse_at(0);
        QVERIFY(pFirst != nullptr && pFirst->dwAbsVerse == 0);
        const QRect oFirstRect = TPageMarks::of(pane())->verse_rect(*pFirst);
        const QRect oSecondRect = TPageMarks::of(pane())->verse_rect(*pSecond);
        // The second verse begins in the middle of a line, so the two rectangles may share that
        // line and are not required to be apart. Comparing both edges still fails if each covered
        // the whole paragraph.
        QVERIFY(oFirstRect.top() < oSecondRect.top());
        QVERIFY(oFirstRect.bottom() < oSecondRect.bottom());

        // A step forward and back keeps "Let there be light" selected, whichever verse leads.
        const int iLight = position_of("Let there be light");
        // set_sel() takes page offsets, not document positions, so the position is converted
        // first. 18 is the length of "Let there be light".
        pane()->set_sel(pane()->page_offset(iLight), pane()->page_offset(iLight) + 18);
        // 1 steps forward and 0 back. From Genesis 1:1 the page leads with verses 2, 3, 2 and 1;
        // verse 3 holds the selected words, so a third step forward would take them off the page.
        for (const int iDirection : {1, 1, 0, 0}) {
            int iStart = 0;
            int iEnd = 0;
            // Read again in each round, because the offsets of the selected words change with the
            // verse that leads the page.
            pane()->get_sel(iStart, iEnd);
            on_verse_step(window(), iDirection, iStart, iEnd);
            QCOMPARE(pane()->textCursor().selectedText(), QString("Let there be light"));
        }
        QCOMPARE(pane()->document()->firstBlock().text(), QString("Genesis 1,1"));

        // Poetry: each line on its own, indented, led by its number.
        show("PSA", 23, 1);
        const QTextBlock oPsalm = pane()->document()->firstBlock().next();
        QCOMPARE(oPsalm.text(), QString("A Psalm of David."));
        // Four spaces make the indent. The first verse goes without its number here too, while the
        // second has it behind the indent.
        QVERIFY2(oPsalm.next().text().startsWith("    The LORD is my shepherd"),
                 qPrintable(oPsalm.next().text()));
        QVERIFY2(oPsalm.next().next().text().startsWith("    2 He maketh me to lie down"),
                 qPrintable(oPsalm.next().next().text()));

        window()->set_paragraphs(false);
        show("GEN", 1, 1);
        QCOMPARE(pane()->document()->toPlainText(), strOneByOne);
    }

    void a_text_without_extras_offers_none() {
        window()->text_action(2)->trigger();  // the WEB
        // Guards the fixed index 2: if the order of the bundled texts changes, the test fails here
        // and not in the checks below.
        QCOMPARE(QString(app().m_pText->name()).left(5), QString("World"));
        QMenu* pMenu = pane()->context_menu_at(0, QPoint());
        // The entries must be missing altogether; a greyed-out one would still be found by
        // menu_action().
        QVERIFY(menu_action(pMenu, "Worte Jesu rot") == nullptr);
        QVERIFY(menu_action(pMenu, QString::fromUtf8("Abs\u00e4tze")) == nullptr);
        delete pMenu;
        QVERIFY(TPageExtrasView::of(pane())->extras().empty());
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end; without it the program does not link.
int main(int argc, char** argv) {
    return run_gui_tests<TestExtras>(argc, argv);
}

#include "page_extras_test.moc"
