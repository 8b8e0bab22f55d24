// What the reader tells the user, said once for every front end: a report has a kind (which
// says the icon and the buttons), a text and a caption, both the interface's source texts
// (German, UTF-8) that the front end shows in the interface's language. Code that finds
// something to report hands it to the session's reporter and goes on with the answer; it never
// raises a box itself.
#ifndef QRN_READER_REPORT_H
#define QRN_READER_REPORT_H

#include <functional>
#include <string>

// The kind of a report: an error, a note, a question for Yes or No, or a plain text with OK.
enum class TReportKind { Error, Information, Question, Plain };
// What the user answered: OK (every kind but a question), Yes or No.
enum class TReportAnswer { Ok, Yes, No };

struct TReport {
    TReportKind m_eKind = TReportKind::Error;
    std::string m_strText;
    std::string m_strCaption;
};

// The front end's way of showing a report: it returns when the user has answered.
using TReporter = std::function<TReportAnswer(const TReport& oReport)>;

#endif
