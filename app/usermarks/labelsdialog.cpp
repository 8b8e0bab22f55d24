/*
 * Runs a modal dialog in which the user ticks a bookmark's labels and can type new ones. The list
 * widget holds the whole working state: it is filled from both label vectors, changed by ticking
 * or typing, and read back once the dialog is accepted. The add button and OK share one routine
 * for the typed name, so both apply the same checks.
 */
#include "usermarks/labelsdialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "marks/marks.h"

namespace {

// The list given as parent appends the item and owns it. The flags leave out editing, so a label
// can be ticked but not renamed here.
QListWidgetItem* add_label(QListWidget* pList, const QString& strName, bool blChecked) {
    auto* pItem = new QListWidgetItem(strName, pList);
    pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    pItem->setCheckState(blChecked ? Qt::Checked : Qt::Unchecked);
    return pItem;
}

// Makes the label typed into pNew (or checks it, when it is listed) and empties the field.
// False for a name that cannot be a label.
bool make_label(QListWidget* pList, QLineEdit* pNew) {
    const QString strName = pNew->text().trimmed();
    // An empty field counts as success, otherwise OK could not close the dialog without a new
    // name.
    if (strName.isEmpty()) {
        return true;
    }
    if (!qrn::marks::valid_label(strName.toStdString())) {
        return false;
    }
    const QList<QListWidgetItem*> aFound = pList->findItems(strName, Qt::MatchExactly);
    QListWidgetItem* pItem = aFound.isEmpty() ? add_label(pList, strName, true) : aFound.first();
    // Needed for a label found in the list, which may be unticked; a new one is already checked.
    pItem->setCheckState(Qt::Checked);
    pList->sortItems();
    pList->scrollToItem(pItem);
    pNew->clear();
    return true;
}

}  // namespace

bool choose_labels(QWidget* pOwner, const QString& strVerse, const std::vector<std::string>& aAll,
                   std::vector<std::string>& aChosen) {
    QDialog oDialog(pOwner);
    oDialog.setObjectName("LabelsDialog");
    oDialog.setWindowTitle(QCoreApplication::translate("Marks", "Etiketten"));

    auto* pHeading = new QLabel(strVerse, &oDialog);
    pHeading->setTextFormat(Qt::PlainText);
    auto* pList = new QListWidget(&oDialog);
    pList->setObjectName("LabelList");
    pList->setAccessibleName(QCoreApplication::translate("Marks", "Etiketten"));
    // Labels of the bookmark that are absent from aAll are listed too, or accepting would drop
    // them. Sorting first lets std::unique remove repeats: {b, a} with {c, a} chosen gives a, b,
    // c, with a and c checked.
    std::vector<std::string> aListed = aAll;
    aListed.insert(aListed.end(), aChosen.begin(), aChosen.end());
    std::sort(aListed.begin(), aListed.end());
    aListed.erase(std::unique(aListed.begin(), aListed.end()), aListed.end());
    for (const std::string& l : aListed) {
        add_label(pList, QString::fromStdString(l),
                  std::find(aChosen.begin(), aChosen.end(), l) != aChosen.end());
    }
    auto* pNewLabel = new QLabel(QCoreApplication::translate("Marks", "&Neues Etikett:"), &oDialog);
    auto* pNew = new QLineEdit(&oDialog);
    pNew->setObjectName("NewLabel");
    pNewLabel->setBuddy(pNew);
    auto* pAdd = new QPushButton(QCoreApplication::translate("Marks", "&Anlegen"), &oDialog);
    pAdd->setObjectName("AddLabel");
    // Keeps Return in the field for OK instead of this button.
    pAdd->setAutoDefault(false);
    auto* pButtons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &oDialog);

    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pNewLabel);
    pRow->addWidget(pNew, 1);
    pRow->addWidget(pAdd);
    auto* pLayout = new QVBoxLayout(&oDialog);
    pLayout->addWidget(pHeading);
    pLayout->addWidget(pList, 1);
    pLayout->addLayout(pRow);
    pLayout->addWidget(pButtons);

    QObject::connect(pAdd, &QPushButton::clicked, &oDialog, [pList, pNew] {
        if (!make_label(pList, pNew)) {
            pNew->selectAll();
        }
        pNew->setFocus();
    });
    // OK takes a name still in the field too (Return in it means: this label).
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &oDialog, [&oDialog, pList, pNew] {
        // A refused name keeps the dialog open with the text selected for retyping.
        if (make_label(pList, pNew)) {
            oDialog.accept();
        } else {
            pNew->selectAll();
            pNew->setFocus();
        }
    });
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &oDialog, &QDialog::reject);
    // Cancelling returns before aChosen is touched, so labels made in the dialog are dropped with
    // it.
    if (oDialog.exec() != QDialog::Accepted) {
        return false;
    }
    aChosen.clear();
    for (int i = 0; i < pList->count(); ++i) {
        if (pList->item(i)->checkState() == Qt::Checked) {
            aChosen.push_back(pList->item(i)->text().toStdString());
        }
    }
    // Sorts by std::string order, which can differ from the order the list widget shows.
    std::sort(aChosen.begin(), aChosen.end());
    return true;
}
