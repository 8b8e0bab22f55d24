// Texts side by side in the main window, driven offscreen on the bundled KJV, WEB and
// Reina-Valera: the menu, the columns and their rows, a book one text lacks, moving all
// columns together, the type size, the copy and the settings.
#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

#include "dialogs/dialogs.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "startup.h"
#include "state/appstate.h"
#include "window/columnextras.h"
#include "window/mainwindow.h"
#include "window/pageview.h"
#include "window/parallelview.h"
#include "window/textpane.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    return running_window()->state();
}

int text_index(const char* cszName) {
    for (int i = 0; i < app().m_pList->count(); ++i) {
        if (QString::fromLatin1(app().m_pList->data(static_cast<unsigned>(i))->name()) ==
            QLatin1String(cszName)) {
            return i;
        }
    }
    qFatal("no text %s", cszName);
    return -1;
}

const char* const kKjv = "King James Version";
const char* const kWeb = "World English Bible";
const char* const kRv = "Reina-Valera 1909";

void show_text(const char* cszName) {
    on_command(app().m_hMainWnd, IDM_FIRST_TEXT + static_cast<unsigned>(text_index(cszName)),
               nullptr, 0);
}

// The absolute verse of a book of the shown text by its name, chapter and verse (from 1).
ulong32 verse_of(const char* cszBook, int iChapter, int iVerse) {
    TNavigator oAt(*app().m_pNavigator);
    IQuirnTextData* pText = app().m_pText;
    for (ulong32 p = 0; p < pText->part_count(); ++p) {
        for (ulong32 b = 0; b < pText->book_count(p); ++b) {
            if (QString::fromLatin1(pText->book_name(p, b)) == QLatin1String(cszBook)) {
                oAt.set_part(static_cast<int>(p));
                oAt.set_book(static_cast<int>(b));
                oAt.set_chapter(iChapter - 1);
                oAt.set_vers(iVerse - 1);
                return oAt.absolute_vers();
            }
        }
    }
    qFatal("no book %s", cszBook);
    return 0;
}

void go(ulong32 dwVerse) {
    app().m_pNavigator->set_absolute_vers(dwVerse);
    show_page(app().m_hMainWnd, app().m_pNavigator);
}

QTextEdit* columns() {
    return app().m_hMainWnd->findChild<QTextEdit*>("ParallelPane");
}

TTextPane* text_pane() {
    return app().m_hMainWnd->findChild<TTextPane*>("TextEdit");
}

QTextTable* table() {
    QTextCursor c(columns()->document());
    c.movePosition(QTextCursor::NextBlock);
    return c.currentTable();
}

