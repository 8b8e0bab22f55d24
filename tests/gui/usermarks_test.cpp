// The user's marks in the reader, offscreen over the bundled texts: the verse actions of the
// pane's context menu change the store and the page and nothing else on it; a mark made in
// one text shows on the same verse of another; a database that does not open gives one box
// and an empty store; a refused change gives a box and leaves the page as it was.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

#include "look/colours.h"
#include "marks/exchange.h"
#include "marks/store.h"
#include "navigat.h"
#include "state/appstate.h"
#include "state/readermarks.h"
#include "startup.h"
#include "usermarks/markswindow.h"
#include "usermarks/pagemarks.h"
#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "window/textpane.h"
#include "gui/guimain.h"

namespace {

using qrn::marks::Colour;
using qrn::marks::VerseKey;

TTextPane* pane() {
    return g_App.m_hMainWnd->findChild<TTextPane*>("TextEdit");
}

// Triggers the action named `name` of the context menu on the page's verse `index`.
void choose(int index, const QString& name) {
    TPageMarks* marks = TPageMarks::of(pane());
    const TPageVerse* v = marks->verse_at(0);
    for (int i = 0; i < index && v != nullptr; ++i) {
        v = marks->verse_at(v->iEnd + 2);
    }
    QVERIFY(v != nullptr);
    std::unique_ptr<QMenu> menu(pane()->context_menu_at(v->iStart + 1, QPoint()));
    auto* action = menu->findChild<QAction*>(name);
    QVERIFY2(action != nullptr, qPrintable(name));
    action->trigger();
}

// The verse key of the page's verse `index`.
VerseKey key_of(int index) {
    TPageMarks* marks = TPageMarks::of(pane());
    int at = 0;
    const TPageVerse* v = marks->verse_at(at);
    for (int i = 0; i < index && v != nullptr; ++i) {
        v = marks->verse_at(v->iEnd + 2);
    }
    VerseKey key;
    if (v == nullptr || !marks->key_of(*v, key)) {
        qFatal("no verse %d on the page", index);
    }
    return key;
}

// The colour the pane shows at the right end of the first line of the page's verse `index`.
QColor shown_behind(int index) {
    TPageMarks* marks = TPageMarks::of(pane());
    const TPageVerse* v = marks->verse_at(0);
    for (int i = 0; i < index && v != nullptr; ++i) {
        v = marks->verse_at(v->iEnd + 2);
    }
    const QRect r = v != nullptr ? marks->verse_rect(*v) : QRect();
    if (r.isNull()) {
        qFatal("verse %d is not in the pane", index);
    }
    return pane()->viewport()->grab().toImage().pixelColor(r.right() - 2, r.top() + 2);
}

QColor unmarked() {
    return pane()->palette().color(QPalette::Base);
}

qrn::marks::VerseMarks stored(const VerseKey& key) {
    std::vector<qrn::marks::VerseMarks> found;
    qrn::marks::MarksStore* store = reader_marks(false);
    if (store != nullptr) {
        store->marks_in_range(key, key, found);
    }
    return found.empty() ? qrn::marks::VerseMarks{} : found.front();
}

// The visible signs beside the references: "Lesezeichen" or "Notiz" with what they say.
QStringList signs() {
    QStringList out;
    for (QWidget* w : pane()->viewport()->findChildren<QWidget*>()) {
        if (w->isVisible() && !w->accessibleName().isEmpty()) {
            out << w->accessibleName() + ":" + w->accessibleDescription();
        }
    }
    out.sort();
    return out;
}

// Answers the next note dialog with `text`.
void answer_note(const QString& text) {
    QTimer::singleShot(0, qApp, [text] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            qFatal("no note dialog");
        }
        dialog->setTextValue(text);
        dialog->accept();
    });
}

}  // namespace

