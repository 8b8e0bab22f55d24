/*
 * Doubles a sequence Qt would interpret, so A&B becomes A&&B, or escapes HTML inside a qt element
 * that forces rich text.
 */
#include "look/literal.h"

QString menu_literal(const QString& strName) {
    QString strOut = strName;
    return strOut.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString title_literal(const QString& strName) {
    QString strOut = strName;
    return strOut.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

QString tool_tip_literal(const QString& strName) {
    return QLatin1String("<qt>") + strName.toHtmlEscaped() + QLatin1String("</qt>");
}
