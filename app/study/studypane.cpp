/*
 * Fills two selection boxes with the installed commentaries and lexicons, looks up entries in the
 * shelf and shows them as HTML whose links lead back into the pane or out to the page. A verse or
 * key is first kept in a member or the key field, and show_commentary() or show_lexicon() then
 * reads it from there. Nothing is looked up until fill_choices() has run, which the first
 * showEvent() sees to; m_blFilled records it. The chosen names are kept apart from the boxes, so a
 * name not installed outlasts a refill.
 */
#include "study/studypane.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "reader/studyshelf.h"

namespace {

// study_pane() finds the pane by this object name, so the constructor must set the same one.
const char* const kPaneName = "studyPane";
// Links: "verse:JHN/3/16", "strong:G25".
const char* const kVerseScheme = "verse";
const char* const kStrongScheme = "strong";

// uFrom and uTo are byte offsets into UTF-8 text and must fall between characters. Line breaks
// become tags only after the escaping, which would otherwise turn the tags into visible text.
QString escaped(const std::string& strText, std::size_t uFrom, std::size_t uTo) {
    return QString::fromUtf8(strText.data() + uFrom, static_cast<int>(uTo - uFrom))
        .toHtmlEscaped()
        .replace('\n', QStringLiteral("<br>"));
}

QString verse_href(const qrn::marks::VerseKey& k) {
    return QStringLiteral("%1:%2/%3/%4")
        .arg(QLatin1String(kVerseScheme), QString::fromStdString(k.book))
        .arg(k.chapter)
        .arg(k.verse);
}

QTextBrowser* make_browser(QWidget* pParent, const QString& strName, const char* cszObject) {
    auto* pBrowser = new QTextBrowser(pParent);
    pBrowser->setObjectName(QLatin1String(cszObject));
    // The browser would otherwise try to load a verse or strong link as a document; now it only
    // reports the click, which follow_link() handles.
    pBrowser->setOpenLinks(false);
    pBrowser->setAccessibleName(strName);
    return pBrowser;
}

}  // namespace

TStudyPane::TStudyPane(QWidget* pParent, TStudyShelf& oShelf,
                       std::function<void(const qrn::marks::VerseKey&)> fnJump)
    : QWidget(pParent), m_oShelf(oShelf), m_fnJump(std::move(fnJump)) {
    setObjectName(QLatin1String(kPaneName));
    setAccessibleName(tr("Studium"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pCommentaryLabel = new QLabel(tr("&Kommentar"), this);
    m_pCommentaries = new QComboBox(this);
    m_pCommentaries->setObjectName(QStringLiteral("studyCommentaries"));
    m_pCommentaries->setAccessibleName(tr("Kommentar"));
    pCommentaryLabel->setBuddy(m_pCommentaries);
    m_pCommentary = make_browser(this, tr("Kommentar zum Vers"), "studyCommentary");
    auto* pLexiconLabel = new QLabel(tr("&Lexikon"), this);
    m_pLexicons = new QComboBox(this);
    m_pLexicons->setObjectName(QStringLiteral("studyLexicons"));
    m_pLexicons->setAccessibleName(tr("Lexikon"));
    pLexiconLabel->setBuddy(m_pLexicons);
    m_pKey = new QLineEdit(this);
    m_pKey->setObjectName(QStringLiteral("studyKey"));
    m_pKey->setAccessibleName(tr("Nachschlagen"));
    m_pKey->setPlaceholderText(tr("Strong-Nummer, Wort oder Thema"));
    m_pLexicon = make_browser(this, tr("Lexikoneintrag"), "studyLexicon");
    for (QWidget* w :
         {static_cast<QWidget*>(pCommentaryLabel), static_cast<QWidget*>(m_pCommentaries)}) {
        pLayout->addWidget(w);
    }
    pLayout->addWidget(m_pCommentary, 1);
    pLayout->addWidget(pLexiconLabel);
    pLayout->addWidget(m_pLexicons);
    pLayout->addWidget(m_pKey);
    pLayout->addWidget(m_pLexicon, 1);
    // activated comes only from the user's choice, not from fill_choices() setting an index. So a
    // box that falls back to its first entry does not overwrite the remembered name.
    connect(m_pCommentaries, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_strCommentary = m_pCommentaries->currentText();
        show_commentary();
    });
    connect(m_pLexicons, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_strLexicon = m_pLexicons->currentText();
        show_lexicon();
    });
    connect(m_pKey, &QLineEdit::returnPressed, this, [this] { show_lexicon(); });
    connect(m_pCommentary, &QTextBrowser::anchorClicked, this, &TStudyPane::follow_link);
    connect(m_pLexicon, &QTextBrowser::anchorClicked, this, &TStudyPane::follow_link);
    // Hidden explicitly, the pane stays closed when its parent window is shown.
    hide();
}

