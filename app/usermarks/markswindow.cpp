/*
 * Shows the marks in a filtered list and carries out changes to them through the store. Each
 * action fetches the store afresh, asks it for the change and, when that succeeds, ends in
 * changed(), which rereads the list, sets the undo button and has the page shown again. Deleting
 * and renaming leave in m_oUndo what undo() needs to take them back, so it must be set before
 * changed() runs. refresh() compares a stamp of store and text with that of the last read and
 * reads again only when they differ, which makes it cheap to call at each activation.
 */
#include "usermarks/markswindow.h"

#include <algorithm>
#include <string>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include "marks/exchange.h"
#include "marks/store.h"
#include "reader/marksfile.h"
#include "reader/session.h"
#include "state/appstate.h"
#include "state/librarymessage.h"
#include "state/readermarks.h"
#include "usermarks/marksmodel.h"

using qrn::marks::MarksStore;
using qrn::marks::VerseMarks;

namespace {

// The first words of a text, cut at a word's end near iChars characters.
QString start_of(const QString& text, int iChars) {
    // Runs of white space, line breaks included, become single spaces, so that a note of many
    // lines fills just one line of its row.
    QString s = text.simplified();
    if (s.size() <= iChars) {
        return s;
    }
    // With iChars 60, a last space at 45 cuts there. One at 20, or none at all (-1), is not beyond
    // the half of 30, so the text is cut hard at 60 rather than left very short.
    const int iCut = s.lastIndexOf(QLatin1Char(' '), iChars);
    return s.left(iCut > iChars / 2 ? iCut : iChars) + QStringLiteral("...");
}

// A row of the list: the verse's reference in the shown text (or its key where the text lacks
// it), the bookmark's labels, the start of the verse and the start of the note.
QString row_text(const TReaderSession& oSession, const VerseMarks& m) {
    IQuirnTextData* pText = oSession.m_blTextReadable ? oSession.m_pText : nullptr;
    ulong32 dwVerse = 0;
    const bool blThere = find_verse(pText, m.key, dwVerse);
    QString row = blThere ? verse_heading(pText, dwVerse)
                          : QString::fromStdString(qrn::marks::key_text(m.key));
    QStringList labels;
    for (const std::string& l : m.labels) {
        labels << QString::fromStdString(l);
    }
    if (!labels.isEmpty()) {
        row += QStringLiteral(" [") + labels.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (blThere) {
        row += QStringLiteral(": ") + start_of(verse_text(pText, dwVerse), 60);
    }
    if (!m.note.empty()) {
        // The only line break in a row: start_of() leaves none in the texts it shortens. A row
        // with a note thus has the two lines that the model's size hint counts on.
        row += QStringLiteral("\n    ") + QCoreApplication::translate("Marks", "Notiz") +
               QStringLiteral(": ") + start_of(QString::fromStdString(m.note), 80);
    }
    return row;
}

// The heights the view's style gives a row of one line and of two.
std::pair<int, int> row_heights(QListView* pView) {
    // Filled by hand, since there may be no row yet to measure. Only the height is used, so a
    // single letter stands for any text.
    QStyleOptionViewItem opt;
    opt.initFrom(pView);
    opt.widget = pView;
    opt.font = pView->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    auto height = [&](const QString& text) {
        opt.text = text;
        return pView->style()
            ->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), pView)
            .height();
    };
    return {height(QStringLiteral("X")),
            height(QStringLiteral("X") + QChar::LineSeparator + QStringLiteral("X"))};
}

}  // namespace

