// qrn pack of a SWORD commentary or lexicon, or of a Strong's dictionary as XML or JSON: a
// study text (cmd_study.cpp).
#ifndef QRN_CLI_STUDYPACK_H
#define QRN_CLI_STUDYPACK_H

#include <string>

#include "commands.h"

namespace qrn::cli {

// When source is a SWORD commentary or lexicon or a dictionary file, writes its study text
// into out_path (or, with install, into the user's texts directory as NAME.qst) and sets
// status to the status to exit with; false for any other source.
bool pack_study(const Command& self, const std::string& source, const std::string& out_path,
                bool install, bool verbose, int& status);

}  // namespace qrn::cli

#endif
