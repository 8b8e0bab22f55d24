// A source packed beside its target, apart from the rule of names: a program that packs
// in another process (the Windows reader) links install.cpp without the writers.
#include "install.h"

#include "view/opentext.h"

namespace qrn::cli {

bool pack_to_temporary(const std::string& source, const std::string& temporary,
                       const sources::ReadOptions& options, std::string& name, std::string& error,
                       BuildStats* stats, std::vector<std::string>* notes,
                       sources::Packed* packed) {
    sources::Packed outcome;
    sources::ReadOptions with_extras = options;
    with_extras.write_extras = true;
    if (!sources::pack_source(source, temporary, with_extras, error, stats, notes, &outcome)) {
        return false;
    }
    OpenText text;
    if (!text.open(temporary, error)) {
        drop_temporary(temporary);
        return false;
    }
    name = std::string(text.view().name());
    if (packed) {
        *packed = outcome;
    }
    return true;
}

}  // namespace qrn::cli