TMarksWindow::TMarksWindow(QWidget* pParent, const TReaderSession& oSession,
                           std::function<void(ulong32)> fnJump, std::function<void()> fnChanged)
    : QDialog(pParent),
      m_oSession(oSession),
      m_fnJump(std::move(fnJump)),
      m_fnChanged(std::move(fnChanged)) {
    setObjectName("MarksWindow");
    setWindowTitle(QCoreApplication::translate("Marks", "Lesezeichen und Notizen"));
    setModal(false);
    resize(560, 400);

    m_pLabel = new QComboBox(this);
    m_pLabel->setObjectName("LabelFilter");
    m_pLabel->setAccessibleName(QCoreApplication::translate("Marks", "Etikett"));
    m_pSearch = new QLineEdit(this);
    m_pSearch->setObjectName("NoteSearch");
    m_pSearch->setPlaceholderText(QCoreApplication::translate("Marks", "In den Notizen suchen"));
    m_pSearch->setAccessibleName(QCoreApplication::translate("Marks", "In den Notizen suchen"));
    // The session is held by pointer, not copied: a row's text is made later, when a view asks,
    // and must then come from the text shown at that time.
    m_pModel = new TMarksModel(
        this, [pSession = &oSession](const VerseMarks& m) { return row_text(*pSession, m); });
    m_pList = new QListView(this);
    m_pList->setObjectName("MarksList");
    m_pList->setAccessibleName(QCoreApplication::translate("Marks", "Lesezeichen und Notizen"));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setModel(m_pModel);
    // Needed before the first refresh(): while the heights are 0 the model gives no size hint, and
    // laying out the rows would need the text of each.
    const std::pair<int, int> heights = row_heights(m_pList);
    m_pModel->set_row_heights(heights.first, heights.second);

    auto button = [this](const char* cszText, const char* cszName) {
        auto* p = new QPushButton(QCoreApplication::translate("Marks", cszText), this);
        p->setObjectName(cszName);
        // In a dialog push buttons are auto-default, and Return in the list or the search field
        // would otherwise press one of them.
        p->setAutoDefault(false);
        return p;
    };
    // QT_TRANSLATE_NOOP only marks the text for the translation tools; the lambda above looks it
    // up at run time.
    m_pRename = button(QT_TRANSLATE_NOOP("Marks", "Etikett &umbenennen..."), "RenameLabel");
    m_pDeleteLabel = button(QT_TRANSLATE_NOOP("Marks", "&Etikett löschen"), "DeleteLabel");
    QPushButton* pDelete = button(QT_TRANSLATE_NOOP("Marks", "&Löschen"), "DeleteMarks");
    m_pUndo = button(QT_TRANSLATE_NOOP("Marks", "&Rückgängig"), "Undo");
    m_pUndo->setEnabled(false);
    QPushButton* pExport = button(QT_TRANSLATE_NOOP("Marks", "E&xportieren..."), "Export");
    QPushButton* pImport = button(QT_TRANSLATE_NOOP("Marks", "&Importieren..."), "Import");

    auto* pTop = new QHBoxLayout;
    pTop->addWidget(m_pLabel, 1);
    pTop->addWidget(m_pSearch, 2);
    auto* pButtons = new QHBoxLayout;
    for (QPushButton* p : {m_pRename, m_pDeleteLabel, pDelete, m_pUndo, pExport, pImport}) {
        pButtons->addWidget(p);
    }
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pButtons);

    // activated comes only from the user's choice, not from setCurrentIndex() or addItem(), so
    // fill_labels() can rebuild the box without filtering at each step.
    connect(m_pLabel, &QComboBox::activated, this, [this] { apply_filter(); });
    connect(m_pSearch, &QLineEdit::textChanged, this, [this] { apply_filter(); });
    connect(m_pList, &QListView::activated, this,
            [this](const QModelIndex& index) { jump_to_row(index.row()); });
    connect(m_pRename, &QPushButton::clicked, this, [this] { rename_label(); });
    connect(m_pDeleteLabel, &QPushButton::clicked, this, [this] { delete_label(); });
    connect(pDelete, &QPushButton::clicked, this, [this] { delete_rows(); });
    connect(m_pUndo, &QPushButton::clicked, this, [this] { undo(); });
    connect(pExport, &QPushButton::clicked, this, [this] {
        const QString strJson = QStringLiteral("JSON (*.json)");
        const QString strCsv = QStringLiteral("CSV (*.csv)");
        // Goes in as the form chosen beforehand and comes back as the one the user picked.
        QString strFilter = strJson;
        QString path = QFileDialog::getSaveFileName(
            this, QCoreApplication::translate("Marks", "Exportieren"), QStringLiteral("marks.json"),
            strJson + QStringLiteral(";;") + strCsv, &strFilter);
        // The form follows the name's ending; a name without one gets the chosen form's.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
            path += strFilter == strCsv ? QStringLiteral(".csv") : QStringLiteral(".json");
        }
        if (!path.isEmpty()) {
            export_to(path);
        }
    });
    connect(pImport, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QCoreApplication::translate("Marks", "Importieren"),
                                         QString(), QStringLiteral("JSON, CSV (*.json *.csv)"));
        if (!path.isEmpty()) {
            import_from(path);
        }
    });
    // Last, because it uses the label box, the search field, the buttons and the model made above.
    refresh();
}

