// Names that come from the texts or from the user (a text's name, a part's, a label's) are
// text: shown as written wherever Qt would read them otherwise, as a mnemonic in a menu, as
// the modification mark of a window title or as rich text in a tool tip.
#ifndef QRN_APP_LOOK_LITERAL_H
#define QRN_APP_LOOK_LITERAL_H

#include <QString>

// For a menu entry: "&" doubled, so that "Fett & Kursiv" keeps its ampersand.
QString menu_literal(const QString& strName);

// For a window title: "[*]" doubled, so that it is no placeholder of the modification mark.
QString title_literal(const QString& strName);

// For a tool tip: rich text that shows strName as written ("<b>" included).
QString tool_tip_literal(const QString& strName);

#endif