class TestMarks : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_data;
    QStringList m_boxes;

    QString db_path() const { return m_data->path() + "/quirn/marks.db"; }

    void start() {
        TStartOptions options;
        options.textDir = QRN_OUT_DIR;
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(g_App.m_hMainWnd));
    }

  private slots:
    void initTestCase() {
        set_message_box_handler([this](QWidget*, const QString& text, const QString&, unsigned) {
            m_boxes << text;
            return 1;
        });
    }
    void init() {
        clear_ended_message_loop();
        m_data = std::make_unique<QTemporaryDir>();
        setenv("XDG_DATA_HOME", m_data->path().toLocal8Bit().constData(), 1);
        m_boxes.clear();
    }
    void cleanup() { shut_down(); }

    // Without a mark there is no database; the first mark makes it. Each action changes its
    // mark and leaves the page's text and selection as they were; the marks show in the WEB.
    void verse_actions_mark_the_verse_in_every_text() {
        start();
        QVERIFY(!QFile::exists(db_path()));
        QVERIFY(signs().isEmpty());
        g_App.m_hMainWnd->jump_to(26136);  // somewhere in the gospels
        const QString page = pane()->toPlainText();
        pane()->set_sel(3, 7);
        const VerseKey key = key_of(1);

        choose(1, "Bookmark");
        QVERIFY(QFile::exists(db_path()));
        QVERIFY(stored(key).bookmark);
        QCOMPARE(signs(), QStringList({"Lesezeichen:"}));

        choose(1, "Colour2");
        QCOMPARE(stored(key).highlight, Colour::Green);
        QCOMPARE(shown_behind(1), highlight_background(2, false));
        QCOMPARE(shown_behind(0), unmarked());

        answer_note("Gnade und Frieden");
        choose(1, "Note");
        QCOMPARE(stored(key).note, std::string("Gnade und Frieden"));
        QCOMPARE(signs(), QStringList({"Lesezeichen:", "Notiz:Gnade und Frieden"}));

        QCOMPARE(pane()->toPlainText(), page);
        int s = 0, e = 0;
        pane()->get_sel(s, e);
        QCOMPARE(s, 3);
        QCOMPARE(e, 7);

        choose(1, "CopyVerse");
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.endsWith(", King James Version)"), qPrintable(copied));

        // The same verse in the WEB shows the same marks.
        g_App.m_hMainWnd->text_action(2)->trigger();  // kjv, rv1909, web
        QVERIFY(QString(g_App.m_pText->name()).contains("World English"));
        ulong32 verse = 0;
        QVERIFY(find_verse(g_App.m_pText, key, verse));
        g_App.m_hMainWnd->jump_to(verse);
        QCOMPARE(key_of(0), key);
        QCOMPARE(signs(), QStringList({"Lesezeichen:", "Notiz:Gnade und Frieden"}));
        QCOMPARE(shown_behind(0), highlight_background(2, false));

        // Removed there, gone from the store; the highlight and the note stay.
        choose(0, "Bookmark");
        QVERIFY(!stored(key).bookmark);
        choose(0, "Colour0");
        QCOMPARE(shown_behind(0), unmarked());
        QCOMPARE(signs(), QStringList({"Notiz:Gnade und Frieden"}));
        QVERIFY(m_boxes.isEmpty());
    }

    // A mark made on the single page of the KJV shows in every column beside it: the colour
    // behind the whole row, the note's sign beside the row's reference. A mark set from a
    // column's menu acts on that column's verse and shows at once, and on the single page.
    void marks_show_in_every_column() {
        start();
        g_App.m_hMainWnd->jump_to(26136);
        const VerseKey other = key_of(2);
        choose(1, "Colour3");
        answer_note("Im Anfang");
        choose(1, "Note");

        set_parallel_texts(g_App.m_hMainWnd, {2, 1});  // the WEB and the Reina-Valera
        auto* columns = g_App.m_hMainWnd->findChild<QTextEdit*>("ParallelPane");
        QVERIFY(columns != nullptr && columns->isVisible());
        QTextCursor at(columns->document());
        at.movePosition(QTextCursor::NextBlock);
        QTextTable* table = at.currentTable();
        QVERIFY(table != nullptr && table->rows() >= 7);  // heading, three verses
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(),
                 QString("World English Bible"));
        // Rows 1 and 2 are the first verse (reference, texts), 3 and 4 the marked one.
        const QImage shot = columns->viewport()->grab().toImage();
        const auto behind_web = [&](int row) {
            const QRect r = columns->cursorRect(table->cellAt(row, 1).firstCursorPosition());
            return shot.pixelColor(r.left() + 5, r.top() - 1);  // the cell's top padding
        };
        const auto reference = [&](int row) {
            return columns->cursorRect(table->cellAt(row, 0).firstCursorPosition());
        };
        const QRect web = columns->cursorRect(table->cellAt(4, 1).firstCursorPosition());
        QCOMPARE(behind_web(4), highlight_background(3, false));
        QCOMPARE(shot.pixelColor(web.left() + 20, reference(3).center().y()),
                 highlight_background(3, false));
        QCOMPARE(behind_web(2), columns->palette().color(QPalette::Base));
        QWidget* sign = nullptr;
        for (QWidget* w : columns->viewport()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->accessibleName() == "Notiz") {
                QVERIFY(sign == nullptr);
                sign = w;
            }
        }
        QVERIFY(sign != nullptr);
        QCOMPARE(sign->toolTip(), QString("Im Anfang"));
        QCOMPARE(sign->accessibleDescription(), QString("Im Anfang"));
        QVERIFY(reference(3).contains(
            QPoint(reference(3).center().x(), sign->geometry().center().y())));

        // The next verse's menu, opened on its WEB text.
        const QPoint point =
            columns->cursorRect(table->cellAt(6, 1).firstCursorPosition()).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                columns->viewport()->mapToGlobal(point));
        QApplication::sendEvent(columns->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        menu->findChild<QAction*>("Bookmark")->trigger();
        menu->findChild<QAction*>("CopyVerse")->trigger();
        menu->close();
        QVERIFY(stored(other).bookmark);
        QVERIFY2(QApplication::clipboard()->text().endsWith(", World English Bible)"),
                 qPrintable(QApplication::clipboard()->text()));
        QStringList shown;
        for (QWidget* w : columns->viewport()->findChildren<QWidget*>()) {
            if (w->isVisible() && !w->accessibleName().isEmpty()) {
                shown << w->accessibleName();
            }
        }
        shown.sort();
        QCOMPARE(shown, QStringList({"Lesezeichen", "Notiz"}));

        // The context-menu key with the caret on the marked verse's text offers its menu.
        columns->setTextCursor(table->cellAt(4, 2).firstCursorPosition());
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1));
        QApplication::sendEvent(columns->viewport(), &key);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QVERIFY(menu->findChild<QAction*>("Colour3")->isChecked());
        menu->close();

        set_parallel_texts(g_App.m_hMainWnd, {});
        QCOMPARE(key_of(2), other);
        QCOMPARE(signs(), QStringList({"Lesezeichen:", "Notiz:Im Anfang"}));
        QCOMPARE(shown_behind(1), highlight_background(3, false));
        QVERIFY(m_boxes.isEmpty());
    }

    // Another program's change shows at the next page change.
    void a_change_made_elsewhere_shows_at_the_next_page() {
        start();
        const VerseKey key = key_of(0);
        {
            auto opened = qrn::marks::MarksStore::open(db_path().toStdString(),
                                                       qrn::marks::MarksStore::OnDamage::Refuse);
            QVERIFY(opened.store);
            QVERIFY(opened.store->set_bookmark(key));
        }
        g_App.m_hMainWnd->jump_to(g_App.m_pNavigator->absolute_vers());
        QCOMPARE(signs(), QStringList({"Lesezeichen:"}));
    }

    // A file that is no database: one box naming it and where it went, then an empty store
    // that takes marks.
    void a_damaged_database_gives_one_box_and_an_empty_store() {
        QDir().mkpath(m_data->path() + "/quirn");
        QFile f(db_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        start();
        choose(0, "Bookmark");
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(db_path()), qPrintable(m_boxes[0]));
        QVERIFY(stored(key_of(0)).bookmark);
        g_App.m_hMainWnd->jump_to(5);
        QCOMPARE(m_boxes.size(), 1);
    }

    // A change the store refuses (a full disk) gives a box, and the page keeps its marks.
    void a_refused_change_gives_a_box_and_the_old_page() {
        start();
        choose(0, "Bookmark");
        reader_marks(false)->limit_size(1);
        answer_note(QString(200000, 'a'));
        choose(0, "Note");
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(stored(key_of(0)).note.empty());
        QCOMPARE(signs(), QStringList({"Lesezeichen:"}));
    }

    // The window lists bookmarks and notes, filters by label and by the notes' words, jumps
    // on Return, deletes and undoes; what it exports it imports again unchanged.
    void the_marks_window_lists_jumps_deletes_and_exchanges() {
        start();
        const VerseKey john{"JHN", 3, 16};
        const VerseKey genesis{"GEN", 1, 1};
        const VerseKey psalm{"PSA", 23, 1};
        {
            qrn::marks::MarksStore* store = reader_marks(true);
            QVERIFY(store->set_labels(john, {"Trost"}));
            QVERIFY(store->set_bookmark(genesis));
            QVERIFY(store->set_note(psalm, "Der gute Hirte"));
            QVERIFY(store->set_highlight(genesis, Colour::Blue));
        }
        g_App.m_hMainWnd->command_action(IDM_MARKS)->trigger();
        TMarksWindow* w = g_App.m_hMainWnd->marks_window();
        QVERIFY(w != nullptr && w->isVisible());
        auto rows = [w] {
            QStringList out;
            for (int r = 0; r < w->list()->count(); ++r) {
                out << w->list()->item(r)->text().section(':', 0, 0);
            }
            return out;
        };
        QCOMPARE(rows(), QStringList({"Genesis 1,1", "Psalms 23,1", "John 3,16 [Trost]"}));
        auto* filter = w->findChild<QComboBox*>("LabelFilter");
        filter->setCurrentIndex(filter->findText("Trost"));
        w->refresh();
        QCOMPARE(rows(), QStringList({"John 3,16 [Trost]"}));
        filter->setCurrentIndex(1);  // unlabelled
        w->refresh();
        QCOMPARE(rows(), QStringList({"Genesis 1,1"}));
        filter->setCurrentIndex(0);
        w->findChild<QLineEdit*>("NoteSearch")->setText("hirte");
        QCOMPARE(rows(), QStringList({"Psalms 23,1"}));

        QTest::keyClick(w->list(), Qt::Key_Return);
        QCOMPARE(key_of(0), psalm);
        QVERIFY(g_App.m_aHistories[static_cast<std::size_t>(g_App.m_iCurrent)].can_back());

        const QString exported = m_data->path() + "/out.json";
        QVERIFY(w->export_to(exported));
        w->findChild<QLineEdit*>("NoteSearch")->clear();
        w->list()->selectAll();
        w->findChild<QPushButton*>("DeleteMarks")->click();
        QCOMPARE(w->list()->count(), 0);
        QCOMPARE(signs(), QStringList());
        w->findChild<QPushButton*>("Undo")->click();
        QCOMPARE(w->list()->count(), 3);
        QCOMPARE(signs(), QStringList({"Notiz:Der gute Hirte"}));

        qrn::marks::MarksSet before;
        QVERIFY(reader_marks(false)->read_all(before));
        w->list()->selectAll();
        w->findChild<QPushButton*>("DeleteMarks")->click();
        QVERIFY(w->import_from(exported));
        qrn::marks::MarksSet after;
        QVERIFY(reader_marks(false)->read_all(after));
        QCOMPARE(qrn::marks::write_json(after), qrn::marks::write_json(before));
        QVERIFY(m_boxes.isEmpty());
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestMarks>(argc, argv);
}

#include "usermarks_test.moc"
