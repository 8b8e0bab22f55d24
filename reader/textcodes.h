// The canonical code of each book of a text the reader has open ("GEN", "MAT"; "" for a book
// without one) and its numbering: what the parallel view and the user's marks match verses by.
#ifndef QRN_READER_TEXTCODES_H
#define QRN_READER_TEXTCODES_H

#include <string>
#include <vector>

#include "versify/align.h"

class IQuirnTextData;

// One code per book in the text's absolute book order: those the file stores, else those its
// book names give (view/bookcodes.h). Empty when the file cannot be read any more.
std::vector<std::string> text_book_codes(const IQuirnTextData& oText);

class IQuirnTextData;

// The text's verses by canonical key, in the numbering its file stores, else the one its
// verses give per book (view/numbered.h). A text whose file cannot be read any more has no
// verses here: none of its verses has a key.
qrn::NumberedText text_numbered(const IQuirnTextData& oText);

// text_numbered() of a text of the reader's list, read from its file at the first use and
// kept until forget_numbered_texts().
const qrn::NumberedText& numbered_text_of(IQuirnTextData* pText);
// Drops what numbered_text_of() keeps; called whenever the list of texts is freed, since a
// new list's texts may take the places of the old ones.
void forget_numbered_texts();

#endif
