// What the page shows of a text's extras (reader/pageextras.h): its headings on lines of their
// own before their verse and a marker where a note sits ("*" a footnote, "†" a cross
// reference). The EDIT cannot colour or raise them, so the words of Jesus stay black; a tool
// tip over a marker shows its note, over a tagged word its Strong's numbers with their
// lexicon entries, and a click on a cross reference goes there as a jump. A text without
// extras is set exactly as before.
#ifndef QRN_WIN_PAGENOTES_H
#define QRN_WIN_PAGENOTES_H

#include <vector>

#include <windows.h>

#include "reader/page.h"

class IQuirnTextData;
class TNavigator;

// Begins a page of pText: forgets the last page's extras.
void begin_page_extras(IQuirnTextData* pText);
// Sets the verse oAt of pText on the page, with its extras when the text holds any.
bool add_page_verse(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                    TReferenceStyle eStyle);
// The page is in the pane: aUnits, for a page in UTF-8, gives each byte's offset in the pane
// (empty: one unit per byte).
void end_page_extras(std::vector<int> aUnits);

// Lets the page pane hEdit show the tool tips and follow the cross references.
void attach_page_notes(HWND hEdit);

#endif
