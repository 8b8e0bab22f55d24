#include "window/accessiblecombo.h"

#include <vector>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>

namespace {

// The view of the box's drop-down list while it is open on the screen, else null. Qt makes
// the view when the list first opens; asking QComboBox::view() would make it sooner.
const QAbstractItemView* shown_popup(const QComboBox* pCombo) {
    const auto* pView = pCombo->findChild<QAbstractItemView*>();
    return pView != nullptr && pView->isVisible() ? pView : nullptr;
}

// Entries and their list are on the screen only while the drop-down list is open.
QAccessible::State popup_state(const QComboBox* pCombo) {
    QAccessible::State oState;
    if (pCombo == nullptr || shown_popup(pCombo) == nullptr) {
        oState.invisible = true;
        oState.offscreen = true;
    }
    return oState;
}

// The children of a combo box's interface: its list, and the list's entries. They stand for
// no object of their own, so each is registered with QAccessible, which gives it the id a
// screen reader names it by; the box's interface deletes them when it goes.
class TComboPart : public QAccessibleInterface {
  public:
    explicit TComboPart(QComboBox* pCombo) : m_pCombo(pCombo) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* pBox = box();
        return pBox != nullptr ? pBox->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

  protected:
    QComboBox* combo() const { return m_pCombo; }
    QAccessibleInterface* box() const {
        return m_pCombo ? QAccessible::queryAccessibleInterface(m_pCombo) : nullptr;
    }

  private:
    QPointer<QComboBox> m_pCombo;
};

// One entry: named by its text, selected while the box shows it.
class TComboEntry : public TComboPart {
  public:
    TComboEntry(QComboBox* pCombo, int iIndex) : TComboPart(pCombo), m_iIndex(iIndex) {}

    bool isValid() const override { return combo() != nullptr && m_iIndex < combo()->count(); }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text eText) const override {
        return isValid() && eText == QAccessible::Name ? combo()->itemText(m_iIndex) : QString();
    }
    QRect rect() const override {
        const QAbstractItemView* pView = isValid() ? shown_popup(combo()) : nullptr;
        if (pView == nullptr) {
            return QRect();
        }
        const QRect r = pView->visualRect(pView->model()->index(m_iIndex, combo()->modelColumn()));
        return QRect(pView->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State oState = popup_state(combo());
        oState.selectable = true;
        oState.selected = isValid() && combo()->currentIndex() == m_iIndex;
        return oState;
    }

  private:
    int m_iIndex;
};

// The list of entries, the box's one child, as a drop-down list is to a screen reader.
class TComboList : public TComboPart {
  public:
    explicit TComboList(QComboBox* pCombo) : TComboPart(pCombo) {}

