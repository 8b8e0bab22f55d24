// The page as a screen reader and the clipboard take it: the language of its text, the
// direction of each of its lines on a page that runs right to left, the note markers as
// accessible children of the page, and the copy dialog's headings and notes. Offscreen.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "books/canon.h"
#include "gui/fixtures.h"
#include "gui/guimain.h"
#include "gui/shownpage.h"
#include "navigat.h"
#include "reader/copyrange.h"
#include "reader/notescopy.h"
#include "reader/textcodes.h"
#include "reader/widetext.h"
#include "sources/read.h"
#include "startup.h"
#include "state/appstate.h"
#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "window/textpane.h"

namespace {

// The accessible children of the page's viewport (or of pWidget) with the role, as
// "name: description".
QStringList children_with_role(QAccessible::Role eRole,
                               std::vector<QAccessibleInterface*>* pFound = nullptr,
                               QWidget* pWidget = nullptr) {
    QStringList out;
    QAccessibleInterface* pViewport =
        QAccessible::queryAccessibleInterface(pWidget != nullptr ? pWidget : pane()->viewport());
    for (int i = 0; i < pViewport->childCount(); ++i) {
        QAccessibleInterface* pChild = pViewport->child(i);
        if (pChild != nullptr && pChild->isValid() && pChild->role() == eRole) {
            if (pChild->parent() != pViewport || pViewport->indexOfChild(pChild) != i) {
                out << QStringLiteral("broken: child %1").arg(i);
            }
            out << pChild->text(QAccessible::Name) + ": " + pChild->text(QAccessible::Description);
            if (pFound != nullptr) {
                pFound->push_back(pChild);
            }
        }
    }
    return out;
}

// Runs the copy dialog from the menu; fnAct gets the dialog before OK is clicked.
void copy_with(const std::function<void(QDialog*)>& fnAct) {
    bool blSeen = false;
    QTimer oPoll;
    QObject::connect(&oPoll, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr || blSeen) {
            return;
        }
        blSeen = true;
        QCOMPARE(pDialog->objectName(), QString("CopyDialog"));
        fnAct(pDialog);
        pDialog->findChild<QPushButton*>("OK")->click();
    });
    oPoll.start(10);
    QTimer::singleShot(10000, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            pDialog->done(0);
        }
    });
    on_command(window(), IDM_COPY, nullptr, 0);
    QVERIFY(blSeen);
}

}  // namespace

class TestAccessiblePage : public QObject {
    Q_OBJECT

    QTemporaryDir m_hebrewDir;
    QTemporaryDir m_crossDir;

