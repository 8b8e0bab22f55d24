// The user's marks in the reader, offscreen over the bundled texts: the verse actions of the
// pane's context menu change the store and the page and nothing else on it; a mark made in
// one text shows on the same verse of another; a database that does not open gives one box
// and an empty store; a refused change gives a box and leaves the page as it was.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextTable>
#include <QTextEdit>
#include <QTextBlock>
#include <QDialogButtonBox>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QAccessible>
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
#include "gui/fixtures.h"
#include "gui/guimain.h"

namespace {

// The state of the window start_up() made (it owns the session).
TAppState& app() {
    return running_window()->state();
}

using qrn::marks::Colour;
using qrn::marks::VerseKey;

TTextPane* pane() {
    return app().m_hMainWnd->findChild<TTextPane*>("TextEdit");
}

// The action named `name` of the context menu on the page's verse `index`, in `menu`.
QAction* menu_action(int index, const QString& name, std::unique_ptr<QMenu>& menu) {
    TPageMarks* marks = TPageMarks::of(pane());
    const TPageVerse* v = marks->verse_at(0);
    for (int i = 0; i < index && v != nullptr; ++i) {
        v = marks->verse_at(v->iEnd + 2);
    }
    if (v == nullptr) {
        qFatal("no verse %d on the page", index);
    }
    menu.reset(pane()->context_menu_at(v->iStart + 1, QPoint()));
    auto* action = menu->findChild<QAction*>(name);
    if (action == nullptr) {
        qFatal("no action %s", qPrintable(name));
    }
    return action;
}

// Triggers the action named `name` of the context menu on the page's verse `index`.
void choose(int index, const QString& name) {
    std::unique_ptr<QMenu> menu;
    menu_action(index, name, menu)->trigger();
}

// Shows the text of the list named `name`.
void show_text(const char* name) {
    for (int i = 0; i < app().m_pList->count(); ++i) {
        if (QString(app().m_pList->data(static_cast<unsigned>(i))->name()) == name) {
            app().m_hMainWnd->text_action(i)->trigger();
            return;
        }
    }
    qFatal("no text %s", name);
}

// The absolute verse of the shown text at its book dwBook (counted from 0), chapter and
// verse (counted from 1), as the text numbers them.
ulong32 verse_at(ulong32 dwBook, int chapter, int verse) {
    TNavigator at(*app().m_pNavigator);
    if (!at.set_absolute_book(dwBook) || !at.set_chapter(chapter - 1) || !at.set_vers(verse - 1)) {
        qFatal("no verse %d:%d", chapter, verse);
    }
    return at.absolute_vers();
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

// The signs beside the references shown now, as a screen reader finds them among the
// children of the pane's viewport: "Lesezeichen" or "Notiz" with what they say.
// (Another viewport that shows marks when given: the parallel view's.)
std::vector<QAccessibleInterface*> sign_interfaces(QWidget* shown = nullptr) {
    std::vector<QAccessibleInterface*> out;
    QAccessibleInterface* viewport =
        QAccessible::queryAccessibleInterface(shown != nullptr ? shown : pane()->viewport());
    for (int i = 0; i < viewport->childCount(); ++i) {
        QAccessibleInterface* child = viewport->child(i);
        if (child != nullptr && child->isValid() && child->role() == QAccessible::Graphic) {
            out.push_back(child);
        }
    }
    return out;
}

QStringList signs(QWidget* shown = nullptr) {
    QStringList out;
    for (QAccessibleInterface* sign : sign_interfaces(shown)) {
        out << sign->text(QAccessible::Name) + ":" + sign->text(QAccessible::Description);
    }
    out.sort();
    return out;
}

// Where the sign named `name` stands in the pane's viewport.
QRect sign_rect(const QString& name, QWidget* shown = nullptr) {
    QWidget* viewport = shown != nullptr ? shown : pane()->viewport();
    for (QAccessibleInterface* sign : sign_interfaces(viewport)) {
        if (sign->text(QAccessible::Name) == name) {
            const QRect r = sign->rect();
            return QRect(viewport->mapFromGlobal(r.topLeft()), r.size());
        }
    }
    qFatal("no sign %s", qPrintable(name));
    return {};
}

// The tool tip the pane shows over the sign named `name`.
QString tool_tip_of(const QString& name, QWidget* shown = nullptr) {
    QWidget* viewport = shown != nullptr ? shown : pane()->viewport();
    const QPoint at = sign_rect(name, viewport).center();
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return QToolTip::text();
}

// Whether the pane shows colour somewhere in r of its viewport.
bool painted_in(const QRect& r, const QColor& colour) {
    const QImage image = pane()->viewport()->grab().toImage();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Answers the next input dialog (a note, a label's new name) with `text`.
void answer_input(const QString& text) {
    QTimer::singleShot(0, qApp, [text] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            qFatal("no input dialog");
        }
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Answers the labels dialog once it is up: checks the labels named in check, types new into
// its field, then OK (or Cancel when cancel is set).
void answer_labels(const QStringList& check, const QString& typed, bool cancel = false) {
    QTimer::singleShot(0, qApp, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || dialog->objectName() != "LabelsDialog") {
            qFatal("no labels dialog");
        }
        auto* list = dialog->findChild<QListWidget*>("LabelList");
        for (int i = 0; i < list->count(); ++i) {
            if (check.contains(list->item(i)->text())) {
                list->item(i)->setCheckState(Qt::Checked);
            }
        }
        dialog->findChild<QLineEdit*>("NewLabel")->setText(typed);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        buttons->button(cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)->click();
    });
}

}  // namespace

class TestMarks : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_data;
    QStringList m_boxes;
    TReportAnswer m_iAnswer = TReportAnswer::Ok;

    QString db_path() const { return m_data->path() + "/quirn/marks.db"; }

    void start(const QString& textDir = QRN_OUT_DIR) {
        TStartOptions options;
        options.textDir = textDir;
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app().m_hMainWnd));
    }

  private slots:
    void initTestCase() {
        set_message_box_handler([this](QWidget*, const QString& text, const QString&, TReportKind) {
            m_boxes << text;
            return m_iAnswer;
        });
    }
    void init() {
        clear_ended_message_loop();
        m_data = std::make_unique<QTemporaryDir>();
        setenv("XDG_DATA_HOME", m_data->path().toLocal8Bit().constData(), 1);
        m_boxes.clear();
        m_iAnswer = TReportAnswer::Ok;
    }
    void cleanup() { shut_down(); }

    // Without a mark there is no database; the first mark makes it. Each action changes its
    // mark and leaves the page's text and selection as they were; the marks show in the WEB.
    void verse_actions_mark_the_verse_in_every_text() {
        start();
        QVERIFY(!QFile::exists(db_path()));
        QVERIFY(signs().isEmpty());
        app().m_hMainWnd->jump_to(26136);  // somewhere in the gospels
        const QString page = pane()->toPlainText();
        pane()->set_sel(3, 7);
        const VerseKey key = key_of(1);

        choose(1, "Bookmark");
        QVERIFY(QFile::exists(db_path()));
        QVERIFY(stored(key).bookmark);
        QCOMPARE(signs(), QStringList({"Lesezeichen:"}));
        QVERIFY(painted_in(sign_rect("Lesezeichen"), pane()->palette().color(QPalette::Highlight)));
        QCOMPARE(tool_tip_of("Lesezeichen"), QString("Lesezeichen"));

        choose(1, "Colour2");
        QCOMPARE(stored(key).highlight, Colour::Green);
        QCOMPARE(shown_behind(1), highlight_background(2, false));
        QCOMPARE(shown_behind(0), unmarked());

        answer_input("Gnade und Frieden");
        choose(1, "Note");
        QCOMPARE(stored(key).note, std::string("Gnade und Frieden"));
        QCOMPARE(signs(), QStringList({"Lesezeichen:", "Notiz:Gnade und Frieden"}));
        QCOMPARE(tool_tip_of("Notiz"), QString("Gnade und Frieden"));

        QCOMPARE(pane()->toPlainText(), page);
        int s = 0, e = 0;
        pane()->get_sel(s, e);
        QCOMPARE(s, 3);
        QCOMPARE(e, 7);

        choose(1, "CopyVerse");
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.endsWith(", King James Version)"), qPrintable(copied));

        // The same verse in the WEB shows the same marks.
        app().m_hMainWnd->text_action(2)->trigger();  // kjv, rv1909, web
        QVERIFY(QString(app().m_pText->name()).contains("World English"));
        ulong32 verse = 0;
        QVERIFY(find_verse(app().m_pText, key, verse));
        app().m_hMainWnd->jump_to(verse);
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
        app().m_hMainWnd->jump_to(26136);
        const VerseKey other = key_of(2);
        choose(1, "Colour3");
        answer_input("Im Anfang");
        choose(1, "Note");

        set_parallel_texts(app().m_hMainWnd, {2, 1});  // the WEB and the Reina-Valera
        auto* columns = app().m_hMainWnd->findChild<QTextEdit*>("ParallelPane");
        QVERIFY(columns != nullptr && columns->isVisible());
        QTextCursor at(columns->document());
        at.movePosition(QTextCursor::NextBlock);
        QTextTable* table = at.currentTable();
        QVERIFY(table != nullptr && table->rows() >= 7);  // heading, three verses
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(),
                 QString("World English Bible"));
        // The marks follow once the columns are on the screen.
        QTRY_COMPARE(signs(columns->viewport()), QStringList({"Notiz:Im Anfang"}));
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
        QCOMPARE(tool_tip_of("Notiz", columns->viewport()), QString("Im Anfang"));
        const QRect sign = sign_rect("Notiz", columns->viewport());
        QVERIFY(sign.left() > reference(3).right());
        QVERIFY(reference(3).contains(QPoint(reference(3).center().x(), sign.center().y())));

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
        QCOMPARE(signs(columns->viewport()), QStringList({"Lesezeichen:", "Notiz:Im Anfang"}));

        // The context-menu key with the caret on the marked verse's text offers its menu.
        columns->setTextCursor(table->cellAt(4, 2).firstCursorPosition());
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              columns->viewport()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(columns->viewport(), &key);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QVERIFY(menu->findChild<QAction*>("Colour3")->isChecked());
        menu->close();

        set_parallel_texts(app().m_hMainWnd, {});
        QCOMPARE(key_of(2), other);
        QCOMPARE(signs(), QStringList({"Lesezeichen:", "Notiz:Im Anfang"}));
        QCOMPARE(shown_behind(1), highlight_background(3, false));
        QVERIFY(m_boxes.isEmpty());
    }

    // A text in the German numbering keys its verses in the English one: a mark on its
    // Joel 3:1 is on Joel 2:28 of an English-numbered text and back, and a mark leads to the
    // verse of the shown text's own numbering. Its Psalm titles (English verse 0) cannot be
    // marked.
    void marks_key_the_english_numbering() {
        QTemporaryDir texts;
        write_file(texts.filePath("eng.qrn"),
                   packed(counted_source("Eng", {{"Psalms", {6, 12, 8}}, {"Joel", {20, 32, 21}}})));
        write_file(
            texts.filePath("deu.qrn"),
            packed(counted_source("Deu", {{"Psalms", {6, 12, 9}}, {"Joel", {20, 27, 5, 21}}})));
        start(texts.path());
        const VerseKey joel228{"JOL", 2, 28};
        const VerseKey joel321{"JOL", 3, 21};

        show_text("Deu");
        struct Case {
            int chapter, verse;  // German
            VerseKey key;        // English
        };
        for (const Case& c :
             {Case{2, 27, {"JOL", 2, 27}}, Case{3, 1, joel228}, Case{3, 5, {"JOL", 2, 32}},
              Case{4, 21, joel321}, Case{3, 2, {"PSA", 3, 1}}}) {
            const ulong32 verse = verse_at(c.key.book == "PSA" ? 0 : 1, c.chapter, c.verse);
            app().m_hMainWnd->jump_to(verse);
            QCOMPARE(key_of(0), c.key);
            ulong32 found = 0;
            QVERIFY(find_verse(app().m_pText, c.key, found));
            QCOMPARE(found, verse);
        }
        app().m_hMainWnd->jump_to(verse_at(1, 3, 1));
        choose(0, "Bookmark");
        QVERIFY(stored(joel228).bookmark);

        show_text("Eng");
        app().m_hMainWnd->jump_to(verse_at(1, 2, 28));
        QCOMPARE(signs(), QStringList({"Lesezeichen:"}));
        app().m_hMainWnd->jump_to(verse_at(1, 3, 21));
        answer_input("Tal Josafat");
        choose(0, "Note");
        QVERIFY(stored(joel321).note == "Tal Josafat");

        show_text("Deu");
        ulong32 verse = 0;
        QVERIFY(find_verse(app().m_pText, joel321, verse));
        app().m_hMainWnd->jump_to(verse);
        QCOMPARE(app().m_pNavigator->chapter(), 3);  // Joel 4:21
        QCOMPARE(app().m_pNavigator->vers(), 20);
        QCOMPARE(signs(), QStringList({"Notiz:Tal Josafat"}));

        app().m_hMainWnd->jump_to(verse_at(0, 3, 1));  // the title of Psalm 3
        std::unique_ptr<QMenu> menu;
        QVERIFY(!menu_action(0, "Bookmark", menu)->isEnabled());
        QVERIFY(!menu->findChild<QAction*>("Note")->isEnabled());
        QVERIFY(menu->findChild<QAction*>("CopyVerse")->isEnabled());
        QVERIFY(m_boxes.isEmpty());
    }

    // Where one German verse holds two English ones (Psalm 13:5-6 is German 13:6, Acts
    // 19:40-41 is 19:40), a mark on the second shows on the German verse, on its page and in
    // its row, whichever text comes first; the marks window gives the German verse's text
    // and goes there.
    void marks_on_verses_one_numbering_joins() {
        QTemporaryDir texts;
        std::vector<int> acts(19, 1);
        acts[18] = 41;
        const std::vector<int> eng_psalms{6, 12, 8, 8, 12, 10, 17, 9, 20, 18, 7, 8, 6};
        write_file(texts.filePath("eng.qrn"),
                   packed(counted_source("Eng", {{"Psalms", eng_psalms}, {"Acts", acts}})));
        acts[18] = 40;
        const std::vector<int> deu_psalms{6, 12, 9, 9, 13, 11, 18, 10, 21, 18, 7, 9, 6};
        write_file(texts.filePath("deu.qrn"),
                   packed(counted_source("Deu", {{"Psalms", deu_psalms}, {"Acts", acts}})));
        {
            auto opened = qrn::marks::MarksStore::open(db_path().toStdString(),
                                                       qrn::marks::MarksStore::OnDamage::Refuse);
            QVERIFY(opened.store);
            QVERIFY(opened.store->set_bookmark({"PSA", 13, 6}));
            QVERIFY(opened.store->set_note({"ACT", 19, 41}, "Abschied"));
        }
        start(texts.path());
        show_text("Deu");
        app().m_hMainWnd->jump_to(verse_at(0, 13, 6));
        QCOMPARE(key_of(0), (VerseKey{"PSA", 13, 5}));
        QTRY_COMPARE(signs(), QStringList({"Lesezeichen:"}));
        app().m_hMainWnd->jump_to(verse_at(1, 19, 40));
        QCOMPARE(signs(), QStringList({"Notiz:Abschied"}));

        const auto index = [](const char* name) {
            for (int i = 0; i < app().m_pList->count(); ++i) {
                if (QString(app().m_pList->data(static_cast<unsigned>(i))->name()) == name) {
                    return i;
                }
            }
            return -1;
        };
        set_parallel_texts(app().m_hMainWnd, {index("Eng")});
        auto* columns = app().m_hMainWnd->findChild<QTextEdit*>("ParallelPane");
        QTRY_COMPARE(signs(columns->viewport()), QStringList({"Notiz:Abschied"}));
        QVERIFY(columns->toPlainText().contains("Eng 19:41"));
        show_text("Eng");
        set_parallel_texts(app().m_hMainWnd, {index("Deu")});
        app().m_hMainWnd->jump_to(verse_at(0, 13, 5));
        QCOMPARE(signs(columns->viewport()), QStringList({"Lesezeichen:"}));
        QVERIFY(columns->toPlainText().contains("Psalms 13,5-6\n"));
        // The menu on the second verse of the row acts on that verse.
        QTextCursor at = columns->document()->find("Eng 13:6");
        QVERIFY(!at.isNull());
        const QPoint point = columns->cursorRect(at).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                columns->viewport()->mapToGlobal(point));
        QApplication::sendEvent(columns->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        menu->findChild<QAction*>("Bookmark")->trigger();  // removes it
        menu->close();
        QVERIFY(!stored({"PSA", 13, 6}).bookmark);
        QVERIFY(stored({"PSA", 13, 5}).empty());
        QCOMPARE(signs(columns->viewport()), QStringList());
        QVERIFY(reader_marks(false)->set_bookmark({"PSA", 13, 6}));
        set_parallel_texts(app().m_hMainWnd, {});

        show_text("Deu");
        app().m_hMainWnd->command_action(IDM_MARKS)->trigger();
        TMarksWindow* w = app().m_hMainWnd->marks_window();
        QVERIFY(w != nullptr && w->isVisible());
        QAbstractItemModel* model = w->list()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), QString("Psalms 13,6: Deu 13:6"));
        QVERIFY(model->index(1, 0).data().toString().startsWith("Acts 19,40: Deu 19:40\n"));
        w->list()->setCurrentIndex(model->index(1, 0));
        QTest::keyClick(w->list(), Qt::Key_Return);
        QCOMPARE(app().m_pNavigator->absolute_vers(), verse_at(1, 19, 40));
        QVERIFY(m_boxes.isEmpty());
    }

    // Marks there before the start show on the first page once it is on the screen; another
    // program's change shows at the next page change.
    void marks_of_before_and_of_another_program_show() {
        const VerseKey first{"GEN", 1, 1};
        auto opened = qrn::marks::MarksStore::open(db_path().toStdString(),
                                                   qrn::marks::MarksStore::OnDamage::Refuse);
        QVERIFY(opened.store);
        QVERIFY(opened.store->set_note(first, "Im Anfang"));
        start();
        QCOMPARE(key_of(0), first);
        QTRY_COMPARE(signs(), QStringList({"Notiz:Im Anfang"}));

        QVERIFY(opened.store->set_bookmark(first));
        app().m_hMainWnd->jump_to(app().m_pNavigator->absolute_vers());
        QCOMPARE(signs(), QStringList({"Lesezeichen:", "Notiz:Im Anfang"}));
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
        app().m_hMainWnd->jump_to(5);
        QCOMPARE(m_boxes.size(), 1);
    }

    // A change the store refuses (a full disk) gives a box, and the page keeps its marks.
    void a_refused_change_gives_a_box_and_the_old_page() {
        start();
        choose(0, "Bookmark");
        reader_marks(false)->limit_size(1);
        answer_input(QString(200000, 'a'));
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
        app().m_hMainWnd->command_action(IDM_MARKS)->trigger();
        TMarksWindow* w = app().m_hMainWnd->marks_window();
        QVERIFY(w != nullptr && w->isVisible());
        auto rows = [w] {
            QStringList out;
            const QAbstractItemModel* model = w->list()->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                out << model->index(r, 0).data().toString().section(':', 0, 0);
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
        QVERIFY(app().m_aHistories[static_cast<std::size_t>(app().m_iCurrent)].can_back());

        const QString exported = m_data->path() + "/out.json";
        QVERIFY(w->export_to(exported));
        w->findChild<QLineEdit*>("NoteSearch")->clear();
        w->list()->selectAll();
        w->findChild<QPushButton*>("DeleteMarks")->click();
        QCOMPARE(w->list()->model()->rowCount(), 0);
        QCOMPARE(signs(), QStringList());
        w->findChild<QPushButton*>("Undo")->click();
        QCOMPARE(w->list()->model()->rowCount(), 3);
        QCOMPARE(signs(), QStringList({"Notiz:Der gute Hirte"}));

        qrn::marks::MarksSet before;
        QVERIFY(reader_marks(false)->read_all(before));
        w->list()->selectAll();
        w->findChild<QPushButton*>("DeleteMarks")->click();
        QVERIFY(w->import_from(exported));
        qrn::marks::MarksSet after;
        QVERIFY(reader_marks(false)->read_all(after));
        QCOMPARE(qrn::marks::write_json(after), qrn::marks::write_json(before));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(
            QRegularExpression("^[1-9][0-9]* Markierungen hinzugefügt, 0 geändert, [0-9]+ schon "
                               "vorhanden\\.$")
                .match(m_boxes[0])
                .hasMatch(),
            qPrintable(m_boxes[0]));

        // The form follows the name, the file is the user's alone, and a mode the user gave it
        // stays; a file that cannot be written is named and left out.
        const QString csv = m_data->path() + "/out.CSV";
        QVERIFY(w->export_to(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), qrn::marks::write_csv(after));
        const auto mode = [&csv] {
            struct stat st {};
            return ::stat(QFile::encodeName(csv).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
        };
        QCOMPARE(mode(), 0600u);
        QVERIFY(::chmod(QFile::encodeName(csv).constData(), 0640) == 0);
        QVERIFY(w->export_to(csv));
        QCOMPARE(mode(), 0640u);
        m_boxes.clear();
        QVERIFY(!w->export_to(m_data->path() + "/no/such/dir/x.json"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes[0].startsWith(m_data->path() + "/no/such/dir/x.json ließ sich nicht"));
        QVERIFY(!m_boxes[0].contains(".tmp"));
    }

    // "Etiketten..." gives a verse's bookmark labels chosen from those there and new ones
    // (a verse without a bookmark gets one); Cancel changes nothing.
    void the_verse_menu_gives_a_bookmark_its_labels() {
        start();
        app().m_hMainWnd->jump_to(26136);
        const VerseKey key = key_of(1);
        QVERIFY(reader_marks(true)->set_labels({"GEN", 1, 1}, {"Trost", "Gebet"}));
        answer_labels({"Trost"}, "Zu lesen");
        choose(1, "Labels");
        QCOMPARE(stored(key).bookmark, true);
        QCOMPARE(stored(key).labels, std::vector<std::string>({"Trost", "Zu lesen"}));
        QCOMPARE(signs(), QStringList({"Lesezeichen:Trost, Zu lesen"}));
        answer_labels({"Gebet"}, "Neu", true);
        choose(1, "Labels");
        QCOMPARE(stored(key).labels, std::vector<std::string>({"Trost", "Zu lesen"}));
        QVERIFY(m_boxes.isEmpty());
    }

    // Renaming a label onto another asks first and can be undone; the label buttons are off
    // where no label is chosen; Delete and Ctrl+Z act on the list; every button has its own
    // mnemonic.
    void the_marks_window_merges_labels_only_when_asked_and_undoes() {
        start();
        const VerseKey a{"GEN", 1, 1}, b{"GEN", 1, 2}, both{"GEN", 1, 3};
        qrn::marks::MarksStore* store = reader_marks(true);
        QVERIFY(store->set_labels(a, {"Alt"}));
        QVERIFY(store->set_labels(b, {"Neu"}));
        QVERIFY(store->set_labels(both, {"Alt", "Neu"}));
        app().m_hMainWnd->command_action(IDM_MARKS)->trigger();
        TMarksWindow* w = app().m_hMainWnd->marks_window();
        auto* filter = w->findChild<QComboBox*>("LabelFilter");
        auto* rename = w->findChild<QPushButton*>("RenameLabel");
        auto* remove = w->findChild<QPushButton*>("DeleteLabel");
        for (int i : {0, 1}) {  // "Alle Etiketten", "Ohne Etikett"
            filter->setCurrentIndex(i);
            w->refresh();
            QVERIFY(!rename->isEnabled() && !remove->isEnabled());
        }
        filter->setCurrentIndex(filter->findText("Alt"));
        w->refresh();
        QVERIFY(rename->isEnabled() && remove->isEnabled());

        const auto rename_to = [&](const QString& name) {
            answer_input(name);
            rename->click();
        };
        m_iAnswer = TReportAnswer::No;
        rename_to("Neu");
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains("„Neu“ gibt es schon"), qPrintable(m_boxes[0]));
        QCOMPARE(stored(a).labels, std::vector<std::string>({"Alt"}));
        m_iAnswer = TReportAnswer::Yes;
        rename_to("Neu");
        QCOMPARE(m_boxes.size(), 2);
        QCOMPARE(stored(a).labels, std::vector<std::string>({"Neu"}));
        QCOMPARE(stored(both).labels, std::vector<std::string>({"Neu"}));
        auto* undo = w->findChild<QPushButton*>("Undo");
        QVERIFY(undo->isEnabled());
        undo->click();
        QCOMPARE(stored(a).labels, std::vector<std::string>({"Alt"}));
        QCOMPARE(stored(b).labels, std::vector<std::string>({"Neu"}));
        QCOMPARE(stored(both).labels, std::vector<std::string>({"Alt", "Neu"}));
        QVERIFY(!undo->isEnabled());

        // Delete on the list, then Ctrl+Z.
        filter->setCurrentIndex(0);
        w->refresh();
        w->activateWindow();
        w->list()->setFocus();
        w->list()->setCurrentIndex(w->list()->model()->index(0, 0));
        QTest::keyClick(w->list(), Qt::Key_Delete);
        QCOMPARE(w->list()->model()->rowCount(), 2);
        QVERIFY(!stored(a).bookmark);
        QTest::keyClick(w->list(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->list()->model()->rowCount(), 3);
        QCOMPARE(stored(a).labels, std::vector<std::string>({"Alt"}));

        QSet<int> mnemonics;
        for (QPushButton* button : w->findChildren<QPushButton*>()) {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            QVERIFY2(!key.isEmpty(), qPrintable(button->text()));
            QVERIFY2(!mnemonics.contains(key[0].toCombined()), qPrintable(button->text()));
            mnemonics.insert(key[0].toCombined());
        }
        QCOMPARE(m_boxes.size(), 2);
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestMarks>(argc, argv);
}

#include "usermarks_test.moc"
