// app/study/: the study pane "Studium" beside the page: the commentary entry of the shown
// verse, the lexicon or topical index entry of a Strong's number or word asked for, their
// references as links. The study texts and their entries are the core's
// (reader/studyshelf.h); the window places the pane and tells it where the page is.
#ifndef QRN_APP_STUDY_STUDYPANE_H
#define QRN_APP_STUDY_STUDYPANE_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "marks/marks.h"

class QComboBox;
class QLineEdit;
class QTextBrowser;
class QUrl;
class TStudyShelf;
struct TStudyEntry;
struct TStudyPlace;

class TStudyPane : public QWidget {
    Q_OBJECT

  public:
    // The pane over the study texts of oShelf, which its window owns and keeps for the
    // pane's life (not opened until the pane is shown); fnJump moves the page to a verse a
    // link names (English numbering). Hidden.
    TStudyPane(QWidget* pParent, TStudyShelf& oShelf,
               std::function<void(const qrn::marks::VerseKey&)> fnJump);
    ~TStudyPane() override;

    // Whether any study text lies in the directories.
    bool has_texts() const;
    // The directories the shelf lists its study texts from.
    const std::vector<std::string>& directories() const;
    // Lists the shelf's study texts again (one has been added).
    void reload();
    // The commentary entry whose range holds oVerse (English numbering); it is shown once
    // the pane is (the latest verse counts).
    void show_verse(const qrn::marks::VerseKey& oVerse);
    // The entry of strKey ("G26", "H430", a word, a topic) in the chosen lexicon, else in
    // the first that has it.
    void show_key(const QString& strKey);

    // Shows an entry a search found: its commentary chosen at its first verse, or its lexicon
    // or topical index chosen at its key.
    void show_place(const TStudyPlace& oPlace);

    // The names of the commentary and the lexicon chosen; empty: the first there is.
    QString commentary() const;
    QString lexicon() const;
    void set_choice(const QString& strCommentary, const QString& strLexicon);

  protected:
    void showEvent(QShowEvent* pEvent) override;

  private:
    void fill_choices();
    void show_commentary();
    void show_lexicon();
    void follow_link(const QUrl& oUrl);
    QString entry_html(const TStudyEntry& oEntry) const;

    TStudyShelf& m_oShelf;
    std::function<void(const qrn::marks::VerseKey&)> m_fnJump;
    QComboBox* m_pCommentaries = nullptr;
    QTextBrowser* m_pCommentary = nullptr;
    QComboBox* m_pLexicons = nullptr;
    QLineEdit* m_pKey = nullptr;
    QTextBrowser* m_pLexicon = nullptr;
    qrn::marks::VerseKey m_oVerse;
    QString m_strCommentary, m_strLexicon;  // chosen, perhaps not (yet) installed
    bool m_blFilled = false;
};

// The study pane of the main window pWindow, or null (no study texts).
TStudyPane* study_pane(QWidget* pWindow);

// Shows the lexicon entry of a Strong's number ("G26", "H430", "strong:H0430") in the study
// pane of pWindow, when the window has one and it is shown; for the page's Strong's hover.
void show_strongs_entry(QWidget* pWindow, const QString& strNumber);

#endif
