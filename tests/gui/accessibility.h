// What a screen reader learns of a window, through Qt's accessibility interface.
#ifndef QRN_TESTS_GUI_ACCESSIBILITY_H
#define QRN_TESTS_GUI_ACCESSIBILITY_H

#include <QAccessible>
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

#endif
