// qrn pack of a SWORD commentary or lexicon: a study text (cmd_study.cpp).
#ifndef QRN_CLI_STUDYPACK_H
#define QRN_CLI_STUDYPACK_H

#include <string>

#include "commands.h"
#include "sword/locate.h"

namespace qrn::cli {

// Writes the study text of the module into out_path; the status to exit with.
int pack_study_module(const Command& self, const sword::ModuleInfo& info,
                      const std::string& out_path, bool verbose);

}  // namespace qrn::cli

#endif
