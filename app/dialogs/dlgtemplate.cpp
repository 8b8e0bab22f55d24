/*
 * Builds fixed-size modal dialogs from templates measured in dialog units. TDialogUnits derives
 * the pixel scale from the dialog font, and the dialog constructor uses it for its own size and
 * position. The add functions then create child widgets and pass them through place(), which
 * scales the rectangle and stores the control id on the widget. That id links the rest: item()
 * finds a control by it, and button clicks and list selections arrive with it in on_command(). A
 * derived class handles its own ids there and leaves OK, Cancel and Help to on_standard_button().
 */
#include "dialogs/dlgtemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>

#include "state/appstate.h"
#include "state/charset1252.h"
#include "look/icon.h"

namespace {

// Name of the dynamic property that carries a control's id. Widgets placed with id 0, such as
// frames and icons, do not have it.
const char kIdProperty[] = "controlId";

// Where a template's offset counts from: the owner's client area (below a main window's
// menu), else the screen.
QPoint client_origin(const QWidget* pOwner) {
    if (pOwner == nullptr) {
        return QPoint(0, 0);
    }
    if (const auto* pMain = qobject_cast<const QMainWindow*>(pOwner)) {
        // A main window without a central widget falls through to its own origin below.
        if (pMain->centralWidget() != nullptr) {
            return pMain->centralWidget()->mapToGlobal(QPoint(0, 0));
        }
    }
    return pOwner->mapToGlobal(QPoint(0, 0));
}

}  // namespace

TDialogUnits::TDialogUnits(const QFont& oFont) {
    const QFontMetrics fm(oFont);
    // The average width of the 52 letters, rounded: the platform the templates were drawn
    // for measures it so, and narrower measures (such as the width of an "x") clip labels.
    const int iLetters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it. 312
    // pixels give 12, then 13 / 2 = 6; 338 pixels (6.5 on average) give 13, then 14 / 2 = 7. The
    // lower bound of 1 keeps the scale from becoming zero.
    m_iBaseX = std::max(1, (iLetters / 26 + 1) / 2);
    m_iBaseY = std::max(1, fm.height());
}

// Width and height are scaled on their own, not as the difference of two scaled corners, so
// controls of equal template size get equal pixel sizes wherever they stand.
QRect TDialogUnits::rect(int x0, int y0, int cx, int cy) const {
    return QRect(x(x0), y(y0), x(cx), y(cy));
}

// Keeps the application's font family but fixes the size at 8 points. The constructor uses it both
// for the units and for the dialog, so that boxes and labels are measured alike.
QFont dialog_font() {
    QFont oFont = QApplication::font();
    oFont.setPointSize(8);
    return oFont;
}

TTemplateDialog::TTemplateDialog(QWidget* pParent, const char* cszObjectName,
                                 const QString& strTitle, int x, int y, int cx, int cy)
    : QDialog(pParent), m_oUnits(dialog_font()) {
    setObjectName(QString::fromLatin1(cszObjectName));
    // The child widgets inherit this font, which must be the one m_oUnits was built from; with
    // another, labels would no longer fit their scaled boxes.
    setFont(dialog_font());
    setWindowTitle(strTitle);
    // Title bar and system menu only: no help button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(m_oUnits.x(cx), m_oUnits.y(cy));
    move(client_origin(pParent) + QPoint(m_oUnits.x(x), m_oUnits.y(y)));
}

QWidget* TTemplateDialog::item(int iId) const {
    // Only direct children are searched, which leaves out the inner widgets of combo boxes and
    // edits.
    const QList<QWidget*> aChildren = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* pChild : aChildren) {
        const QVariant v = pChild->property(kIdProperty);
        // A missing property reads as 0 through toInt(), so without isValid() a search for id 0
        // would return some frame or icon.
        if (v.isValid() && v.toInt() == iId) {
            return pChild;
        }
    }
    return nullptr;
}

void TTemplateDialog::place(QWidget* pWidget, int iId, const QRect& rDlu, const char* cszName) {
    if (iId != 0) {
        pWidget->setProperty(kIdProperty, iId);
    }
    if (cszName != nullptr) {
        pWidget->setObjectName(QString::fromLatin1(cszName));
    }
    // Sets position and size together, so a caller that wants another size, like add_drop_list()
    // and add_icon(), must resize after this call.
    pWidget->setGeometry(m_oUnits.rect(rDlu.x(), rDlu.y(), rDlu.width(), rDlu.height()));
}

QPushButton* TTemplateDialog::add_button(int iId, const QString& strText, const QRect& rDlu,
                                         bool blDefault, const char* cszName) {
    QPushButton* pButton = new QPushButton(strText, this);
    place(pButton, iId, rDlu, cszName);
    // As on the platform the templates come from, the focused push button takes Return;
    // otherwise the default one does.
    pButton->setAutoDefault(true);
    pButton->setDefault(blDefault);
    // The id is captured by value, and on_command() is looked up at the click, so it reaches the
    // derived class's override. Code 0 marks a click, as opposed to kSelChange from a list.
    connect(pButton, &QPushButton::clicked, this, [this, iId] { on_command(iId, 0); });
    return pButton;
}

