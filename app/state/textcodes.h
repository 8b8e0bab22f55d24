// The canonical code of each book of a text the reader has open ("GEN", "MAT"; "" for a book
// without one): what the parallel view and the user's notes match books by.
#ifndef QRN_APP_STATE_TEXTCODES_H
#define QRN_APP_STATE_TEXTCODES_H

#include <string>
#include <vector>

class TQuirnTextData;

// One code per book in the text's absolute book order: those the file stores, else those its
// book names give (view/bookcodes.h). Empty when the file cannot be read any more.
std::vector<std::string> text_book_codes(const TQuirnTextData& oText);

#endif
