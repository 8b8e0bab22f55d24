/*
 * Runs the search dialog: a query line, options and a result list that shows hits either from the
 * open translation or from one of the study texts. Changes to the query or options lead to
 * search(), which fills one of two models and selects its first row; go_to_row() then hands the
 * chosen hit to a callback supplied by the owner. The source box decides which model is in use,
 * its row 0 being the translation and row n the study text n - 1. Visibility of the footnote box
 * has to be settled before search() runs, because the search reads it.
 */
#include "search/searchdialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "state/appstate.h"
#include "navigat.h"
#include "qrntext.h"
#include "reader/session.h"
#include "reader/widetext.h"
#include "search/searchmodel.h"
#include "search/studysearchmodel.h"

// Both models are children of the dialog and live as long as it does, so the list can be switched
// between them freely. The closing search() brings the count line and the list into step with the
// still empty input.
TSearchDialog::TSearchDialog(QWidget* pParent, const TReaderSession& oSession,
                             std::function<void(ulong32)> fnGo)
    : QDialog(pParent),
      m_oSession(oSession),
      m_fnGo(std::move(fnGo)),
      m_pModel(new TSearchModel(this)),
      m_pStudyModel(new TStudySearchModel(this)) {
    setObjectName("SearchDialog");
    setWindowTitle(tr("Textsuche"));
    setModal(false);

    m_pInput = new QLineEdit(this);
    m_pInput->setObjectName("SearchInput");
    m_pInput->setClearButtonEnabled(true);
    m_pInput->setPlaceholderText(tr("Wörter, \"Wortfolge\" oder Stelle (John 3,16)"));
    // Hidden while there are no study texts to offer.
    m_pSource = new QComboBox(this);
    m_pSource->setObjectName("SearchSource");
    m_pSource->addItem(tr("Übersetzung"));
    m_pSourceLabel = new QLabel(tr("&Durchsuchen:"), this);
    m_pSourceLabel->setBuddy(m_pSource);
    m_pSource->setVisible(false);
    m_pSourceLabel->setVisible(false);
    m_pScope = new QComboBox(this);
    m_pScope->setObjectName("SearchScope");
    m_pScope->addItems({tr("Ganze Übersetzung"), tr("Dieser Abschnitt"), tr("Dieses Buch")});
    m_pExact = new QCheckBox(tr("&Akzente beachten"), this);
    m_pExact->setObjectName("SearchExact");
    // Shown for a text that holds notes beside its verses only.
    m_pInNotes = new QCheckBox(tr("In den &Fußnoten suchen"), this);
    m_pInNotes->setObjectName("SearchInNotes");
    m_pInNotes->setVisible(false);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName("SearchCount");
    m_pCount->setTextFormat(Qt::PlainText);  // it quotes what the user typed
    m_pResults = new QListView(this);
    m_pResults->setObjectName("SearchResults");
    m_pResults->setModel(m_pModel);
    m_pResults->setUniformItemSizes(true);  // only the rows in sight are decoded
    m_pResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pResults->setTextElideMode(Qt::ElideRight);
    m_pResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* pForm = new QFormLayout;
    QLabel* pInputLabel = new QLabel(tr("&Suchen nach:"), this);
    pInputLabel->setBuddy(m_pInput);
    pForm->addRow(pInputLabel, m_pInput);
    pForm->addRow(m_pSourceLabel, m_pSource);
    QLabel* pScopeLabel = new QLabel(tr("Suchen &in:"), this);
    pScopeLabel->setBuddy(m_pScope);
    pForm->addRow(pScopeLabel, m_pScope);
    pForm->addRow(QString(), m_pExact);
    pForm->addRow(QString(), m_pInNotes);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pCount);
    pLayout->addWidget(m_pResults, 1);
    m_pResults->setAccessibleName(tr("Fundstellen"));
    resize(420, 360);

    connect(m_pInput, &QLineEdit::textChanged, this, [this] { search(); });
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex(), so code that
    // changes the source itself has to call choose_source() afterwards.
    connect(m_pSource, &QComboBox::activated, this, [this] { choose_source(); });
    connect(m_pScope, &QComboBox::activated, this, [this] { search(); });
    connect(m_pExact, &QCheckBox::toggled, this, [this] { search(); });
    connect(m_pInNotes, &QCheckBox::toggled, this, [this] { search(); });
    connect(m_pResults, &QListView::activated, this,
            [this](const QModelIndex& index) { go_to_row(index.row()); });
    m_pInput->installEventFilter(this);
    search();
}

void TSearchDialog::set_text(IQuirnTextData* pText) {
    m_pModel->open(text_file_name(pText));
    // Set before search(), which ignores the check mark of a hidden box.
    m_pInNotes->setVisible(!searches_study() && m_pModel->has_extras());
    search();
}

