// What the page shows of a text's extras (lib/extras): its headings as lines of their own
// before their verse, a marker where a note or a cross reference sits, the words of Jesus and
// the words that carry Strong's numbers, each in page offsets. The front end draws them; a
// text without extras gives a page exactly as add_verse() sets it.
#ifndef QRN_READER_PAGEEXTRAS_H
#define QRN_READER_PAGEEXTRAS_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extras/attached.h"
#include "extras/extras.h"
#include "reader/page.h"

// The marks of a footnote and of a cross reference on the page (Windows-1252: * and †).
constexpr char kFootnoteMarker = '*';
constexpr char kCrossReferenceMarker = '\x86';
// A page in UTF-8 holds every marker in one byte as well: there the cross reference's is +.
constexpr char kUtf8CrossReferenceMarker = '+';

// A run of page offsets [iStart, iEnd).
struct TPageRange {
    int iStart = 0, iEnd = 0;
};

struct TPageNote {
    int iAt = 0;  // the marker's page offset (one character)
    qrn::extras::Note oNote;
};

struct TPageWord {
    TPageRange oRange;
    std::vector<std::string> aStrongs;  // normalised ("H430")
    std::string strMorph;
};

// What the page holds beside its verse text, each list in page order.
struct TPageExtras {
    std::vector<TPageRange> aHeadings;  // the heading lines, without their line breaks
    std::vector<TPageNote> aNotes;
    std::vector<TPageRange> aJesus;
    std::vector<TPageWord> aWords;

    bool empty() const {
        return aHeadings.empty() && aNotes.empty() && aJesus.empty() && aWords.empty();
    }
    void clear() { *this = TPageExtras{}; }
    // The note whose marker stands at iOffset, the tagged word that holds it; null if none.
    const TPageNote* note_at(int iOffset) const;
    const TPageWord* word_at(int iOffset) const;
};

// The extras of the texts a window shows, opened once per text file when first asked for.
class TTextExtrasShelf {
  public:
    // The extras of the text at cszFile of dwVerses verses; null when it has none or they
    // cannot be read (said once in error()).
    const qrn::extras::ExtrasView* of(const char* cszFile, unsigned long dwVerses);
    const std::string& error() const { return m_strError; }
    // Forgets a text's extras (its file was removed or replaced).
    void forget(const char* cszFile);
    // Shows the text at cszFile as one without extras until it is forgotten.
    void hold_none(const char* cszFile);

  private:
    std::map<std::string, std::unique_ptr<qrn::extras::AttachedExtras>> m_aOpen;
    std::string m_strError;
};

// add_verse() with the verse's extras oExtras: its headings on lines of their own between the
// verse heading ("Psalm 3,1") and its text, a marker after the words a note follows; the places of
// the headings, the markers, the words of Jesus and the tagged words go into oOut. A verse whose
// text with its markers does not fit is set as add_verse() sets it.
bool add_verse_with_extras(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                           TReferenceStyle eStyle, const qrn::extras::VerseExtras& oExtras,
                           TPageExtras& oOut);

#endif
