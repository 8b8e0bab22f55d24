#include "window/accessiblecombo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class TAccessibleComboBox : public QAccessibleWidget {
  public:
    explicit TAccessibleComboBox(QComboBox* pCombo)
        : QAccessibleWidget(pCombo, QAccessible::ComboBox) {}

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

  private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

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
