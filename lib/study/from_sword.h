// A study text made from a SWORD commentary (zCom, RawCom) or lexicon (zLD, RawLD): a
// commentary's entries as ranges (an entry and the verses after it that have the same entry
// or none, to the next entry or the end of the book), a lexicon's by key (Strong's numbers
// as "G26", "H430" where the .conf names GreekDef or HebrewDef), a lexicon whose entries name
// verses as a topical index. Entries are stored as plain text.
#ifndef QRN_STUDY_FROM_SWORD_H
#define QRN_STUDY_FROM_SWORD_H

#include <string>
#include <vector>

#include "study/study.h"
#include "sword/locate.h"

namespace qrn::study {

// warnings receives the module's (a .conf that contradicts its data) and one line per entry
// left out. False with one line naming the module and the place.
bool study_from_module(const sword::ModuleInfo& info, StudyText& out,
                       std::vector<std::string>& warnings, std::string& error);

// A reference as OSIS writes it ("Prov.17.14", "Prov.25.8-Prov.25.10", "John.3"), as a
// span; false for one of no book this program knows or of no chapter.
bool span_of_osis(std::string_view ref, Span& span);

}  // namespace qrn::study

#endif
