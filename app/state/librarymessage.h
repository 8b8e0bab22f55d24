// The messages of the libraries without Qt (the packer, the marks store and its exchange
// forms) in the window's language. The libraries write English, as the command line shows
// it; the window translates the message piece by piece: a message is a chain of pieces
// joined by ": " (a file, a line, a row, what is wrong), and each piece that has the shape of
// one of the known forms ("row %1", "not a verse", "the verse needs %1 bytes ...") is put
// into German. Pieces of no known form (file names, codes, the system's own words) stay as
// they are.
//
// A library that gains a message adds its English form and the German beside it to the
// table in librarymessage.cpp, under the file it comes from; %1, %2, ... stand where the
// library puts a value, in either order in the German.
#ifndef QRN_APP_STATE_LIBRARYMESSAGE_H
#define QRN_APP_STATE_LIBRARYMESSAGE_H

#include <string>

#include <QString>

// strMessage (UTF-8, as a library returns it) in the interface's language.
QString library_message(const std::string& strMessage);

// The same for a given language ("de" or "en"), whatever the interface speaks.
QString library_message(const std::string& strMessage, bool blEnglish);

#endif