void TMarksWindow::changeEvent(QEvent* pEvent) {
    // Marks made on the page or by another program since the window was last looked at.
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The same event comes when the window loses the focus, hence the test for being active.
        // It also comes after a message box or file dialog closes; the stamp keeps that from
        // reading the store again without need.
        refresh();
    }
    QDialog::changeEvent(pEvent);
}

void TMarksWindow::keyPressEvent(QKeyEvent* pEvent) {
    // Keys the list and the buttons leave unused: Delete deletes the chosen marks when the
    // list has the focus, Ctrl+Z undoes the last change (the search field keeps its own).
    if (pEvent->matches(QKeySequence::Delete) && focusWidget() == m_pList) {
        delete_rows();
    } else if (pEvent->matches(QKeySequence::Undo)) {
        undo();
    } else {
        // Leaves the dialog its own keys, such as Escape to close.
        QDialog::keyPressEvent(pEvent);
    }
}

// Rebuilds the box and keeps the choice: a label is found again by its name, as its place may have
// moved, and the two fixed entries, which carry no data, by their index.
void TMarksWindow::fill_labels() {
    // Both must be taken before clear(), which drops the items and the current index.
    const QString shown = m_pLabel->currentData().toString();
    const int iShown = m_pLabel->currentIndex();
    m_pLabel->clear();
    m_pLabel->addItem(QCoreApplication::translate("Marks", "Alle Etiketten"));
    m_pLabel->addItem(QCoreApplication::translate("Marks", "Ohne Etikett"));
    std::vector<std::string> aLabels;
    if (MarksStore* pStore = reader_marks(false)) {
        pStore->labels(aLabels);
    }
    for (const std::string& l : aLabels) {
        m_pLabel->addItem(QString::fromStdString(l), QString::fromStdString(l));
    }
    const int iFound = shown.isEmpty() ? iShown : m_pLabel->findData(shown);
    // A label that is gone gives -1, and so does the empty box at the first call; both end at 0,
    // all labels. With "Ohne Etikett" chosen, iShown is 1 and stays 1.
    m_pLabel->setCurrentIndex(std::max(0, std::min(iFound, m_pLabel->count() - 1)));
}

void TMarksWindow::refresh() {
    MarksStore* pStore = reader_marks(false);
    TStamp oNow;
    oNow.pStore = pStore;
    if (pStore != nullptr) {
        // Taken before the rows are read: a change that arrives during the read then differs from
        // this stamp at the next refresh() and is not missed.
        oNow.llElsewhere = pStore->data_version();
        oNow.llHere = pStore->changes_made_here();
    }
    // Part of the stamp because the model keeps the row texts it has made; another text on the
    // page must discard them through reload().
    oNow.pText = m_oSession.m_blTextReadable ? m_oSession.m_pText : nullptr;
    if (!m_blRead || !(oNow == m_oRead)) {
        fill_labels();
        // A failed read, or a negative data version, leaves m_blRead false, so that the next
        // refresh() tries again even if the stamp is the same.
        m_blRead = m_pModel->reload(pStore) && oNow.llElsewhere >= 0;
        m_oRead = oNow;
    }
    // Runs without a reread too: fill_labels() may have changed the choice, and the buttons depend
    // on it. The model itself does nothing when the filter is the same.
    apply_filter();
}

void TMarksWindow::apply_filter() {
    // 0 all, 1 unlabelled, else a label: only a label can be renamed or deleted.
    const bool blLabel = !m_pLabel->currentData().toString().isEmpty();
    m_pRename->setEnabled(blLabel);
    m_pDeleteLabel->setEnabled(blLabel);
    // The box's index is the model's iLabel, so the two fixed entries must stay first in
    // fill_labels() and the labels start at 2.
    m_pModel->set_filter(m_pLabel->currentIndex(), m_pLabel->currentData().toString().toStdString(),
                         m_pSearch->text());
    // A model reset leaves the list without a current row; the first one is taken so that the
    // keyboard has a place to start.
    if (m_pModel->rowCount() > 0 && !m_pList->currentIndex().isValid()) {
        m_pList->setCurrentIndex(m_pModel->index(0));
    }
}

