// The language of the reader's interface. The texts in the sources are German; an English
// translation (a Qt .qm file built into the program) is loaded for English locales only.
// Qt's own texts are English: a German window loads Qt's German for its widgets (qtbase_de.qm
// from Qt's translations directory), an English one loads nothing of Qt's.
#ifndef QRN_APP_STATE_LANGUAGE_H
#define QRN_APP_STATE_LANGUAGE_H

#include <QProcessEnvironment>
#include <QString>

#include "reader/referenceplace.h"

// "en" when the environment asks for English messages, else "de" (the language of the
// sources), also for the C and POSIX locales. The first English or German entry of
// LANGUAGE (a list such as "fr:en") decides; without one, the first of LC_ALL, LC_MESSAGES
// and LANG that is set.
QString interface_language(const QProcessEnvironment& env);

// Makes the interface speak `language` ("de" or "en") from now on, Qt's own texts
// included; the texts of windows already made stay. Returns false when the translation
// cannot be loaded (German then).
bool set_interface_language(const QString& strLanguage);

// True while the interface speaks English.
bool interface_is_english();

// How the window writes a verse's reference (reader/referenceplace.h): "Johannes 3,16" in a
// German window, as German readers write it, "John 3:16" in an English one. Every reference
// the window shows (the page's headings, the columns, search hits, marks, copies) is written
// by the core in this style.
TReferenceStyle reference_style();

// The language of the running process's environment, installed at start-up.
bool install_interface_language();

#endif
