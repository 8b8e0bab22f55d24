#include "window/pageextrasview.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolTip>

#include "qrnimp.h"
#include "reader/lexicon.h"
#include "reader/notescopy.h"
#include "reader/textcodes.h"
#include "reader/textlist.h"
#include "state/readermarks.h"
#include "usermarks/pagemarks.h"
#include "state/charset1252.h"
#include "state/language.h"
#include "window/textpane.h"

namespace {

// Red that reads on the pane's background, light or dark.
QColor red_for(const QPalette& oPalette) {
    return oPalette.color(QPalette::Base).lightness() < 128 ? QColor(255, 120, 110)
                                                            : QColor(176, 0, 0);
}

}  // namespace

QString lexicon_entry(const std::string& strNumber) {
    // The lexicons lie where the texts do: beside the program and in the user's directory.
    static TLexiconShelf s_oLexicons;
    std::vector<std::string> aDirs{
        QCoreApplication::applicationDirPath().toLocal8Bit().toStdString()};
    for (const std::string& strDir : user_text_dirs()) {
        aDirs.push_back(strDir);
    }
    return QString::fromStdString(s_oLexicons.entry(strNumber, aDirs));
}

TPageExtrasView* TPageExtrasView::of(TTextPane* pPane) {
    if (auto* pView = pPane->findChild<TPageExtrasView*>(QString(), Qt::FindDirectChildrenOnly)) {
        return pView;
    }
    return new TPageExtrasView(pPane);
}

TPageExtrasView::TPageExtrasView(TTextPane* pPane) : QObject(pPane), m_pPane(pPane) {
    pPane->viewport()->installEventFilter(this);
    // A screen reader hears what stands at the caret: a marker's note, a word's numbers.
    connect(pPane, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_oExtras.empty()) {
            m_pPane->setAccessibleDescription(tip_at(m_pPane->textCursor().position()));
        }
    });
}

void TPageExtrasView::set_actions(
    std::function<void(ulong32)> fnJump, std::function<void(const QString&)> fnAllPlaces,
    std::function<const qrn::extras::ExtrasView*(IQuirnTextData*)> fnExtrasOf) {
    m_fnJump = std::move(fnJump);
    m_fnAllPlaces = std::move(fnAllPlaces);
    m_fnExtrasOf = std::move(fnExtrasOf);
}

QString TPageExtrasView::verse_with_notes(ulong32 dwVerse) const {
    const qrn::extras::ExtrasView* pExtras =
        m_fnExtrasOf && m_pText != nullptr ? m_fnExtrasOf(m_pText) : nullptr;
    return pExtras == nullptr ? QString()
                              : QString::fromStdString(::verse_with_notes(
                                    m_pText, *pExtras, dwVerse, reference_style()));
}

