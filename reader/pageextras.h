// What the page shows of a text's extras (lib/extras): its headings as lines of their own
// before their verse, a marker where a note or a cross reference sits, the words of Jesus and
// the words that carry Strong's numbers, each in page offsets. The front end draws them; a
// text without extras gives a page exactly as add_verse() sets it.
#ifndef QRN_READER_PAGEEXTRAS_H
#define QRN_READER_PAGEEXTRAS_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extras/attached.h"
#include "extras/extras.h"
#include "files/read.h"
#include "reader/page.h"

// The marks of a footnote and of a cross reference on the page (Windows-1252: * and †; on the
// UTF-8 page of a .qrw text the cross reference's is U+2020). A note's place is its marker's
// first byte; the marker is one character.
constexpr char kFootnoteMarker = '*';
constexpr char kCrossReferenceMarker = '\x86';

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
    // Moves every offset to fnMap(offset) (another unit, another origin), keeping the order.
    void map_offsets(const std::function<int(int)>& fnMap);
    // Appends what o holds; its offsets follow those held, so the lists stay in page order.
    void append(const TPageExtras& o);
};

// The extras of the texts a window shows, opened once per text file when first asked for.
class TTextExtrasShelf {
  public:
    // The extras of the text at cszFile of dwVerses verses; null when it has none or they
    // cannot be read (said once in error()).
    const qrn::extras::ExtrasView* of(const char* cszFile, unsigned long dwVerses);
    const std::string& error() const { return m_strError; }
    // Whether the extras of that text break it into paragraphs or poetry lines anywhere;
    // looked for once per text, until it is forgotten.
    bool holds_breaks(const char* cszFile, unsigned long dwVerses);
    // Forgets a text's extras (its file was removed or replaced).
    void forget(const char* cszFile);
    // Shows the text at cszFile as one without extras until it is forgotten.
    void hold_none(const char* cszFile);

  private:
    // By file: a text's extras, and the .qrw text that holds its own, mapped while they are.
    struct TOpen {
        qrn::files::MappedFile oText;
        qrn::extras::AttachedExtras oExtras;
    };
    std::map<std::string, std::unique_ptr<TOpen>> m_aOpen;
    std::map<std::string, bool> m_aBreaks;  // by file: holds_breaks()
    static bool open_extras(const std::string& strFile, std::uint32_t dwVerses, TOpen& oOpen,
                            std::string& strError);
    std::string m_strError;
};

// add_verse() with the verse's extras oExtras: its headings on lines of their own between the
// verse heading ("Psalm 3,1") and its text, a marker after the words a note follows; the places of
// the headings, the markers, the words of Jesus and the tagged words go into oOut. A verse whose
// text with its markers does not fit is set as add_verse() sets it.
bool add_verse_with_extras(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                           TReferenceStyle eStyle, const qrn::extras::VerseExtras& oExtras,
                           TPageExtras& oOut);
// Its two parts after the verse heading: the verse's headings, each on a line of its own (false
// when the page is then full; blUtf8: the page is a .qrw text's, in UTF-8), and the verse's
// text with its markers (false when the verse did not fit whole).
bool add_verse_headings(TPageText& oPage, const qrn::extras::VerseExtras& oExtras,
                        TPageExtras& oOut, bool blUtf8 = false);
// With pBreaks, the text is broken where they say, when it fits with its markers and breaks
// (a break after none or all of its words is the caller's); pWords receives the number of
// the verse's words.
struct TTextBreak {
    std::uint32_t uAfter = 0;  // the break comes before the word that follows this many
    std::string strText;       // what it puts there: a line break and the next line's indent
};
bool add_marked_verse_text(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                           const qrn::extras::VerseExtras& oExtras, TPageExtras& oOut,
                           const std::vector<TTextBreak>* pBreaks = nullptr,
                           std::size_t* pWords = nullptr);

#endif