void TSearchDialog::set_study_texts(const std::vector<std::string>& aDirs,
                                    std::function<void(const TStudyPlace&)> fnShow) {
    m_fnShowStudy = std::move(fnShow);
    // The choice is remembered by its label, since a text's row may differ in the new list. It
    // must be read before the box is cleared.
    const QString strChosen = searches_study() ? m_pSource->currentText() : QString();
    m_pStudyModel->set_directories(aDirs);
    m_pSource->clear();
    m_pSource->addItem(tr("Übersetzung"));
    // Rows are added in the model's order because search() derives the text's index from the row:
    // the second study text sits in row 2 and is searched as index 1.
    for (const TStudyText& oText : m_pStudyModel->texts()) {
        const QString strName = QString::fromStdString(oText.m_strName);
        switch (oText.m_eKind) {
            case qrn::study::Kind::kCommentary:
                m_pSource->addItem(tr("Kommentar: %1").arg(strName));
                break;
            case qrn::study::Kind::kLexicon:
                m_pSource->addItem(tr("Lexikon: %1").arg(strName));
                break;
            case qrn::study::Kind::kTopics:
                m_pSource->addItem(tr("Themen: %1").arg(strName));
                break;
        }
    }
    // findText() gives -1 when the earlier choice is gone, and max() turns that into row 0, the
    // translation.
    m_pSource->setCurrentIndex(std::max(0, m_pSource->findText(strChosen)));
    m_pSource->setVisible(m_pSource->count() > 1);
    m_pSourceLabel->setVisible(m_pSource->count() > 1);
    choose_source();
}

bool TSearchDialog::searches_study() const {
    // An empty box has index -1 and so counts as the translation too.
    return m_pSource->currentIndex() > 0;
}

void TSearchDialog::choose_bible() {
    if (searches_study()) {
        m_pSource->setCurrentIndex(0);
        choose_source();
    }
}

void TSearchDialog::choose_source() {
    const bool blStudy = searches_study();
    QAbstractItemModel* pRows = blStudy ? static_cast<QAbstractItemModel*>(m_pStudyModel)
                                        : static_cast<QAbstractItemModel*>(m_pModel);
    if (m_pResults->model() != pRows) {
        // A view makes a new selection model in setModel() and leaves the old one undeleted. It is
        // fetched before the switch and deleted after it, or each change of source would leave one
        // behind.
        QItemSelectionModel* pOld = m_pResults->selectionModel();
        m_pResults->setModel(pRows);
        delete pOld;
    }
    // A study text is searched whole, its notes being its text.
    m_pScope->setEnabled(!blStudy);
    m_pInNotes->setVisible(!blStudy && m_pModel->has_extras());
    search();
}

void TSearchDialog::search() {
    if (searches_study()) {
        m_pStudyModel->set_query(m_pSource->currentIndex() - 1, m_pInput->text(),
                                 m_pExact->isChecked());
        m_pCount->setText(m_pStudyModel->count_text());
        if (m_pStudyModel->rowCount() > 0) {
            m_pResults->setCurrentIndex(m_pStudyModel->index(0));
        }
        return;
    }
    const TNavigator* nav = m_oSession.m_pNavigator;
    // The row number is cast straight to the enum, so the entries added to the scope box must stay
    // in the order of TScope's values.
    const auto eScope = static_cast<TSearchModel::TScope>(m_pScope->currentIndex());
    // Kept so that follow_position() can tell whether the reader has since left the part or book
    // searched. Without a navigator both are 0.
    m_dwSearchedPart = nav != nullptr ? static_cast<ulong32>(nav->part()) : 0;
    m_dwSearchedBook = nav != nullptr ? nav->absolute_book() : 0;
    // isHidden() tells whether the box itself was hidden; isVisible() would also be false while
    // the dialog is not yet on screen, and the check mark would then be lost.
    m_pModel->set_query(m_pInput->text(), eScope, m_dwSearchedPart, m_dwSearchedBook,
                        m_pExact->isChecked(), !m_pInNotes->isHidden() && m_pInNotes->isChecked());
    m_pCount->setText(m_pModel->count_text());
    if (m_pModel->rowCount() > 0) {
        // Selecting the row does not activate it, so the reader stays where it is until the user
        // confirms the hit.
        m_pResults->setCurrentIndex(m_pModel->index(0));
    }
}

// Searches again only if the result depends on the position and that has changed. With the scope
// on the book, moving to another chapter of it keeps the list and the chosen row; entering another
// book renews them.
void TSearchDialog::follow_position() {
    const TNavigator* nav = m_oSession.m_pNavigator;
    if (nav == nullptr || searches_study()) {
        return;
    }
    const auto eScope = static_cast<TSearchModel::TScope>(m_pScope->currentIndex());
    if ((eScope == TSearchModel::kThisPart &&
         static_cast<ulong32>(nav->part()) != m_dwSearchedPart) ||
        (eScope == TSearchModel::kThisBook && nav->absolute_book() != m_dwSearchedBook)) {
        search();
    }
}

// A row outside the results, or a callback that is not set, makes this do nothing, so callers may
// pass row 0 without checking for hits.
void TSearchDialog::go_to_row(int iRow) {
    TStudyPlace oPlace;
    if (searches_study()) {
        if (m_fnShowStudy && m_pStudyModel->place_of_row(iRow, oPlace)) {
            m_fnShowStudy(oPlace);
        }
        return;
    }
    if (iRow >= 0 && iRow < m_pModel->rowCount() && m_fnGo) {
        m_fnGo(m_pModel->verse_of_row(iRow));
    }
}

bool TSearchDialog::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // In the input line, Return goes to the chosen row and the arrows choose one.
    if (pWatched == m_pInput && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        switch (pKey->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // With no row chosen this tries the first one.
                go_to_row(m_pResults->currentIndex().isValid() ? m_pResults->currentIndex().row()
                                                               : 0);
                return true;
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_PageDown:
            case Qt::Key_PageUp:
                // The list handles the key while the focus stays in the input line, so typing can
                // go on. Returning true keeps the key from the line edit as well.
                QCoreApplication::sendEvent(m_pResults, pEvent);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