void TMarksWindow::jump_to_row(int iRow) {
    ulong32 dwVerse = 0;
    // The row is checked first, as marks_at() checks nothing. A mark whose verse the shown text
    // lacks is listed by its key, but activating it does nothing.
    if (iRow < 0 || iRow >= m_pModel->rowCount() || !m_oSession.m_blTextReadable ||
        !find_verse(m_oSession.m_pText, m_pModel->marks_at(iRow).key, dwVerse)) {
        return;
    }
    m_fnJump(dwVerse);
}

// To be called after each successful change, with m_oUndo already set: the button's state is read
// from it here. The list is brought up to date before the page is told.
void TMarksWindow::changed() {
    refresh();
    m_pUndo->setEnabled(m_oUndo.eKind != TUndo::kNone);
    m_fnChanged();
}

void TMarksWindow::delete_rows() {
    MarksStore* pStore = reader_marks(false);
    std::vector<qrn::marks::VerseKey> aKeys;
    for (const QModelIndex& i : m_pList->selectionModel()->selectedRows()) {
        // The keys are copied out first, since row numbers mean nothing once the list has been
        // read again.
        aKeys.push_back(m_pModel->marks_at(i.row()).key);
    }
    if (pStore == nullptr || aKeys.empty()) {
        return;
    }
    std::vector<VerseMarks> aRemoved;
    // Names bookmarks and notes only; a highlight on the same verse is not asked to go. What was
    // removed comes back in aRemoved.
    if (!pStore->delete_marks(aKeys, qrn::marks::kBookmark | qrn::marks::kNote, &aRemoved)) {
        report_refused_change(this, *pStore);
        return;
    }
    // Replaced only after success: a refused deletion leaves the earlier undo in place.
    m_oUndo = TUndo{TUndo::kRestore, std::move(aRemoved), {}, {}};
    changed();
}

// Takes back one step. A refused undo keeps m_oUndo, so it can be tried again; a successful one
// empties it, and there is no redo.
void TMarksWindow::undo() {
    MarksStore* pStore = reader_marks(false);
    if (pStore == nullptr || m_oUndo.eKind == TUndo::kNone) {
        return;
    }
    bool blDone = false;
    switch (m_oUndo.eKind) {
        case TUndo::kRestore:
            blDone = pStore->restore(m_oUndo.aMarks);
            break;
        case TUndo::kRenameBack:
            // The names are swapped: after a rename of A to B, this renames B to A.
            blDone = pStore->rename_label(m_oUndo.strTo, m_oUndo.strFrom);
            break;
        case TUndo::kUnmerge:
            // After A was merged into B, renaming B to A would also take the marks that had B
            // before. So just the marks that carried A get their former labels back.
            blDone = pStore->set_labels_of(m_oUndo.aMarks, {m_oUndo.strFrom});
            break;
        case TUndo::kNone:
            break;
    }
    if (!blDone) {
        report_refused_change(this, *pStore);
        return;
    }
    // Emptied before changed(), which then disables the button.
    m_oUndo = TUndo();
    changed();
}

