// What the reader tells the user, said once for every front end: a report has a kind (which
// says the icon and the buttons), a text and a caption, both the interface's source texts
// (German, UTF-8) that the front end shows in the interface's language, and the arguments the
// text's places %1, %2, ... take once it is in that language (a file's name, a reason). Code
// that finds something to report hands it to the session's reporter and goes on with the
// answer; it never raises a box itself.
#ifndef QRN_READER_REPORT_H
#define QRN_READER_REPORT_H

#include <functional>
#include <string>
#include <vector>

// The kind of a report: an error, a note, a question for Yes or No, or a plain text with OK.
enum class TReportKind { Error, Information, Question, Plain };
// What the user answered: OK (every kind but a question), Yes or No.
enum class TReportAnswer { Ok, Yes, No };

// What fills one place of a report's text: shown as it is (a path, a name), or a library's
// one-line message (English, as the command line says it), which the front end puts into the
// interface's language first.
struct TReportArgument {
    std::string m_strText;
    bool m_blLibraryMessage = false;
};

struct TReport {
    TReportKind m_eKind = TReportKind::Error;
    std::string m_strText;
    std::string m_strCaption;
    std::vector<TReportArgument> m_aArguments;  // for %1, %2, ... of the translated text
    std::string m_strContext = "Message";       // the catalogue the texts are translated from
};

// The front end's way of showing a report: it returns when the user has answered.
using TReporter = std::function<TReportAnswer(const TReport& oReport)>;

// Marks a report's source text where the core writes it, for the front end's catalogue of
// translations (cszContext names the catalogue, as TReport::m_strContext does); the core keeps
// the text as it is.
#define QRN_REPORT_TEXT(cszContext, cszText) cszText

#endif