QCheckBox* TTemplateDialog::add_check_box(int iId, const QString& strText, const QRect& rDlu,
                                          const char* cszName) {
    // No signal is connected: ticking the box sends no command, and the dialog asks for its state
    // when needed.
    QCheckBox* pBox = new QCheckBox(strText, this);
    place(pBox, iId, rDlu, cszName);
    return pBox;
}

QGroupBox* TTemplateDialog::add_group(const QString& strText, const QRect& rDlu) {
    QGroupBox* pGroup = new QGroupBox(strText, this);
    place(pGroup, 0, rDlu, nullptr);
    pGroup->setFocusPolicy(Qt::NoFocus);
    // A frame drawn behind the controls it surrounds, not their parent.
    pGroup->lower();
    return pGroup;
}

QLabel* TTemplateDialog::add_static(int iId, const QString& strText, const QRect& rDlu,
                                    const char* cszName, Qt::Alignment eAlign) {
    QLabel* pLabel = new QLabel(strText, this);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setAlignment(eAlign);
    // A label of 8 units stays on one line, while the 16-unit position labels of the copy dialog
    // may wrap.
    pLabel->setWordWrap(rDlu.height() > 8);
    place(pLabel, iId, rDlu, cszName);
    return pLabel;
}

QComboBox* TTemplateDialog::add_drop_list(int iId, const QRect& rDlu, const char* cszName) {
    QComboBox* pCombo = new QComboBox(this);
    pCombo->setEditable(false);
    place(pCombo, iId, rDlu, cszName);
    // The template's height includes the opened list, which Qt sizes itself.
    pCombo->resize(pCombo->width(), pCombo->sizeHint().height());
    // One row is counted per 8 units, less one for the closed box: a height of 80 shows 80 / 8 - 1
    // = 9 rows. For heights below 16 the bound keeps one row.
    pCombo->setMaxVisibleItems(std::max(1, rDlu.height() / 8 - 1));
    // activated fires only for a choice made by the user, so filling the list or setting its index
    // in code does not call on_command().
    connect(pCombo, &QComboBox::activated, this, [this, iId] { on_command(iId, kSelChange); });
    return pCombo;
}

QLabel* TTemplateDialog::add_icon(const QRect& rDlu) {
    QLabel* pIcon = new QLabel(this);
    place(pIcon, 0, rDlu, "Icon");
    // Icons keep their own size, whatever the template's box.
    pIcon->resize(32, 32);
    pIcon->setPixmap(app_icon().pixmap(32, 32));
    return pIcon;
}

QPlainTextEdit* TTemplateDialog::add_read_only_edit(int iId, const QRect& rDlu,
                                                    const char* cszName) {
    QPlainTextEdit* pEdit = new QPlainTextEdit(this);
    pEdit->setReadOnly(true);
    pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the widget's width, which is why the horizontal scroll bar can be switched
    // off.
    pEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    place(pEdit, iId, rDlu, cszName);
    return pEdit;
}

void TTemplateDialog::set_item_text(int iId, const char* cszText) {
    // The bytes are Windows-1252; a null pointer gives an empty string.
    set_item_text(iId, from_cp1252(cszText));
}

void TTemplateDialog::set_item_text(int iId, const QString& strText) {
    QWidget* pItem = item(iId);
    // An unknown id gives a null item, for which both casts yield null, and the call does nothing.
    // Other kinds of controls are ignored likewise.
    if (auto* pLabel = qobject_cast<QLabel*>(pItem)) {
        pLabel->setText(strText);
    } else if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pItem)) {
        // Copied because replace() changes the string in place: "a\r\nb" becomes "a\nb".
        QString strLines = strText;
        pEdit->setPlainText(strLines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

// Returns whether the id was one of the three standard ones, so a derived class can tell which
// commands are left to it.
bool TTemplateDialog::on_standard_button(int iId) {
    switch (iId) {
        case IDC_OK:
            // done() closes the dialog and becomes the result of exec(), the 1 that
            // copy_to_clipboard() tests for.
            done(1);
            return true;
        case IDC_CANCEL:
            done(0);
            return true;
        case IDC_HELP:
            // Help leaves the dialog open and its result undecided.
            show_help_stub(this);
            return true;
        default:
            return false;
    }
}

void TTemplateDialog::add_standard_buttons(const QRect& rOk, const QRect& rCancel,
                                           const QRect& rHelp) {
    add_button(IDC_OK, tr("OK"), rOk, true, "OK");
    // A null rectangle leaves the button out, for dialogs with nothing to cancel.
    if (!rCancel.isNull()) {
        add_button(IDC_CANCEL, tr("Abbruch"), rCancel, false, "Abbruch");
    }
    add_button(IDC_HELP, tr("Hilfe"), rHelp, false, "Hilfe");
}

void show_help_stub(QWidget* pDialog) {
    message_box(pDialog, QT_TRANSLATE_NOOP("Message", "Comes later..."),
                QT_TRANSLATE_NOOP("Message", "Help"), TReportKind::Plain);
}