  private slots:
    void initTestCase() {
        // A Hebrew text of its source's language, its book named in Hebrew, with a heading in
        // Latin letters (which Windows-1252 has too), a cross reference and a footnote; beside
        // it a .qrn text, which is listed first.
        QVERIFY(m_hebrewDir.isValid() && m_crossDir.isValid());
        std::string strError;
        QVERIFY2(pack_osis(m_hebrewDir.path(), "he",
                           u8"<osis><osisText osisIDWork='T' xml:lang='he'><header><work "
                           u8"osisWork='T'><title>Tanach</title></work></header>"
                           u8"<div type='book' osisID='Gen'><title type='main'>בראשית</title>"
                           u8"<chapter osisID='Gen.1'>"
                           u8"<verse osisID='Gen.1.1'>בְּרֵאשִׁית בָּרָא אֱלֹהִים</verse>"
                           u8"<verse osisID='Gen.1.2'>וְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ<note "
                           u8"type='crossReference'><reference osisRef='Gen.1.1'>Gen 1:1"
                           u8"</reference></note></verse>"
                           u8"<title>Überschrift</title><verse osisID='Gen.1.3'>וַיֹּאמֶר "
                           u8"אֱלֹהִים<note>Eine Fußnote</note> יְהִי אוֹר</verse>"
                           u8"</chapter></div></osisText></osis>",
                           strError),
                 strError.c_str());
        QVERIFY2(pack_osis(m_crossDir.path(), "cross", kCrossReferenceOsis, strError),
                 strError.c_str());
        // Listed after it: a footnote and a cross reference to Gen 1:2 in its first verse.
        QVERIFY2(pack_osis(m_crossDir.path(), "zwei",
                           "<osis><osisText><header><work osisWork='z'><title>Zwei</title>"
                           "</work></header><div type='book' osisID='Gen'><chapter "
                           "osisID='Gen.1'><verse osisID='Gen.1.1'>Am Anfang<note>Eine "
                           "Fußnote</note> schuf<note type='crossReference'><reference "
                           "osisRef='Gen.1.2'>Gen 1:2</reference></note>.</verse>"
                           "<verse osisID='Gen.1.2'>Zwei.</verse><verse osisID='Gen.1.3'>"
                           "Drei.</verse></chapter></div></osisText></osis>",
                           strError),
                 strError.c_str());
        write_file(m_hebrewDir.filePath("alpha.qrn"),
                   packed(alpha_source([](const char*, int, int) { return "Wort"; })));
    }
    void init() {
        clear_ended_message_loop();
        TStartOptions options;
        const QByteArray strTest(QTest::currentTestFunction());
        options.textDir = strTest.contains("hebrew")  ? m_hebrewDir.path()
                          : strTest.contains("cross") ? m_crossDir.path()
                                                      : QString(QRN_OUT_DIR);
        QCOMPARE(start_up(options), 0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    void cleanup() { shut_down(); }

    // The page carries the locale of its text's language; a text of no known language, the
    // interface's.
    void the_page_of_a_hebrew_text_is_in_hebrew() {
        QCOMPARE(QString(app().m_pText->name()), QString("Alpha"));
        QVERIFY(!pane()->testAttribute(Qt::WA_SetLocale));
        window()->text_action(1)->trigger();
        QCOMPARE(text_language(app().m_pText), std::string("he"));
        QCOMPARE(pane()->locale().language(), QLocale::Hebrew);
        window()->text_action(0)->trigger();
        QVERIFY(!pane()->testAttribute(Qt::WA_SetLocale));
        QCOMPARE(pane()->locale(), window()->locale());
    }

    // Reference lines and headings run left to right on the left, as the interface does,
    // also after the page is laid out anew at another width; the verses right to left on the
    // right. A page that runs left to right keeps the document's one text option.
    void a_hebrew_page_keeps_its_references_on_the_interface_side() {
        window()->text_action(1)->trigger();
        const auto check = [] {
            const QString strBook = QString::fromUtf8(u8"בראשית");
            int iInterface = 0, iVerses = 0;
            const int iRight = pane()->viewport()->width();
            for (QTextBlock b = pane()->document()->begin(); b.isValid(); b = b.next()) {
                QTextLayout* pLayout = b.layout();
                QVERIFY(pLayout->lineCount() > 0);
                const bool blInterface =
                    b.text().startsWith(strBook) || b.text() == QString("Überschrift");
                const QTextOption o = pLayout->textOption();
                const QRectF r = pLayout->lineAt(0).naturalTextRect();
                if (blInterface) {
                    ++iInterface;
                    QCOMPARE(o.textDirection(), Qt::LeftToRight);
                    QVERIFY2(r.left() < 10, qPrintable(b.text()));
                } else {
                    ++iVerses;
                    QCOMPARE(o.textDirection(), Qt::RightToLeft);
                    QVERIFY2(r.right() > iRight - 10, qPrintable(b.text()));
                }
            }
            QCOMPARE(iInterface, 4);  // three references, one heading
            QCOMPARE(iVerses, 3);
        };
        check();
        // The markers are characters of the page's UTF-8 too.
        QVERIFY(!pane()->toPlainText().contains(QChar(0xFFFD)));
        QVERIFY(
            pane()->document()->findBlockByNumber(3).text().endsWith(QString::fromUtf8(u8"וָבֹהוּ†")));
        window()->resize(window()->width() + 80, window()->height());
        QApplication::processEvents();
        check();
        window()->text_action(0)->trigger();
        for (QTextBlock b = pane()->document()->begin(); b.isValid(); b = b.next()) {
            pane()->document()->documentLayout()->blockBoundingRect(b);
            QCOMPARE(b.layout()->textOption().textDirection(), Qt::LayoutDirectionAuto);
            QCOMPARE(b.layout()->textOption().alignment(), Qt::Alignment(Qt::AlignLeft));
        }
    }

    // Each marker is a child of the page: a note or a link, lettered in its verse, with its
    // text; pressing a cross reference goes where it leads (a jump).
    void the_markers_are_children_of_the_page() {
        show("GEN", 1, 5);
        std::vector<QAccessibleInterface*> aNotes;
        const QStringList aNoteNames = children_with_role(QAccessible::Note, &aNotes);
        QVERIFY2(!aNoteNames.isEmpty(), "no note");
        QVERIFY2(aNoteNames.front().startsWith("Fußnote a: And the evening…: Heb. And the evening"),
                 qPrintable(aNoteNames.join('|')));
        QVERIFY(aNotes.front()->rect().isValid());
        QVERIFY(pane()->viewport()->rect().contains(
            pane()->viewport()->mapFromGlobal(aNotes.front()->rect().center())));
        QCOMPARE(aNotes.front()->actionInterface()->actionNames(), QStringList());
        QCOMPARE(children_with_role(QAccessible::Link), QStringList());
    }

    void a_cross_reference_is_a_link_to_press() {
        QCOMPARE(QString(app().m_pText->name()), QString("Kreuz"));
        std::vector<QAccessibleInterface*> aLinks;
        QCOMPARE(children_with_role(QAccessible::Link, &aLinks),
                 QStringList({"Querverweis a: Gen 1:3"}));
        QAccessibleActionInterface* pAction = aLinks.front()->actionInterface();
        QVERIFY(pAction != nullptr);
        QCOMPARE(pAction->actionNames(), QStringList({QAccessibleActionInterface::pressAction()}));
        pAction->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pane()->document()->firstBlock().text(), QString("Genesis 1,3"));
        QVERIFY(window()->command_action(IDM_BACK)->isEnabled());  // a jump
        QCOMPARE(children_with_role(QAccessible::Link), QStringList());
    }

    // In the parallel view the markers are children of the columns' viewport, lettered in
    // their column's verse and named with its text; pressing a cross reference goes where it
    // leads in the shown text, as a click on it does, whichever column it stands in.
    void a_cross_reference_in_a_column_is_a_link_too() {
        const auto check_columns = [](const QStringList& aLinks, const QString& strNote, int iPress,
                                      ulong32 dwLeadsTo) {
            QWidget* pColumns = parallel_page_widget(window());
            QVERIFY(pColumns != nullptr && pColumns->isVisible());
            std::vector<QAccessibleInterface*> aFound;
            QCOMPARE(children_with_role(QAccessible::Link, &aFound, pColumns), aLinks);
            QCOMPARE(children_with_role(QAccessible::Note, nullptr, pColumns),
                     QStringList({strNote}));
            // Each where its column draws it: the second column's right of the first's.
            QAccessibleInterface* pViewport = QAccessible::queryAccessibleInterface(pColumns);
            for (QAccessibleInterface* pLink : aFound) {
                QVERIFY(pColumns->rect().contains(pColumns->mapFromGlobal(pLink->rect().center())));
                QCOMPARE(pViewport->childAt(pLink->rect().center().x(), pLink->rect().center().y()),
                         pLink);
            }
            QVERIFY(pColumns->mapFromGlobal(aFound.back()->rect().topLeft()).x() >
                    pColumns->width() / 2);
            aFound[static_cast<std::size_t>(iPress)]->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            QCOMPARE(app().m_pNavigator->absolute_vers(), dwLeadsTo);
            QVERIFY(window()->command_action(IDM_BACK)->isEnabled());  // a jump
            QCOMPARE(children_with_role(QAccessible::Link, nullptr, pColumns), QStringList());
        };
        QCOMPARE(QString(app().m_pText->name()), QString("Kreuz"));
        set_parallel_texts(window(), {1});
        check_columns({"Querverweis a, Kreuz: Gen 1:3", "Querverweis b, Zwei: Gen 1:2"},
                      "Fußnote a, Zwei: Eine Fußnote", 1, 1);
        set_parallel_texts(window(), {});
        window()->text_action(1)->trigger();
        set_parallel_texts(window(), {0});
        check_columns({"Querverweis b, Zwei: Gen 1:2", "Querverweis a, Kreuz: Gen 1:3"},
                      "Fußnote a, Zwei: Eine Fußnote", 1, 2);
        // Without the columns, the page's markers are named as before.
        set_parallel_texts(window(), {});
        window()->jump_to(0);
        QCOMPARE(children_with_role(QAccessible::Link), QStringList({"Querverweis b: Gen 1:2"}));
    }

    // The copy dialog of a text with extras offers its headings and notes, unticked; ticked,
    // the copy holds them as "Vers mit Anmerkungen kopieren" does. A text without extras
    // shows the dialog as before.
    void the_copy_dialog_copies_headings_and_notes_on_request() {
        show("GEN", 1, 5);
        const QString strVerse =
            "And God called the light Day, and the darkness he called Night. And the evening "
            "and the morning were the first day.";
        copy_with([](QDialog* pDialog) {
            auto* pBox = pDialog->findChild<QCheckBox*>("Anmerkungen");
            QVERIFY(pBox != nullptr);
            QCOMPARE(pBox->text(), QString("Überschriften und &Anmerkungen"));
            QVERIFY(!pBox->isChecked());
        });
        QCOMPARE(QGuiApplication::clipboard()->text(), strVerse);
        copy_with([](QDialog* pDialog) {
            pDialog->findChild<QCheckBox*>("Anmerkungen")->setChecked(true);
        });
        const QString strCopied = QGuiApplication::clipboard()->text();
        QVERIFY2(strCopied.startsWith(strVerse + "\n* And the evening…: Heb. And the evening"),
                 qPrintable(strCopied));
        // A range runs on between its notes: Genesis 1:9-12, a note after 1:11.
        show("GEN", 1, 9);
        // The plain copy of dwCount verses from the one dwOffset after 1:9.
        const auto plain = [](ulong32 dwOffset, ulong32 dwCount) {
            std::string strText;
            TNavigator oAt(*app().m_pNavigator);
            oAt.set_absolute_vers(app().m_pNavigator->absolute_vers() + dwOffset);
            decode_range(app().m_pText, &oAt, dwCount, strText);
            return strText;
        };
        TNavigator oFrom(*app().m_pNavigator);
        std::string strRange;
        QCOMPARE(range_with_notes(app().m_pText, *window()->text_extras(app().m_pText), &oFrom, 4,
                                  strRange),
                 TCopyResult::Copied);
        QCOMPARE(strRange, plain(0, 3) + "\n* grass: Heb. tender grass\n" + plain(3, 1));
        // Psalm 3: its title on a line before the verse.
        show("PSA", 3, 1);
        copy_with([](QDialog* pDialog) {
            pDialog->findChild<QCheckBox*>("Anmerkungen")->setChecked(true);
        });
        QVERIFY2(QGuiApplication::clipboard()->text().startsWith(
                     "A Psalm of David, when he fled from Absalom his son.\nLORD, how are"),
                 qPrintable(QGuiApplication::clipboard()->text()));
    }

    void the_copy_dialog_of_a_hebrew_text_without_extras_is_as_before() {
        window()->text_action(0)->trigger();  // Alpha
        QSize oSize;
        copy_with([&oSize](QDialog* pDialog) {
            QVERIFY(pDialog->findChild<QCheckBox*>() == nullptr);
            oSize = pDialog->size();
        });
        window()->text_action(1)->trigger();  // with a heading and a note
        copy_with([&oSize](QDialog* pDialog) {
            QVERIFY(pDialog->findChild<QCheckBox*>("Anmerkungen") != nullptr);
            QVERIFY(pDialog->height() > oSize.height());
            QCOMPARE(pDialog->width(), oSize.width());
            pDialog->findChild<QCheckBox*>("Anmerkungen")->setChecked(true);
        });
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(u8"בְּרֵאשִׁית בָּרָא אֱלֹהִים"));
    }
};

int main(int argc, char** argv) {
    return run_gui_tests<TestAccessiblePage>(argc, argv);
}

#include "accessible_page_test.moc"
