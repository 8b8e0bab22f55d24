// "Lesezeichen und Notizen": a window beside the main window (not modal) with every bookmark
// and note, filtered by label ("Ohne Etikett" for bookmarks without one) and by words in the
// notes, each row with the verse's reference and start in the shown text. Return or a
// double-click moves the reader there; labels can be renamed (onto another after asking) and
// deleted, marks deleted (Delete), the last change undone (Ctrl+Z), and all marks exported
// to and imported from a file.
#ifndef QRN_APP_USERMARKS_MARKSWINDOW_H
#define QRN_APP_USERMARKS_MARKSWINDOW_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "QRNDLL.h"
#include "marks/marks.h"

class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class TMarksModel;
struct TReaderSession;

class TMarksWindow : public QDialog {
  public:
    // Lists the marks for oSession's shown text (the session outlives the window); fnJump
    // moves the reader to an absolute verse of the shown text (as a jump); fnChanged shows the
    // page again after the window changed marks.
    TMarksWindow(QWidget* pParent, const TReaderSession& oSession,
                 std::function<void(ulong32)> fnJump, std::function<void()> fnChanged);

    // Reads the labels and the marks again (one read of the store) when they have changed
    // since the last read, here or in another program, and lists those the filters let
    // through.
    void refresh();
    // Writes every mark to a file in the JSON form; merges the marks of a file (either
    // form). False with a box when it fails.
    bool export_to(const QString& path);
    bool import_from(const QString& path);

    QListView* list() const { return m_pList; }
    TMarksModel* model() const { return m_pModel; }

  protected:
    void changeEvent(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

  private:
    void fill_labels();
    // Lists what the label and the search let through, without reading the store.
    void apply_filter();
    void jump_to_row(int iRow);
    void delete_rows();
    void undo();
    void rename_label();
    void delete_label();
    void changed();

    const TReaderSession& m_oSession;
    std::function<void(ulong32)> m_fnJump;
    std::function<void()> m_fnChanged;
    QComboBox* m_pLabel;
    QLineEdit* m_pSearch;
    QListView* m_pList;
    TMarksModel* m_pModel;
    QPushButton* m_pUndo;
    QPushButton* m_pRename;
    QPushButton* m_pDeleteLabel;
    // What undoes the last change: marks deleted put back, a label renamed back, a merge of
    // two labels taken apart (each bookmark that carried strFrom given its labels again).
    struct TUndo {
        enum EKind { kNone, kRestore, kRenameBack, kUnmerge } eKind = kNone;
        std::vector<qrn::marks::VerseMarks> aMarks;
        std::string strFrom, strTo;
    };
    TUndo m_oUndo;
    // What the rows were read from: the store, its state and the text they are shown in.
    struct TStamp {
        const void* pStore = nullptr;
        std::int64_t llElsewhere = -1;
        std::int64_t llHere = -1;
        const void* pText = nullptr;
        bool operator==(const TStamp& o) const {
            return pStore == o.pStore && llElsewhere == o.llElsewhere && llHere == o.llHere &&
                   pText == o.pText;
        }
    };
    TStamp m_oRead;
    bool m_blRead = false;
};

#endif
