// What a screen reader learns of a window, through Qt's accessibility interface.
#ifndef QRN_TESTS_GUI_ACCESSIBILITY_H
#define QRN_TESTS_GUI_ACCESSIBILITY_H

#include <QAccessible>
#include <QComboBox>
#include <QMetaEnum>
#include <QStringList>
#include <QWidget>

// "objectName: Role 'name'" of the widget.
inline QString accessible_entry(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface == nullptr) {
        return w->objectName() + QStringLiteral(": no interface");
    }
    return QStringLiteral("%1: %2 '%3'")
        .arg(
            w->objectName(),
            QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role())),
            iface->text(QAccessible::Name));
}

// Every control of the window the user reaches with Tab, in the order of the focus chain.
inline QStringList tab_stops(QWidget* window) {
    QStringList stops;
    QWidget* w = window;
    do {
        w = w->nextInFocusChain();
        if (w != window && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && w->focusProxy() == nullptr) {
            stops << accessible_entry(w);
        }
    } while (w != window);
    return stops;
}

// A combo box as a screen reader reads it: "'name' = 'value': entry, [entry shown], ...",
// the entries read from the box's one child, its list. A fault in that tree reads
// "broken: ..." instead.
inline QString accessible_combo(QComboBox* combo) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(combo);
    if (box == nullptr || box->role() != QAccessible::ComboBox || box->childCount() != 1) {
        return QStringLiteral("broken: box");
    }
    QAccessibleInterface* list = box->child(0);
    if (list == nullptr || list->role() != QAccessible::List || list->parent() != box ||
        box->indexOfChild(list) != 0 || list->childCount() != combo->count()) {
        return QStringLiteral("broken: list");
    }
    QStringList shown;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        if (entry == nullptr || entry->role() != QAccessible::ListItem || entry->parent() != list ||
            list->indexOfChild(entry) != i ||
            QAccessible::accessibleInterface(QAccessible::uniqueId(entry)) != entry) {
            return QStringLiteral("broken: entry %1").arg(i);
        }
        const QString name = entry->text(QAccessible::Name);
        shown << (entry->state().selected ? '[' + name + ']' : name);
    }
    return QStringLiteral("'%1' = '%2': %3")
        .arg(box->text(QAccessible::Name), box->text(QAccessible::Value), shown.join(", "));
}

#endif
