// Dialogs built from templates in dialog units: the controls of a template placed by
// converting its units with the dialog font's base units, each control findable by its id.
#ifndef QRN_APP_DIALOGS_DLGTEMPLATE_H
#define QRN_APP_DIALOGS_DLGTEMPLATE_H

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QRect>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Standard command ids of the dialogs.
enum : int {
    IDC_OK = 1,
    IDC_CANCEL = 2,
    IDC_HELP = 9,
};

// Dialog units to pixels: a horizontal unit is a quarter of the font's average character
// width (of its letters), a vertical unit an eighth of its height (rounded down).
class TDialogUnits {
  public:
    explicit TDialogUnits(const QFont& oFont);
    int x(int iUnits) const { return iUnits * m_iBaseX / 4; }
    int y(int iUnits) const { return iUnits * m_iBaseY / 8; }
    QRect rect(int x, int y, int cx, int cy) const;
    int base_x() const { return m_iBaseX; }
    int base_y() const { return m_iBaseY; }

  private:
    int m_iBaseX;
    int m_iBaseY;
};

// The font every dialog template names: a plain sans serif face at 8 points.
QFont dialog_font();

// A modal dialog whose controls come from a template. Commands of buttons and of user choices
// in drop-down lists arrive in on_command(id); ids without a control are not handled.
class TTemplateDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TTemplateDialog)

  public:
    // Size and offset (from the owner's top-left corner) in dialog units.
    TDialogUnits units() const { return m_oUnits; }
    // The control with the id, or null (GetDlgItem).
    QWidget* item(int iId) const;

  protected:
    TTemplateDialog(QWidget* pParent, const char* cszObjectName, const QString& strTitle, int x,
                    int y, int cx, int cy);

    // The notification code of a user's choice in a drop-down list.
    static constexpr unsigned kSelChange = 1;

    // Handles one command: a click on a push button, a user's choice in a drop-down list
    // (uCode kSelChange).
    virtual void on_command(int iId, unsigned uCode) = 0;
    // The buttons every template dialog shares: OK ends with 1, Abbruch with 0, Hilfe shows
    // its box. False for any other id.
    bool on_standard_button(int iId);

    QPushButton* add_button(int iId, const QString& strText, const QRect& rDlu, bool blDefault,
                            const char* cszName);
    // OK (the default button), Abbruch and Hilfe, in this order, at their places in dialog
    // units; a null rectangle leaves Abbruch out.
    void add_standard_buttons(const QRect& rOk, const QRect& rCancel, const QRect& rHelp);
    QCheckBox* add_check_box(int iId, const QString& strText, const QRect& rDlu,
                             const char* cszName);
    QGroupBox* add_group(const QString& strText, const QRect& rDlu);
    QLabel* add_static(int iId, const QString& strText, const QRect& rDlu, const char* cszName,
                       Qt::Alignment eAlign = Qt::AlignLeft | Qt::AlignTop);
    QComboBox* add_drop_list(int iId, const QRect& rDlu, const char* cszName);
    QLabel* add_icon(const QRect& rDlu);
    QPlainTextEdit* add_read_only_edit(int iId, const QRect& rDlu, const char* cszName);
    // Sets the text of a control (WM_SETTEXT): from Windows-1252, or already Unicode. An
    // edit control takes CR LF as one line break.
    void set_item_text(int iId, const char* cszText);
    void set_item_text(int iId, const QString& strText);

  private:
    void place(QWidget* pWidget, int iId, const QRect& rDlu, const char* cszName);

    TDialogUnits m_oUnits;
};

// The "Hilfe" button of every dialog.
void show_help_stub(QWidget* pDialog);

#endif