void TMarksWindow::rename_label() {
    MarksStore* pStore = reader_marks(false);
    const QString from = m_pLabel->currentData().toString();
    if (pStore == nullptr || from.isEmpty()) {
        return;
    }
    bool blOk = false;
    const QString to =
        QInputDialog::getText(this, QCoreApplication::translate("Marks", "Etikett umbenennen"),
                              QCoreApplication::translate("Marks", "Neuer Name:"),
                              QLineEdit::Normal, from, &blOk)
            .trimmed();
    // Cancelling, a name of nothing but spaces, or the old name changes nothing and shows no
    // message.
    if (!blOk || to.isEmpty() || to == from) {
        return;
    }
    // Onto a label that exists the two become one: only when the user says so.
    const bool blMerge = m_pLabel->findData(to) >= 0;
    // findData() compares the stored names exactly, case included: "psalm" beside "Psalm" is a new
    // label, not a merge. The two fixed entries carry no data, so a label may bear the same words
    // as one of them.
    if (blMerge && message_box_shown(this,
                                     QCoreApplication::translate(
                                         "Marks",
                                         "Das Etikett „%1“ gibt es schon. Sollen „%2“ und „%1“ ein "
                                         "Etikett werden?")
                                         .arg(to, from),
                                     QCoreApplication::translate("Marks", "Etikett umbenennen"),
                                     TReportKind::Question) != TReportAnswer::Yes) {
        return;
    }
    std::vector<VerseMarks> aCarried;
    if (!pStore->rename_label(from.toStdString(), to.toStdString(), &aCarried)) {
        report_refused_change(this, *pStore);
        return;
    }
    // Only a merge needs the marks that carried the label; for a plain rename the two names are
    // enough.
    m_oUndo =
        blMerge ? TUndo{TUndo::kUnmerge, std::move(aCarried), from.toStdString(), to.toStdString()}
                : TUndo{TUndo::kRenameBack, {}, from.toStdString(), to.toStdString()};
    // fill_labels(), reached through changed(), looks for the chosen label by this data. With the
    // old name still there it would find nothing and fall back to all labels.
    m_pLabel->setItemData(m_pLabel->currentIndex(), to);
    changed();
}

void TMarksWindow::delete_label() {
    MarksStore* pStore = reader_marks(false);
    const QString name = m_pLabel->currentData().toString();
    if (pStore == nullptr || name.isEmpty()) {
        return;
    }
    std::vector<VerseMarks> aRemoved;
    if (!pStore->delete_label(name.toStdString(), &aRemoved)) {
        report_refused_change(this, *pStore);
        return;
    }
    m_oUndo = TUndo{TUndo::kRestore, std::move(aRemoved), {}, {}};
    // The filter's label no longer exists, so the window goes to all labels. This sends no
    // activated signal; the refresh in changed() applies the filter.
    m_pLabel->setCurrentIndex(0);
    changed();
}

bool TMarksWindow::export_to(const QString& path) {
    MarksStore* pStore = reader_marks(true);
    if (pStore == nullptr) {
        return false;
    }
    // The box names the file itself: the message is left with what went wrong.
    std::string error;
    // The library takes the path as bytes, so it is put into the encoding the system uses for file
    // names.
    if (!export_marks(*pStore, QFile::encodeName(path).toStdString(), error)) {
        // Both values go into one arg() call, which replaces them in a single pass: a "%2" within
        // the path stays as it is.
        message_box_shown(this,
                          QCoreApplication::translate("Marks", "%1 ließ sich nicht schreiben: %2")
                              .arg(path, library_message(error)),
                          QCoreApplication::translate("Marks", "Exportieren"), TReportKind::Error);
        return false;
    }
    return true;
}

bool TMarksWindow::import_from(const QString& path) {
    MarksStore* pStore = reader_marks(true);
    if (pStore == nullptr) {
        return false;
    }
    QFile file(path);
    qrn::marks::MarksSet set;
    // Collects the failure of whichever step comes first, opening, parsing or storing, so that one
    // box below serves all three. Empty means success so far.
    std::string error;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
    } else {
        const QByteArray bytes = file.readAll();
        // The view points into bytes, which must live until the call returns. Its outcome is
        // judged by error alone.
        qrn::marks::read_marks(std::string_view(bytes.constData(), bytes.size()), set, error);
    }
    qrn::marks::ImportCounts counts;
    // The store is touched only when the file was read without error, so an unreadable file adds
    // nothing.
    if (error.empty() && !pStore->import(set, &counts)) {
        error = pStore->error();
    }
    if (!error.empty()) {
        message_box_shown(this,
                          QCoreApplication::translate("Marks", "%1 ließ sich nicht einlesen: %2")
                              .arg(path, library_message(error)),
                          QCoreApplication::translate("Marks", "Importieren"), TReportKind::Error);
        return false;
    }
    // Before the box, so that the list and the page already show the imported marks while the
    // counts are on the screen.
    changed();
    message_box_shown(
        this,
        QCoreApplication::translate("Marks",
                                    "%1 Markierungen hinzugefügt, %2 geändert, %3 schon "
                                    "vorhanden.")
            .arg(counts.added)
            .arg(counts.changed)
            .arg(counts.kept),
        QCoreApplication::translate("Marks", "Importieren"), TReportKind::Information);
    return true;
}
