// The study texts (.qst) the reader shows beside the page: the lexicons, commentaries and
// topical indexes that lie beside the program and among the user's texts, opened at the first
// need, and their entries laid out for the study pane: heading, text, and the links in the
// text (verse references such as "John 3:16" and Strong's numbers such as "H433"), a topic's
// verses among them.
#ifndef QRN_READER_STUDYSHELF_H
#define QRN_READER_STUDYSHELF_H

#include <memory>
#include <string>
#include <vector>

#include "marks/marks.h"
#include "study/search.h"
#include "study/study.h"

// A link in an entry: a verse (m_oVerse, in the English numbering) or a Strong's number
// (m_strStrongs, "G25").
struct TStudyLink {
    std::size_t m_uStart = 0;   // byte offset in the text it stands in
    std::size_t m_uLength = 0;  // bytes
    qrn::marks::VerseKey m_oVerse;
    std::string m_strStrongs;
};

struct TStudyEntry {
    std::string m_strHeading;          // the key or the verses: "G26", "JHN 3:16-21"
    std::string m_strText;             // UTF-8, lines separated by '\n'
    std::vector<TStudyLink> m_aLinks;  // in m_strText, in order
    // A topic's verses, each a link of its own ("JHN 3:16").
    std::vector<std::pair<std::string, qrn::marks::VerseKey>> m_aVerses;
};

// The verse references and Strong's numbers in a text, in order: a book's name (English,
// German, Spanish, its code or OSIS name; "1 John", "1. Mose") followed by chapter:verse or
// chapter,verse; a Strong's number G or H with 1 to 4 digits standing alone.
std::vector<TStudyLink> find_study_links(const std::string& strText);

// Whether strSource names a SWORD commentary or lexicon module (a .conf file or a module's
// directory, sword/locate.h), which becomes a study text rather than a text.
bool names_study_module(const std::string& strSource);
// Makes the study text of that module in the user's texts directory, as qrn pack --install
// names it (mods.d/mhcc.conf gives mhcc.qst): strTarget. An existing file there is replaced
// only with blReplace; without it the function returns false with strTarget set and strError
// empty. strName receives the study text's name; false with strError when it fails.
bool install_study_module(const std::string& strSource, bool blReplace, std::string& strTarget,
                          std::string& strName, std::string& strError);

// A study text of the shelf, as the search dialog offers it.
struct TStudyText {
    std::size_t m_uFile = 0;  // which of the shelf's files
    qrn::study::Kind m_eKind = qrn::study::Kind::kLexicon;
    std::string m_strName;
};

// Where an entry stands, to show it in the study pane: a commentary's by the first verse of
// its range (English numbering), a lexicon's or topical index's by its key.
struct TStudyPlace {
    qrn::study::Kind m_eKind = qrn::study::Kind::kLexicon;
    std::string m_strName;  // of the study text
    std::string m_strKey;
    qrn::marks::VerseKey m_oVerse;
};

// An entry a search found, as a row of the search dialog.
struct TStudyRow {
    std::string m_strHeading;  // "John 3:16-21", "G26", "FAITH"
    std::string m_strStart;    // the first line of its text
    TStudyPlace m_oPlace;
};

class TStudyShelf {
  public:
    // The study files of aDirs (in order; a file name listed already is left out), not yet
    // opened. A missing directory adds nothing.
    explicit TStudyShelf(const std::vector<std::string>& aDirs);
    ~TStudyShelf();
    // Lists the study files of the same directories again (one has been added or removed);
    // what was open is closed.
    void reload();
    const std::vector<std::string>& directories() const { return m_aDirs; }
    TStudyShelf(const TStudyShelf&) = delete;
    TStudyShelf& operator=(const TStudyShelf&) = delete;

    bool empty() const { return m_aFiles.empty(); }
    // The names of the texts of a kind (topical indexes with kLexicon's: both are looked up
    // by key), in the order of their files; a text that does not open is left out.
    std::vector<std::string> names(qrn::study::Kind eKind);

    // The entry of the commentary strName whose range holds oVerse (English numbering);
    // false when it has none or there is no such commentary.
    bool commentary_entry(const std::string& strName, const qrn::marks::VerseKey& oVerse,
                          TStudyEntry& oOut);
    // The entry of strKey (a Strong's number in any form, a word, a topic) in the lexicon or
    // topical index strName; with strName empty, in the first lexicon that has it.
    bool keyed_entry(const std::string& strName, const std::string& strKey, TStudyEntry& oOut);

    // Every study text that opens, in the order of their files.
    std::vector<TStudyText> texts();
    // The entries of the study text uFile (TStudyText::m_uFile) that hold what strTyped names
    // (words and "phrases" as the search dialog takes them, study/search.h), accents and
    // points ignored unless blExact. False when the query is refused (oSearch.refusal()
    // says why) or the text cannot be read (strError).
    bool search(std::size_t uFile, const std::string& strTyped, bool blExact,
                std::vector<std::uint32_t>& aFound, std::string& strError);
    const qrn::study::EntrySearch& last_search() const { return m_oSearch; }
    // Entry uEntry of the study text uFile as a row; false when it cannot be read.
    bool row(std::size_t uFile, std::uint32_t uEntry, TStudyRow& oOut);

  private:
    struct TFile;
    TFile* open(std::size_t u);
    std::vector<std::string> m_aDirs;
    std::vector<std::unique_ptr<TFile>> m_aFiles;
    // Keeps the words of the text searched last folded, for the next keystroke.
    qrn::study::EntrySearch m_oSearch;
};

#endif