TStudyPane::~TStudyPane() = default;

bool TStudyPane::has_texts() const {
    return !m_oShelf.empty();
}

const std::vector<std::string>& TStudyPane::directories() const {
    return m_oShelf.directories();
}

// Clearing m_blFilled makes a hidden pane fill its boxes at its next showEvent(); a visible one
// gets no such event and is filled here.
void TStudyPane::reload() {
    m_oShelf.reload();
    m_blFilled = false;
    if (isVisible()) {
        fill_choices();
        show_commentary();
        show_lexicon();
    }
}

void TStudyPane::showEvent(QShowEvent* pEvent) {
    QWidget::showEvent(pEvent);
    if (!m_blFilled) {
        fill_choices();
        show_commentary();
        show_lexicon();
    }
}

void TStudyPane::fill_choices() {
    m_blFilled = true;
    const auto fill = [](QComboBox* pBox, const std::vector<std::string>& aNames,
                         const QString& strChosen) {
        pBox->clear();
        for (const std::string& strName : aNames) {
            pBox->addItem(QString::fromStdString(strName));
        }
        const int i = pBox->findText(strChosen);
        pBox->setCurrentIndex(i >= 0 ? i : 0);
        pBox->setEnabled(pBox->count() > 0);
    };
    fill(m_pCommentaries, m_oShelf.names(qrn::study::Kind::kCommentary), m_strCommentary);
    fill(m_pLexicons, m_oShelf.names(qrn::study::Kind::kLexicon), m_strLexicon);
}

// Links hold byte offsets into m_strText and must come in order without overlapping, since each
// step writes the text from uAt to the link, then the link, and moves uAt behind it. For "see John
// 3:16." with a link at 4 of length 9, bytes 0 to 4 come out plain, 4 to 13 as the anchor, and 13
// to 14 after the loop. Verses listed apart from the text follow in their own paragraph.
QString TStudyPane::entry_html(const TStudyEntry& oEntry) const {
    QString strHtml = QStringLiteral("<p><b>%1</b></p><p>")
                          .arg(QString::fromStdString(oEntry.m_strHeading).toHtmlEscaped());
    std::size_t uAt = 0;
    for (const TStudyLink& oLink : oEntry.m_aLinks) {
        const QString strHref =
            oLink.m_strStrongs.empty()
                ? verse_href(oLink.m_oVerse)
                : QStringLiteral("%1:%2").arg(QLatin1String(kStrongScheme),
                                              QString::fromStdString(oLink.m_strStrongs));
        strHtml += escaped(oEntry.m_strText, uAt, oLink.m_uStart) +
                   QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(strHref, escaped(oEntry.m_strText, oLink.m_uStart,
                                             oLink.m_uStart + oLink.m_uLength));
        uAt = oLink.m_uStart + oLink.m_uLength;
    }
    strHtml += escaped(oEntry.m_strText, uAt, oEntry.m_strText.size()) + QStringLiteral("</p>");
    if (!oEntry.m_aVerses.empty()) {
        QStringList aLinks;
        for (const auto& [strShown, oKey] : oEntry.m_aVerses) {
            aLinks << QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(verse_href(oKey), QString::fromStdString(strShown).toHtmlEscaped());
        }
        strHtml +=
            QStringLiteral("<p>") + aLinks.join(QStringLiteral("; ")) + QStringLiteral("</p>");
    }
    return strHtml;
}

