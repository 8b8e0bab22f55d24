// The user's marks carried to a file and back, as the marks window offers it: every mark
// written in the form the file's name asks for (CSV for ".csv", else JSON), whole or not at
// all; a file of either form merged into the store, doubling nothing.
#ifndef QRN_READER_MARKSFILE_H
#define QRN_READER_MARKSFILE_H

#include <string>

#include "marks/store.h"

// Writes every mark of oStore to strPath, as private as the marks unless the file it replaces
// was not. False with strError: what went wrong, without the file's name (the front end's box
// names it).
bool export_marks(qrn::marks::MarksStore& oStore, const std::string& strPath,
                  std::string& strError);
// Merges the marks of the file strPath (either form) into oStore, all or nothing, and counts
// what it added, changed and found there. False with strError (a faulty file imports
// nothing).
bool import_marks(qrn::marks::MarksStore& oStore, const std::string& strPath,
                  qrn::marks::ImportCounts& oCounts, std::string& strError);

#endif
