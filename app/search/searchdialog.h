// app/search/: the search dialog and the model of its rows, over the command line's search
// engine. It moves the reader through the callback the main window gives it.
//
// "Textsuche": a dialog beside the main window (not modal) with one input line, a choice of
// where to search, a check box that keeps the accents (off: "corazon" finds "corazón"; kept
// while the dialog lives, not from one start to the next), the count and the list of what was
// found. The results follow each
// keystroke; Return or a double-click on a row moves the reader there, and the dialog stays
// open for the next one. Escape closes it.
//
// With study texts beside the program or among the user's, "Durchsuchen" offers them beside
// the shown Bible: then the rows are the commentary's, lexicon's or topical index's entries
// that hold the words, and a row is shown in the study pane.
#ifndef QRN_APP_SEARCH_SEARCHDIALOG_H
#define QRN_APP_SEARCH_SEARCHDIALOG_H

#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDialog>

#include "QRNDLL.h"

class IQuirnTextData;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class TSearchModel;
class TStudySearchModel;
struct TReaderSession;
struct TStudyPlace;

class TSearchDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TSearchDialog)

  public:
    // Searches around oSession's position (the session outlives the dialog); fnGo moves the
    // reader to an absolute verse of the shown text.
    TSearchDialog(QWidget* pParent, const TReaderSession& oSession,
                  std::function<void(ulong32)> fnGo);

    // Searches pText from now on (the text the main window shows); null: nothing to search.
    void set_text(IQuirnTextData* pText);
    // Offers the study texts of aDirs beside the Bible (none: the choice is hidden), the one
    // chosen kept when it is still there; fnShow shows an entry found.
    void set_study_texts(const std::vector<std::string>& aDirs,
                         std::function<void(const TStudyPlace&)> fnShow);
    // Whether a study text is searched rather than the Bible.
    bool searches_study() const;
    // Searches the Bible again, not a study text (for the page's "Alle Stellen").
    void choose_bible();
    // Runs the query again, for the text and the reader's position as they are now.
    void search();
    // Called when the reader has moved: with the scope on the reader's part or book, a move
    // to another one searches again, so that the list never shows the one left.
    void follow_position();
    // Moves the reader to what row iRow names.
    void go_to_row(int iRow);

    TSearchModel* model() const { return m_pModel; }
    TStudySearchModel* study_model() const { return m_pStudyModel; }
    // "Durchsuchen": the Bible, then each study text.
    QComboBox* source() const { return m_pSource; }
    QLineEdit* input() const { return m_pInput; }
    QComboBox* scope() const { return m_pScope; }
    QCheckBox* exact() const { return m_pExact; }
    // "In den Fußnoten suchen", shown for a text that holds extras.
    QCheckBox* in_notes() const { return m_pInNotes; }
    QLabel* count() const { return m_pCount; }
    QListView* results() const { return m_pResults; }

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    void choose_source();

    const TReaderSession& m_oSession;
    std::function<void(ulong32)> m_fnGo;
    std::function<void(const TStudyPlace&)> m_fnShowStudy;
    TSearchModel* m_pModel;
    TStudySearchModel* m_pStudyModel;
    QComboBox* m_pSource;
    QLabel* m_pSourceLabel;
    QLineEdit* m_pInput;
    QComboBox* m_pScope;
    QCheckBox* m_pExact;
    QCheckBox* m_pInNotes;
    QLabel* m_pCount;
    QListView* m_pResults;
    // The reader's part and book the shown rows were searched for.
    ulong32 m_dwSearchedPart = 0;
    ulong32 m_dwSearchedBook = 0;
};

#endif