QString cell(int iRow, int iColumn) {
    QTextTableCell oCell = table()->cellAt(iRow, iColumn);
    QTextCursor c = oCell.firstCursorPosition();
    c.setPosition(oCell.lastPosition(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// The menu "Parallel", as it is built when it opens.
QMenu* parallel_menu() {
    QMenu* pMenu = app().m_hMainWnd->findChild<QMenu*>("menuParallel");
    emit pMenu->aboutToShow();
    return pMenu;
}

QAction* parallel_entry(const char* cszName) {
    return parallel_menu()->findChild<QAction*>(
        QStringLiteral("parallel%1").arg(text_index(cszName)));
}

// Runs the copy command and confirms its dialog as it is.
QString copy_shown_verse() {
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    QTimer oTimer;
    QObject::connect(&oTimer, &QTimer::timeout, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            pDialog->findChild<QPushButton*>("OK")->click();
        }
    });
    oTimer.start(10);
    on_command(app().m_hMainWnd, IDM_COPY, nullptr, 0);
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class TestParallel : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir m_config;
    int m_iBoxes = 0;

    void start() {
        TStartOptions options;
        options.textDir = QStringLiteral(QRN_OUT_DIR);
        options.settingsFile = m_config.filePath("quirn32.ini");
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app().m_hMainWnd));
    }
    // Starts on the texts "Eng" and "Deu" of these books (counted_source()), written to oTexts.
    using TBooks = std::vector<std::pair<std::string, std::vector<int>>>;
    void start_eng_and_deu(const QTemporaryDir& oTexts, const TBooks& aEng, const TBooks& aDeu) {
        write_file(oTexts.filePath("eng.qrn"), packed(counted_source("Eng", aEng)));
        write_file(oTexts.filePath("deu.qrn"), packed(counted_source("Deu", aDeu)));
        TStartOptions options;
        options.textDir = oTexts.path();
        QCOMPARE(start_up(options), 0);
    }
    void start_kjv_beside(std::vector<const char*> aOthers) {
        start();
        show_text(kKjv);
        for (const char* cszName : aOthers) {
            parallel_entry(cszName)->trigger();
        }
    }

  private slots:
    void initTestCase() {
        set_message_box_handler([this](QWidget*, const QString&, const QString&, TReportKind) {
            ++m_iBoxes;
            return TReportAnswer::Ok;
        });
    }
    void init() {
        clear_ended_message_loop();
        QFile::remove(m_config.filePath("quirn32.ini"));
        m_iBoxes = 0;
    }
    void cleanup() {
        shut_down();
        QCOMPARE(m_iBoxes, 0);
    }

    // The menu lists the other texts; two can be checked, a third waits, "Keine" ends it.
    void menu_chooses_up_to_two() {
        start();
        show_text(kKjv);
        QVERIFY(parallel_menu()->findChild<QAction*>("parallelNone")->isChecked());
        QVERIFY(parallel_menu()->findChild<QAction*>(
                    QStringLiteral("parallel%1").arg(text_index(kKjv))) == nullptr);
        QVERIFY(columns() == nullptr);

        parallel_entry(kWeb)->trigger();
        QVERIFY(columns()->isVisible());
        QVERIFY(!text_pane()->isVisible());
        QVERIFY(!parallel_menu()->findChild<QAction*>("parallelNone")->isChecked());
        QVERIFY(parallel_entry(kWeb)->isChecked());
        parallel_entry(kRv)->trigger();
        QCOMPARE(app().m_aParallelTexts, (std::vector<int>{text_index(kWeb), text_index(kRv)}));
        QCOMPARE(table()->columns(), 3);
        QCOMPARE(cell(0, 0), QString(kKjv));
        QCOMPARE(cell(0, 1), QString(kWeb));
        QCOMPARE(cell(0, 2), QString(kRv));

        // Unchecking one leaves the other.
        parallel_entry(kWeb)->trigger();
        QCOMPARE(app().m_aParallelTexts, std::vector<int>{text_index(kRv)});
        QCOMPARE(table()->columns(), 2);

        parallel_menu()->findChild<QAction*>("parallelNone")->trigger();
        QVERIFY(app().m_aParallelTexts.empty());
        QVERIFY(!columns()->isVisible());
        QVERIFY(text_pane()->isVisible());
        QCOMPARE(text_pane()->document()->firstBlock().text(), QString("Genesis 1,1"));
    }

    // Verses of unequal length: each row's cells start on one line, below the longest cell
    // of the row before; every row is one verse of each text with the shown one's reference.
    void rows_start_together() {
        start_kjv_beside({kWeb, kRv});
        go(verse_of("John", 3, 16));
        QTextEdit* pPane = columns();
        QTextTable* pTable = table();
        QVERIFY(pTable->rows() >= 5);  // heading and at least two verses
        QCOMPARE(cell(1, 0), QString("John 3,16"));
        QVERIFY(cell(2, 0).startsWith("For God so loved the world"));
        QVERIFY(cell(2, 1).startsWith("For God so loved the world, that he gave his only born"));
        QVERIFY(cell(2, 2).startsWith("Porque de tal manera"));
        QCOMPARE(cell(3, 0), QString("John 3,17"));
        int iBottom = 0;
        bool blUnequal = false;
        for (int r = 2; r < pTable->rows(); r += 2) {
            const int iTop = pPane->cursorRect(pTable->cellAt(r, 0).firstCursorPosition()).top();
            // Below the heading, and below the reference line under the row before.
            QVERIFY2(iTop > iBottom, qPrintable(QString("row %1").arg(r)));
            for (int t = 0; t < 3; ++t) {
                const QTextTableCell oCell = pTable->cellAt(r, t);
                QCOMPARE(pPane->cursorRect(oCell.firstCursorPosition()).top(), iTop);
                iBottom = std::max(iBottom, pPane->cursorRect(oCell.lastCursorPosition()).bottom());
                blUnequal = blUnequal || cell(r, t).size() != cell(r, 0).size();
            }
        }
        QVERIFY(blUnequal);
        // Reading order is row by row.
        const QString strText = pPane->toPlainText();
        QVERIFY(strText.indexOf("Porque de tal manera") < strText.indexOf("John 3,17"));
        QVERIFY(pPane->accessibleDescription().contains(kRv));
    }

    // What a text holds beside its verses shows in its column as on the page, whichever
    // column it stands in: a heading on a line of its own in bold, markers with their tool
    // tips and menu, Strong's numbers, the words of Jesus in red. The rows stay aligned: a
    // row is as high as its tallest cell. A text without extras shows none.
    void extras_in_every_column() {
        start_kjv_beside({kWeb});
        QTextEdit* pPane = columns();
        TColumnExtras* pExtras = TColumnExtras::of(pPane);
        const QString strTitle = "A Psalm of David, when he fled from Absalom his son.";
        const auto bold_at = [](int iRow, int iColumn) {
            QTextCursor c = table()->cellAt(iRow, iColumn).firstCursorPosition();
            c.movePosition(QTextCursor::NextCharacter);
            return c.charFormat().fontWeight() == QFont::Bold;
        };
        const auto position_in = [](int iRow, int iColumn, const QString& strText) {
            const QTextTableCell oCell = table()->cellAt(iRow, iColumn);
            return oCell.firstPosition() + static_cast<int>(cell(iRow, iColumn).indexOf(strText));
        };
        for (const bool blKjvShown : {true, false}) {
            const int k = blKjvShown ? 0 : 1;  // the KJV's column
            go(verse_of("Psalms", 3, 1));
            QVERIFY2(cell(2, k).startsWith(strTitle + QChar::ParagraphSeparator + "LORD, how"),
                     qPrintable(cell(2, k)));
            QVERIFY(bold_at(2, k));
            QVERIFY(!bold_at(2, 1 - k));
            QVERIFY(!cell(2, 1 - k).contains(QChar::ParagraphSeparator));
            // The next row starts below the taller cell, in both columns at once.
            const int iBelow =
                std::max(pPane->cursorRect(table()->cellAt(2, 0).lastCursorPosition()).bottom(),
                         pPane->cursorRect(table()->cellAt(2, 1).lastCursorPosition()).bottom());
            const int iNext = pPane->cursorRect(table()->cellAt(4, k).firstCursorPosition()).top();
            QVERIFY(iNext > iBelow);
            QCOMPARE(pPane->cursorRect(table()->cellAt(4, 1 - k).firstCursorPosition()).top(),
                     iNext);
            QVERIFY(pExtras->tip_at(position_in(2, k, "LORD, how") + 1).startsWith("H3068"));
            QVERIFY(!pExtras->extras().aNotes.empty());
            const int iMarker = pExtras->extras().aNotes.front().iAt;
            QVERIFY(pExtras->tip_at(iMarker).startsWith("Fu\u00dfnote: "));
            QMenu oMenu;
            pExtras->add_actions(&oMenu, iMarker);
            const QList<QAction*> aActions = oMenu.actions();
            QVERIFY(std::any_of(aActions.begin(), aActions.end(), [](QAction* p) {
                return p->text() == QString::fromUtf8("Fu\u00dfnote kopieren");
            }));
            go(verse_of("Matthew", 5, 3));
            // The columns' menu offers "Worte Jesu rot" but not "Absätze" (rows stay verses).
            QContextMenuEvent oMenuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                         pPane->viewport()->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(pPane->viewport(), &oMenuEvent);
            auto* pColumnsMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(pColumnsMenu != nullptr);
            QVERIFY(pColumnsMenu->findChild<QAction*>("redLetters") != nullptr);
            QVERIFY(pColumnsMenu->findChild<QAction*>("paragraphs") == nullptr);
            pColumnsMenu->close();
            QTextCursor c(pPane->document());
            c.setPosition(position_in(2, k, "Blessed are the poor") + 1);
            QVERIFY(c.charFormat().foreground().color().red() > 150);
            if (blKjvShown) {
                show_text(kWeb);
                parallel_entry(kKjv)->trigger();
            }
        }
        // Neither of these holds any.
        parallel_entry(kKjv)->trigger();
        parallel_entry(kRv)->trigger();
        QVERIFY(pExtras->extras().empty());
    }

    // Scroll bar, keys, wheel, go-to and the book list move every column; the shown text
    // keeps the selectors and the scroll bar.
    void columns_move_together() {
        start_kjv_beside({kWeb});
        const ulong32 dwJohn = verse_of("John", 3, 16);
        app().m_hMainWnd->jump_to(dwJohn);
        QCOMPARE(cell(1, 0), QString("John 3,16"));
        QTest::keyClick(columns(), Qt::Key_Down);
        QCOMPARE(cell(1, 0), QString("John 3,17"));
        QVERIFY(cell(2, 1).startsWith("For God didn’t send his Son into the world"));
        QTest::keyClick(columns(), Qt::Key_PageUp);
        QCOMPARE(cell(1, 0), QString("John 3,16"));
        QCOMPARE(app().m_hScrollBar->value(), static_cast<int>(dwJohn));
        on_command(app().m_hMainWnd, IDM_BACK, nullptr, 0);
        QCOMPARE(cell(1, 0), QString("Genesis 1,1"));
        QVERIFY(cell(2, 1).startsWith("In the beginning, God created"));
        on_command(app().m_hMainWnd, IDM_FORWARD, nullptr, 0);
        QCOMPARE(cell(1, 0), QString("John 3,16"));
        on_vscroll(app().m_hMainWnd, app().m_hScrollBar, SB_THUMBPOSITION, 0);
        QCOMPARE(cell(1, 0), QString("Genesis 1,1"));
        app().m_hBookList->setCurrentRow(1);
        QCOMPARE(cell(1, 0), QString("Exodus 1,1"));
        QVERIFY(cell(2, 1).startsWith("Now these are the names of the sons of Israel"));
    }

    // A book the shown text has and a parallel one lacks gives empty cells there; shown
    // the other way round, the rows follow the shown text, and the verses it lacks are skipped.
    void book_one_text_lacks() {
        start();
        show_text(kWeb);
        parallel_entry(kKjv)->trigger();
        go(verse_of("Tobit", 1, 1));
        QCOMPARE(cell(0, 1), QString(kKjv));
        QCOMPARE(cell(1, 0), QString("Tobit 1,1"));
        QVERIFY(cell(2, 0).startsWith("The book of the words of Tobit"));
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(4, 1), QString());
    }

    // Joel in the English numbering beside Joel in the German one: each verse meets its
    // own, which shows its own reference.
    void numberings_meet() {
        QTemporaryDir oTexts;
        start_eng_and_deu(oTexts, {{"Joel", {20, 32, 21}}}, {{"Joel", {20, 27, 5, 21}}});
        show_text("Eng");
        parallel_entry("Deu")->trigger();
        go(verse_of("Joel", 2, 28));
        QCOMPARE(cell(1, 0), QString("Joel 2,28"));
        QCOMPARE(cell(2, 0), QString("Eng 2:28"));
        QCOMPARE(cell(2, 1), QString("[Joel 3,1] Deu 3:1"));
        go(verse_of("Joel", 2, 27));
        QCOMPARE(cell(2, 1), QString("Deu 2:27"));
        go(verse_of("Joel", 3, 21));
        QCOMPARE(cell(2, 1), QString("[Joel 4,21] Deu 4:21"));
    }

    // Where a German verse holds two English ones (Psalm 13:5-6 is German 13:6), the row of
    // the German verse holds both, and with the English text first one row holds both beside
    // the German verse, once; a German Psalm title is a row of its own.
    void numberings_join_and_lack() {
        QTemporaryDir oTexts;
        start_eng_and_deu(oTexts, {{"Psalms", {6, 12, 8, 8, 12, 10, 17, 9, 20, 18, 7, 8, 6, 7}}},
                          {{"Psalms", {6, 12, 9, 9, 13, 11, 18, 10, 21, 18, 7, 9, 6, 7}}});
        show_text("Deu");
        parallel_entry("Eng")->trigger();
        go(verse_of("Psalms", 13, 6));
        QCOMPARE(cell(1, 0), QString("Psalms 13,6"));
        QCOMPARE(cell(2, 1), QString("[Psalms 13,5] Eng 13:5 [Psalms 13,6] Eng 13:6"));
        QCOMPARE(cell(3, 0), QString("Psalms 14,1"));

        show_text("Eng");
        set_parallel_texts(app().m_hMainWnd, {text_index("Deu")});
        go(verse_of("Psalms", 13, 5));
        QCOMPARE(cell(0, 1), QString("Deu"));
        QCOMPARE(cell(1, 0), QString("Psalms 13,5-6"));
        QCOMPARE(cell(2, 0), QString("[Psalms 13,5] Eng 13:5 [Psalms 13,6] Eng 13:6"));
        QCOMPARE(cell(2, 1), QString("[Psalms 13,6] Deu 13:6"));
        QCOMPARE(cell(3, 0), QString("Psalms 14,1"));
        // The copy holds the shown verse beside the German verse that holds it.
        QCOMPARE(copy_shown_verse(),
                 QString("Psalms 13,5\nEng: Eng 13:5\nDeu: [Psalms 13,6] Deu 13:6\n"));

        go(verse_of("Psalms", 3, 1));
        QCOMPARE(cell(1, 0), QString("Psalms 3,1 (Deu)"));
        QCOMPARE(cell(2, 0), QString());
        QCOMPARE(cell(2, 1), QString("Deu 3:1"));
        QCOMPARE(cell(3, 0), QString("Psalms 3,1"));
        QCOMPARE(cell(4, 1), QString("[Psalms 3,2] Deu 3:2"));
        go(verse_of("Psalms", 2, 12));
        QCOMPARE(cell(3, 0), QString("Psalms 3,1 (Deu)"));
        QCOMPARE(m_iBoxes, 0);
    }

    // At the largest type three columns still show their names, on two lines at most, cut
    // short rather than broken inside a word, and the verses below them.
    void largest_type_leaves_room_for_the_verses() {
        start_kjv_beside({kWeb, kRv});
        TMainWindow* w = app().m_hMainWnd;
        w->set_text_point_size(48);
        QCOMPARE(w->text_point_size(), 48);
        go(verse_of("John", 3, 16));
        QTextEdit* pPane = columns();
        for (int t = 0; t < 3; ++t) {
            const QTextBlock oName = table()->cellAt(0, t).firstCursorPosition().block();
            const QTextLayout* pLayout = oName.layout();
            QVERIFY(pLayout->lineCount() <= 2);
            const QString strName = oName.text();
            for (int i = 0; i + 1 < pLayout->lineCount(); ++i) {
                const QTextLine oLine = pLayout->lineAt(i);
                QCOMPARE(strName[oLine.textStart() + oLine.textLength() - 1], QChar(' '));
            }
            const QString strWhole = QString(t == 0 ? kKjv : t == 1 ? kWeb : kRv);
            QVERIFY2(strName == strWhole || (strName.endsWith(QChar(0x2026)) &&
                                             strWhole.startsWith(strName.chopped(1))),
                     qPrintable(strName));
        }
        QCOMPARE(cell(1, 0), QString("John 3,16"));
        const QRect oVerse = pPane->cursorRect(table()->cellAt(2, 0).firstCursorPosition());
        QVERIFY(oVerse.bottom() < pPane->viewport()->height());
        QVERIFY(cell(2, 0).startsWith("For God so loved"));
    }

    // Ctrl+Plus sizes every column; the columns keep the pane's place.
    void type_size_of_every_column() {
        start_kjv_beside({kWeb, kRv});
        TMainWindow* w = app().m_hMainWnd;
        const int iPoints = w->text_point_size();
        QTest::keyClick(columns(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->text_point_size(), iPoints + 1);
        QCOMPARE(QFontInfo(columns()->font()).pointSize(), iPoints + 1);
        QCOMPARE(columns()->geometry(), text_pane()->geometry());
    }

    // One text copies its words as always; in the parallel view, every text's verse, each
    // line led by the text's name.
    void copy_in_both_modes() {
        start();
        show_text(kKjv);
        go(verse_of("John", 3, 16));
        const QString strSingle = copy_shown_verse();
        QVERIFY(strSingle.startsWith("For God so loved the world"));
        QVERIFY(!strSingle.contains('\n'));

        parallel_entry(kWeb)->trigger();
        parallel_entry(kRv)->trigger();
        QCOMPARE(copy_shown_verse(), "John 3,16\n" + QString(kKjv) + ": " + strSingle + "\n" +
                                         kWeb +
                                         ": For God so loved the world, that he gave his only "
                                         "born Son, that whoever believes in him should not "
                                         "perish, but have eternal life.\n" +
                                         kRv +
                                         ": Porque de tal manera amó Dios al mundo, que ha "
                                         "dado á su Hijo unigénito, para que todo aquel "
                                         "que en él cree, no se pierda, mas tenga vida "
                                         "eterna.\n");

        // A verse one text lacks: its name alone. The text shown now leaves the parallel
        // ones and heads the columns.
        show_text(kWeb);
        go(verse_of("Tobit", 1, 1));
        const QString strTobit = copy_shown_verse();
        QVERIFY(strTobit.startsWith("Tobit 1,1\nWorld English Bible: The book of the words"));
        QVERIFY(strTobit.endsWith("\nReina-Valera 1909:\n"));
        QCOMPARE(strTobit.count('\n'), 3);
    }

    // A new list of texts (one added or removed) keeps the texts beside the shown one.
    void new_list_keeps_the_columns() {
        start_kjv_beside({kRv, kWeb});
        const TQuirnList* pOld = app().m_pList;
        QVERIFY(reload_texts(app().m_hMainWnd, std::string()));
        QVERIFY(app().m_pList != pOld);
        QCOMPARE(app().m_aParallelTexts, (std::vector<int>{text_index(kRv), text_index(kWeb)}));
        go(verse_of("John", 3, 16));
        QCOMPARE(cell(0, 2), QString(kWeb));
        QVERIFY(cell(2, 1).startsWith("Porque de tal manera"));
    }

    // The parallel texts come back at the next start; one that has gone is skipped.
    void choice_survives_a_restart() {
        start_kjv_beside({kRv, kWeb});
        app().m_hMainWnd->close();
        shut_down();
        clear_ended_message_loop();
        start();
        QCOMPARE(app().m_aParallelTexts, (std::vector<int>{text_index(kRv), text_index(kWeb)}));
        QVERIFY(columns()->isVisible());
        QCOMPARE(cell(0, 1), QString(kRv));
        app().m_hMainWnd->close();
        shut_down();
        clear_ended_message_loop();

        {
            QSettings oFile(m_config.filePath("quirn32.ini"), QSettings::IniFormat);
            oFile.setValue("parallel/1", "Gone Version");
        }
        start();
        QCOMPARE(app().m_aParallelTexts, std::vector<int>{text_index(kWeb)});
        app().m_hMainWnd->close();
        shut_down();
        clear_ended_message_loop();

        // "Keine" is kept too.
        start();
        parallel_menu()->findChild<QAction*>("parallelNone")->trigger();
        app().m_hMainWnd->close();
        shut_down();
        clear_ended_message_loop();
        start();
        QVERIFY(app().m_aParallelTexts.empty());
        QVERIFY(columns() == nullptr);
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestParallel>(argc, argv);
}

#include "parallel_test.moc"
