/*
 * Carries marks between a store and a file. An export reads the store and forms all bytes in
 * memory before it replaces the file; an import reads and parses the file before it touches the
 * store. The first step that fails ends the call with its reason.
 */
#include "reader/marksfile.h"

#include "files/read.h"
#include "files/replace.h"
#include "marks/exchange.h"

namespace {

// A message of the file services without the "PATH: ..." they begin with.
void drop_path(std::string& strError, const std::string& strPlace) {
    // rfind from position 0 matches only at the start, so a message that begins otherwise stays
    // whole.
    if (strError.rfind(strPlace, 0) == 0) {
        strError.erase(0, strPlace.size());
    }
}

}  // namespace

bool export_marks(qrn::marks::MarksStore& oStore, const std::string& strPath,
                  std::string& strError) {
    qrn::marks::MarksSet set;
    if (!oStore.read_all(set)) {
        strError = oStore.error();
        return false;
    }
    const std::string bytes =
        qrn::marks::is_csv_name(strPath) ? qrn::marks::write_csv(set) : qrn::marks::write_json(set);
    if (!qrn::files::replace_file(strPath, bytes, qrn::files::NewMode::Private, strError)) {
        drop_path(strError, strPath + ": cannot be written: ");
        return false;
    }
    return true;
}

bool import_marks(qrn::marks::MarksStore& oStore, const std::string& strPath,
                  qrn::marks::ImportCounts& oCounts, std::string& strError) {
    std::string bytes;
    qrn::marks::MarksSet set;
    if (!qrn::files::read_whole_file(strPath, bytes, strError)) {
        drop_path(strError, strPath + ": ");
        return false;
    }
    if (!qrn::marks::read_marks(bytes, set, strError)) {
        return false;
    }
    // A file that cannot be read or parsed returns before this, leaving the caller's counts as
    // they were.
    oCounts = qrn::marks::ImportCounts();
    if (!oStore.import(set, &oCounts)) {
        strError = oStore.error();
        return false;
    }
    return true;
}