    bool isValid() const override { return combo() != nullptr; }
    QAccessibleInterface* parent() const override { return box(); }
    QAccessibleInterface* child(int iIndex) const override;
    int childCount() const override { return combo() != nullptr ? combo()->count() : 0; }
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QString text(QAccessible::Text) const override { return QString(); }
    QRect rect() const override {
        const QAbstractItemView* pView = combo() != nullptr ? shown_popup(combo()) : nullptr;
        if (pView == nullptr) {
            return QRect();
        }
        return QRect(pView->mapToGlobal(QPoint(0, 0)), pView->size());
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override { return popup_state(combo()); }
};

// A combo box as GTK shows one to a screen reader: named by its label, its value the entry
// shown, and one child, the list of its entries, in which the entry shown is selected. Qt's
// combo box announces a new entry shown as a change of value itself (the AT-SPI bridge
// passes it on as the box's name and selection changing); the entries that lose and gain
// the selection, and a refill of the list, are announced here.
class TAccessibleComboBox : public QAccessibleWidget {
  public:
    explicit TAccessibleComboBox(QComboBox* pCombo)
        : QAccessibleWidget(pCombo, QAccessible::ComboBox) {
        QObject::connect(pCombo, &QComboBox::currentIndexChanged, pCombo,
                         [pCombo, iShown = pCombo->currentIndex()](int iIndex) mutable {
                             announce_selection(pCombo, iShown);
                             announce_selection(pCombo, iIndex);
                             iShown = iIndex;
                         });
        const auto reorder = [pCombo] { announce_new_entries(pCombo); };
        QAbstractItemModel* pModel = pCombo->model();
        QObject::connect(pModel, &QAbstractItemModel::rowsInserted, pCombo, reorder);
        QObject::connect(pModel, &QAbstractItemModel::rowsRemoved, pCombo, reorder);
        QObject::connect(pModel, &QAbstractItemModel::modelReset, pCombo, reorder);
    }
    ~TAccessibleComboBox() override {
        for (QAccessible::Id id : m_aPartIds) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Name: the accessible name, else the text of the label whose buddy the box is.
    QString text(QAccessible::Text eText) const override {
        if (eText == QAccessible::Value) {
            return combo()->currentText();
        }
        return QAccessibleWidget::text(eText);
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& strAction) override {
        if (strAction == showMenuAction()) {
            combo()->showPopup();
        } else {
            QAccessibleWidget::doAction(strAction);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int iIndex) const override {
        return iIndex == 0 ? list() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        return pChild != nullptr && pChild == m_pList ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The box's interface, when it is this one (another factory may have answered first).
    static TAccessibleComboBox* of(QComboBox* pCombo) {
        return pCombo != nullptr ? dynamic_cast<TAccessibleComboBox*>(
                                       QAccessible::queryAccessibleInterface(pCombo))
                                 : nullptr;
    }

    TComboList* list() const {
        if (m_pList == nullptr) {
            m_pList = new TComboList(combo());
            m_aPartIds.push_back(QAccessible::registerAccessibleInterface(m_pList));
        }
        return m_pList;
    }
    // The interface of entry iIndex, made when first asked for; null past the entries.
    TComboEntry* entry(int iIndex) const {
        if (iIndex < 0 || iIndex >= combo()->count()) {
            return nullptr;
        }
        while (m_aEntries.size() <= static_cast<std::size_t>(iIndex)) {
            auto* pEntry = new TComboEntry(combo(), static_cast<int>(m_aEntries.size()));
            m_aPartIds.push_back(QAccessible::registerAccessibleInterface(pEntry));
            m_aEntries.push_back(pEntry);
        }
        return m_aEntries[static_cast<std::size_t>(iIndex)];
    }
    int index_of_entry(const QAccessibleInterface* pChild) const {
        for (std::size_t u = 0; u < m_aEntries.size(); ++u) {
            if (m_aEntries[u] == pChild) {
                return pChild->isValid() ? static_cast<int>(u) : -1;
            }
        }
        return -1;
    }

  private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    // The selection of entry iIndex changed (its state tells which way). Only entries a
    // screen reader has asked for are announced: an entry nobody has read needs no news, and
    // so none is made here.
    static void announce_selection(QComboBox* pCombo, int iIndex) {
        TAccessibleComboBox* pBox = of(pCombo);
        if (pBox == nullptr || iIndex < 0 ||
            static_cast<std::size_t>(iIndex) >= pBox->m_aEntries.size()) {
            return;
        }
        if (TComboEntry* pEntry = pBox->entry(iIndex)) {
            QAccessibleEvent oSelection(pEntry, QAccessible::Selection);
            QAccessible::updateAccessibility(&oSelection);
        }
    }
    // The entries changed: whoever has read the list reads it again.
    static void announce_new_entries(QComboBox* pCombo) {
        TAccessibleComboBox* pBox = of(pCombo);
        if (pBox != nullptr && pBox->m_pList != nullptr) {
            QAccessibleEvent oReorder(pBox->m_pList, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&oReorder);
        }
    }

    mutable TComboList* m_pList = nullptr;
    mutable std::vector<TComboEntry*> m_aEntries;
    mutable std::vector<QAccessible::Id> m_aPartIds;  // of the list and the entries
};

QAccessibleInterface* TComboEntry::parent() const {
    TAccessibleComboBox* pBox = TAccessibleComboBox::of(combo());
    return pBox != nullptr ? pBox->list() : nullptr;
}

QAccessibleInterface* TComboList::child(int iIndex) const {
    TAccessibleComboBox* pBox = TAccessibleComboBox::of(combo());
    return pBox != nullptr ? pBox->entry(iIndex) : nullptr;
}

int TComboList::indexOfChild(const QAccessibleInterface* pChild) const {
    TAccessibleComboBox* pBox = TAccessibleComboBox::of(combo());
    return pBox != nullptr ? pBox->index_of_entry(pChild) : -1;
}

QAccessibleInterface* combo_box_interface(const QString& strClass, QObject* pObject) {
    if (strClass == QLatin1String("QComboBox") && pObject != nullptr && pObject->isWidgetType()) {
        return new TAccessibleComboBox(static_cast<QComboBox*>(pObject));
    }
    return nullptr;
}

}  // namespace

void install_accessible_combo_boxes() {
    QAccessible::installFactory(combo_box_interface);
}