void TPageExtrasView::set_page(IQuirnTextData* pText, TPageExtras oExtras, bool blRed) {
    m_pText = pText;
    m_oExtras = std::move(oExtras);
    if (m_oExtras.aHeadings.empty() && m_oExtras.aNotes.empty() &&
        (!blRed || m_oExtras.aJesus.empty())) {
        return;
    }
    QTextCursor c(m_pPane->document());
    c.beginEditBlock();
    const auto format = [&](int iStart, int iEnd, const QTextCharFormat& f) {
        c.setPosition(m_pPane->doc_position(iStart));
        c.setPosition(m_pPane->doc_position(iEnd), QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
    };
    QTextCharFormat oHeading;
    oHeading.setFontWeight(QFont::Bold);
    for (const TPageRange& r : m_oExtras.aHeadings) {
        format(r.iStart, r.iEnd, oHeading);
    }
    if (blRed) {
        QTextCharFormat oRed;
        oRed.setForeground(red_for(m_pPane->palette()));
        for (const TPageRange& r : m_oExtras.aJesus) {
            format(r.iStart, r.iEnd, oRed);
        }
    }
    QTextCharFormat oMarker;
    oMarker.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    oMarker.setFontWeight(QFont::Bold);
    oMarker.setForeground(m_pPane->palette().color(QPalette::Link));
    for (const TPageNote& n : m_oExtras.aNotes) {
        format(n.iAt, n.iAt + 1, oMarker);
    }
    c.endEditBlock();
}

const TPageNote* TPageExtrasView::note_at(int iPosition) const {
    const int iOffset = m_pPane->page_offset(iPosition);
    const TPageNote* pNote = m_oExtras.note_at(iOffset);
    return pNote != nullptr || iOffset == 0 ? pNote : m_oExtras.note_at(iOffset - 1);
}

const TPageWord* TPageExtrasView::word_at(int iPosition) const {
    const int iOffset = m_pPane->page_offset(iPosition);
    const TPageWord* pWord = m_oExtras.word_at(iOffset);
    return pWord != nullptr || iOffset == 0 ? pWord : m_oExtras.word_at(iOffset - 1);
}

QString TPageExtrasView::name_at(int iPosition) const {
    if (const TPageNote* pNote = note_at(iPosition)) {
        return pNote->oNote.kind == qrn::extras::Note::kCrossReference ? tr("Querverweis")
                                                                       : tr("Fußnote");
    }
    return word_at(iPosition) != nullptr ? tr("Strong-Nummer") : QString();
}

QString TPageExtrasView::tip_at(int iPosition) const {
    if (const TPageNote* pNote = note_at(iPosition)) {
        return name_at(iPosition) + QStringLiteral(": ") +
               QString::fromStdString(pNote->oNote.text);
    }
    const TPageWord* pWord = word_at(iPosition);
    if (pWord == nullptr) {
        return {};
    }
    QStringList aLines;
    for (const std::string& strNumber : pWord->aStrongs) {
        const QString strEntry = lexicon_entry(strNumber);
        aLines << QString::fromStdString(strNumber) +
                      (strEntry.isEmpty() ? QString() : QStringLiteral(": ") + strEntry);
    }
    if (!pWord->strMorph.empty()) {
        aLines << tr("Morphologie: %1").arg(QString::fromStdString(pWord->strMorph));
    }
    return aLines.join('\n');
}

bool TPageExtrasView::follow_at(int iPosition) {
    const TPageNote* pNote = note_at(iPosition);
    if (pNote == nullptr || pNote->oNote.targets.empty() || m_pText == nullptr || !m_fnJump) {
        return false;
    }
    const qrn::extras::Target& t = pNote->oNote.targets.front();
    if (t.book == 0) {
        return false;
    }
    const std::optional<std::uint32_t> oVerse =
        numbered_text_of(m_pText).locate(t.book - 1, {t.chapter, t.verse == 0 ? 1 : t.verse});
    if (!oVerse) {
        return false;
    }
    m_fnJump(*oVerse);
    return true;
}

void TPageExtrasView::add_actions(QMenu* pMenu, int iPosition) {
    const TPageMarks* pMarks = TPageMarks::find(m_pPane);
    const TPageVerse* pVerse = pMarks != nullptr ? pMarks->verse_at(iPosition) : nullptr;
    const QString strWithNotes =
        pVerse != nullptr ? verse_with_notes(pVerse->dwAbsVerse) : QString();
    if (!strWithNotes.isEmpty()) {
        QAction* pCopy = pMenu->addAction(tr("Vers mit Anmerkungen kopieren"));
        pCopy->setObjectName("CopyVerseWithNotes");
        connect(pCopy, &QAction::triggered, pMenu,
                [strWithNotes] { QGuiApplication::clipboard()->setText(strWithNotes); });
    }
    if (const TPageNote* pNote = note_at(iPosition)) {
        const QString strText = QString::fromStdString(pNote->oNote.text);
        pMenu->addSeparator();
        QAction* pCopy = pMenu->addAction(pNote->oNote.kind == qrn::extras::Note::kCrossReference
                                              ? tr("Querverweis kopieren")
                                              : tr("Fußnote kopieren"));
        connect(pCopy, &QAction::triggered, pMenu,
                [strText] { QGuiApplication::clipboard()->setText(strText); });
        return;
    }
    const TPageWord* pWord = word_at(iPosition);
    if (pWord == nullptr || !m_fnAllPlaces) {
        return;
    }
    pMenu->addSeparator();
    for (const std::string& strNumber : pWord->aStrongs) {
        const QString strShown = QString::fromStdString(strNumber);
        QAction* pAll = pMenu->addAction(tr("Alle Stellen: %1").arg(strShown));
        connect(pAll, &QAction::triggered, pMenu, [this, strShown] { m_fnAllPlaces(strShown); });
    }
}

bool TPageExtrasView::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (m_oExtras.empty()) {
        return QObject::eventFilter(pWatched, pEvent);
    }
    if (pEvent->type() == QEvent::ToolTip) {
        const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        const int iPosition = m_pPane->cursorForPosition(pHelp->pos()).position();
        const QString strTip = tip_at(iPosition);
        if (strTip.isEmpty()) {
            return QObject::eventFilter(pWatched, pEvent);  // the marks' signs may have one
        }
        QToolTip::showText(pHelp->globalPos(), strTip, m_pPane->viewport());
        m_pPane->viewport()->setAccessibleDescription(strTip);
        return true;
    }
    if (pEvent->type() == QEvent::MouseButtonRelease) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton || m_pPane->textCursor().hasSelection()) {
            return QObject::eventFilter(pWatched, pEvent);
        }
        const int iPosition = m_pPane->cursorForPosition(pMouse->position().toPoint()).position();
        if (follow_at(iPosition)) {
            return true;
        }
        // A click on a tagged word shows what hovering shows.
        if (word_at(iPosition) != nullptr) {
            QToolTip::showText(pMouse->globalPosition().toPoint(), tip_at(iPosition),
                               m_pPane->viewport());
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}