void TStudyPane::show_verse(const qrn::marks::VerseKey& oVerse) {
    if (oVerse == m_oVerse) {
        return;
    }
    m_oVerse = oVerse;
    if (isVisible()) {
        show_commentary();
    }
}

void TStudyPane::show_commentary() {
    // The box is still empty before the first filling; without this test the pane would claim that
    // no commentary is installed.
    if (!m_blFilled) {
        return;
    }
    TStudyEntry oEntry;
    if (m_pCommentaries->count() == 0) {
        m_pCommentary->setPlainText(tr("Kein Kommentar installiert."));
    } else if (m_oShelf.commentary_entry(m_pCommentaries->currentText().toStdString(), m_oVerse,
                                         oEntry)) {
        m_pCommentary->setHtml(entry_html(oEntry));
    } else {
        m_pCommentary->setPlainText(tr("Zu diesem Vers hat der Kommentar keinen Eintrag."));
    }
}

void TStudyPane::show_key(const QString& strKey) {
    m_pKey->setText(strKey);
    if (isVisible()) {
        show_lexicon();
    }
}

// The chosen lexicon is asked first and, only when it has no such entry, a second lookup goes
// without a name; the box keeps its choice even when that one succeeds.
void TStudyPane::show_lexicon() {
    if (!m_blFilled) {
        return;
    }
    const QString strKey = m_pKey->text().trimmed();
    TStudyEntry oEntry;
    if (strKey.isEmpty()) {
        m_pLexicon->clear();
    } else if (m_oShelf.keyed_entry(m_pLexicons->currentText().toStdString(), strKey.toStdString(),
                                    oEntry) ||
               m_oShelf.keyed_entry(std::string(), strKey.toStdString(), oEntry)) {
        m_pLexicon->setHtml(entry_html(oEntry));
    } else {
        m_pLexicon->setPlainText(tr("Kein Eintrag „%1“.").arg(strKey));
    }
}

// For verse:JHN/3/16 the path splits into JHN, 3 and 16, and the page jumps there. Other schemes,
// another number of parts or an empty m_fnJump leave the click without effect; calling an empty
// std::function would throw.
void TStudyPane::follow_link(const QUrl& oUrl) {
    if (oUrl.scheme() == QLatin1String(kStrongScheme)) {
        show_key(oUrl.path());
        return;
    }
    const QStringList aParts = oUrl.path().split('/');
    if (oUrl.scheme() == QLatin1String(kVerseScheme) && aParts.size() == 3 && m_fnJump) {
        m_fnJump({aParts[0].toStdString(), aParts[1].toInt(), aParts[2].toInt()});
    }
}

// The verse is set directly, since show_verse() would look it up at once in the commentary the box
// still shows. Before the first filling the place is only remembered, and showEvent() brings it
// up.
void TStudyPane::show_place(const TStudyPlace& oPlace) {
    const QString strName = QString::fromStdString(oPlace.m_strName);
    if (oPlace.m_eKind == qrn::study::Kind::kCommentary) {
        m_strCommentary = strName;
        m_oVerse = oPlace.m_oVerse;
    } else {
        m_strLexicon = strName;
        m_pKey->setText(QString::fromStdString(oPlace.m_strKey));
    }
    if (m_blFilled) {
        fill_choices();
        show_commentary();
        show_lexicon();
    }
}

QString TStudyPane::commentary() const {
    return m_strCommentary;
}

QString TStudyPane::lexicon() const {
    return m_strLexicon;
}

void TStudyPane::set_choice(const QString& strCommentary, const QString& strLexicon) {
    m_strCommentary = strCommentary;
    m_strLexicon = strLexicon;
    if (m_blFilled) {
        fill_choices();
        show_commentary();
        show_lexicon();
    }
}

TStudyPane* study_pane(QWidget* pWindow) {
    return pWindow != nullptr ? pWindow->findChild<TStudyPane*>(QLatin1String(kPaneName)) : nullptr;
}

// Without a window or a pane nothing happens.
void show_strongs_entry(QWidget* pWindow, const QString& strNumber) {
    if (TStudyPane* pPane = study_pane(pWindow)) {
        pPane->show_key(strNumber);
    }
}
