// "Lesezeichen und Notizen": a window beside the main window (not modal) with every bookmark
// and note, filtered by label ("Ohne Etikett" for bookmarks without one) and by words in the
// notes, each row with the verse's reference and start in the shown text. Return or a
// double-click moves the reader there; labels can be renamed and deleted, marks deleted
// (the last deletion undone), and all marks exported to and imported from a file.
#ifndef QRN_APP_USERMARKS_MARKSWINDOW_H
#define QRN_APP_USERMARKS_MARKSWINDOW_H

#include <functional>
#include <vector>

#include <QDialog>

#include "QRNDLL.h"
#include "marks/marks.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TMarksWindow : public QDialog {
  public:
    // fnJump moves the reader to an absolute verse of the shown text (as a jump); fnChanged
    // shows the page again after the window changed marks.
    TMarksWindow(QWidget* pParent, std::function<void(ulong32)> fnJump,
                 std::function<void()> fnChanged);

    // Reads the labels and the marks again and lists those the filters let through.
    void refresh();
    // Writes every mark to a file in the JSON form; merges the marks of a file (either
    // form). False with a box when it fails.
    bool export_to(const QString& path);
    bool import_from(const QString& path);

    QListWidget* list() const { return m_pList; }

  protected:
    void changeEvent(QEvent* pEvent) override;

  private:
    void fill_labels();
    void jump_to_row(int iRow);
    void delete_rows();
    void undo();
    void rename_label();
    void delete_label();
    void changed();

    std::function<void(ulong32)> m_fnJump;
    std::function<void()> m_fnChanged;
    QComboBox* m_pLabel;
    QLineEdit* m_pSearch;
    QListWidget* m_pList;
    QPushButton* m_pUndo;
    std::vector<qrn::marks::VerseMarks> m_aRows;  // as listed
    std::vector<qrn::marks::VerseMarks> m_aUndo;  // what the last deletion took
};

#endif
