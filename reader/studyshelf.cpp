/*
 * Keeps the study texts (.qst files) of the given directories and answers from them, commentaries
 * by verse and the other kinds by key. reload() only lists the paths; open() maps a file when it
 * is first asked for, and the lookups all go through it. A file's position in m_aFiles is the
 * number texts() gives out and search() and row() take, so it holds only until the next reload().
 * The text of an entry found goes through find_study_links(), which locates the references in it.
 */
#include "reader/studyshelf.h"

#include <algorithm>
#include <cctype>

#include "books/canon.h"
#include "files/lookup.h"
#include "files/read.h"

namespace {

// No study text comes near this.
constexpr std::uint64_t kMaxStudyBytes = std::uint64_t(1) << 31;
// Words before a chapter that may name a book: "Song of Solomon", "1. Mose".
constexpr int kMaxBookWords = 3;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Bytes from 0x80 up count as letters, so a UTF-8 name such as "Römer" stays one word. The cast is
// needed because isalpha() is undefined for negative values other than EOF.
bool is_letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Digits at uAt (1 to 3); their value, 0 when there are none.
int number_at(const std::string& s, std::size_t& uAt) {
    int iValue = 0;
    std::size_t u = uAt;
    while (u < s.size() && is_digit(s[u]) && u - uAt < 3) {
        iValue = iValue * 10 + (s[u] - '0');
        ++u;
    }
    // A fourth digit refuses the number instead of cutting it: "1234" gives 0, not 123, and uAt
    // stays where it was.
    if (u == uAt || (u < s.size() && is_digit(s[u]))) {
        return 0;
    }
    uAt = u;
    return iValue;
}

// A reference ending in chapter:verse at uChapter, its book in the words before: the book
// and where it starts.
const qrn::BookInfo* book_before(const std::string& s, std::size_t uChapter, std::size_t& uStart) {
    // The starts of up to kMaxBookWords words before uChapter.
    std::size_t uEnd = uChapter;
    while (uEnd > 0 && s[uEnd - 1] == ' ') {
        --uEnd;
    }
    if (uEnd == uChapter) {
        return nullptr;
    }
    std::size_t uWord = uEnd;
    const qrn::BookInfo* pFound = nullptr;
    // Each round takes in one more word to the left, and a later find replaces an earlier one, so
    // a longer name wins over a shorter one inside it, as "1 John" over "John".
    for (int i = 0; i < kMaxBookWords && uWord > 0; ++i) {
        std::size_t u = uWord;
        while (u > 0 && s[u - 1] == ' ') {
            --u;
        }
        const std::size_t uWordEnd = u;
        while (u > 0 && (is_letter(s[u - 1]) || is_digit(s[u - 1]) || s[u - 1] == '.')) {
            --u;
        }
        // No word here means the start of the text or a mark other than a point: in "Rom 8:28;
        // John 3:16" the second name cannot reach back past the semicolon.
        if (u == uWordEnd) {
            break;
        }
        uWord = u;
        std::string strName = s.substr(uWord, uEnd - uWord);
        if (!strName.empty() && strName.back() == '.') {
            strName.pop_back();  // "Rom."
        }
        if (const qrn::BookInfo* pBook = qrn::book_by_any_name(strName)) {
            pFound = pBook;
            uStart = uWord;
        } else if (const qrn::BookInfo* pCode = qrn::book_by_osis(strName)) {
            pFound = pCode;
            uStart = uWord;
        }
    }
    return pFound;
}

// Gives "John 3:16" for one verse, "John 3:16-18" within a chapter and "John 3:16-4:2" across
// chapters. A book number past the canon is taken as its last book, which keeps the pointer inside
// the table.
std::string span_heading(const qrn::study::Span& s) {
    const qrn::BookInfo* pBook =
        qrn::canon_begin() + std::min<std::size_t>(s.book, qrn::canon_size() - 1);
    std::string t = std::string(pBook->english) + " " + std::to_string(s.chapter) + ":" +
                    std::to_string(s.verse);
    if (s.last_chapter != s.chapter) {
        t += "-" + std::to_string(s.last_chapter) + ":" + std::to_string(s.last_verse);
    } else if (s.last_verse != s.verse) {
        t += "-" + std::to_string(s.last_verse);
    }
    return t;
}

// Only the first verse of the span is kept: 3:16-18 gives 3:16.
qrn::marks::VerseKey key_of(const qrn::study::Span& s) {
    const qrn::BookInfo* pBook =
        qrn::canon_begin() + std::min<std::size_t>(s.book, qrn::canon_size() - 1);
    return {pBook->code, s.chapter, s.verse};
}

}  // namespace

// One pass from left to right, so the links come out in order and do not overlap. In "See Rom
// 8:28" the chapter is met at byte 8 and the book is found back at byte 4, which gives a link at 4
// of length 8.
std::vector<TStudyLink> find_study_links(const std::string& s) {
    std::vector<TStudyLink> aLinks;
    for (std::size_t u = 0; u < s.size(); ++u) {
        const bool blWordStart = u == 0 || !(is_letter(s[u - 1]) || is_digit(s[u - 1]));
        // A Strong's number: G25, H433.
        if (blWordStart && (s[u] == 'G' || s[u] == 'H') && u + 1 < s.size() && is_digit(s[u + 1])) {
            std::size_t v = u + 1;
            // The loop may take a fifth digit, so that the test below can tell a number that is
            // too long: "G2532" ends with v - u at 5 and is a link, "G12345" at 6 and is not.
            while (v < s.size() && is_digit(s[v]) && v - u <= 5) {
                ++v;
            }
            if (v - u <= 5 && (v == s.size() || !(is_letter(s[v]) || is_digit(s[v])))) {
                TStudyLink oLink;
                oLink.m_uStart = u;
                oLink.m_uLength = v - u;
                oLink.m_strStrongs = qrn::study::strongs_key(s.substr(u, v - u));
                aLinks.push_back(oLink);
                // The loop's own ++u then goes on with the first byte after the link.
                u = v - 1;
                continue;
            }
        }
        // chapter:verse or chapter,verse after a book's name.
        if (!blWordStart || !is_digit(s[u])) {
            continue;
        }
        std::size_t v = u;
        const int iChapter = number_at(s, v);
        if (iChapter == 0 || v + 1 >= s.size() || (s[v] != ':' && s[v] != ',') ||
            !is_digit(s[v + 1])) {
            continue;
        }
        ++v;
        const int iVerse = number_at(s, v);
        std::size_t uStart = 0;
        const qrn::BookInfo* pBook = iVerse == 0 ? nullptr : book_before(s, u, uStart);
        // A name may reach back into the link before it: in "Rom 8:2 John 1:6" the longest name is
        // "2 John", but its 2 is already the verse of the first link, so no second link is made.
        if (pBook == nullptr ||
            (!aLinks.empty() && aLinks.back().m_uStart + aLinks.back().m_uLength > uStart)) {
            u = v - 1;
            continue;
        }
        TStudyLink oLink;
        oLink.m_uStart = uStart;
        oLink.m_uLength = v - uStart;
        oLink.m_oVerse = {pBook->code, iChapter, iVerse};
        aLinks.push_back(oLink);
        u = v - 1;
    }
    return aLinks;
}

// m_blTried tells a file that failed to open from one not asked for yet. m_oView is opened on the
// bytes of m_oFile and declared after it, so it is destroyed first.
struct TStudyShelf::TFile {
    std::string m_strPath;
    bool m_blTried = false;
    bool m_blOpen = false;
    qrn::files::MappedFile m_oFile;
    qrn::study::StudyView m_oView;
};

TStudyShelf::TStudyShelf(const std::vector<std::string>& aDirs) : m_aDirs(aDirs) {
    reload();
}

void TStudyShelf::reload() {
    m_aFiles.clear();
    std::vector<std::string> aSeen;
    for (const std::string& strDir : m_aDirs) {
        for (const std::string& strFile : qrn::files::files_in(strDir, ".qst")) {
            // The order of m_aDirs is the precedence: a file name met in an earlier directory
            // hides the same name in a later one.
            if (std::find(aSeen.begin(), aSeen.end(), strFile) != aSeen.end()) {
                continue;
            }
            aSeen.push_back(strFile);
            auto pFile = std::make_unique<TFile>();
            pFile->m_strPath = strDir + "/" + strFile;
            m_aFiles.push_back(std::move(pFile));
        }
    }
}

// Defaulted here, where TFile is complete, because destroying the entries needs its full
// definition.
TStudyShelf::~TStudyShelf() = default;

TStudyShelf::TFile* TStudyShelf::open(std::size_t u) {
    TFile& f = *m_aFiles[u];
    if (!f.m_blTried) {
        // Set before the attempt, so a file that fails is not tried again until reload() makes new
        // entries.
        f.m_blTried = true;
        std::string strError;
        f.m_blOpen = f.m_oFile.open(f.m_strPath, kMaxStudyBytes, qrn::files::Pages::kWhenRead,
                                    strError) == qrn::files::MappedFile::Opened::kOpen &&
                     f.m_oView.open(f.m_oFile.bytes(), strError);
    }
    return f.m_blOpen ? &f : nullptr;
}

std::vector<std::string> TStudyShelf::names(qrn::study::Kind eKind) {
    std::vector<std::string> aNames;
    for (std::size_t u = 0; u < m_aFiles.size(); ++u) {
        const TFile* pFile = open(u);
        if (pFile == nullptr) {
            continue;
        }
        const qrn::study::Kind eHas = pFile->m_oView.kind();
        const bool blKeyed = eHas != qrn::study::Kind::kCommentary;
        // Asking for commentaries gives commentaries alone; asking for any other kind gives the
        // texts of all keyed kinds.
        if ((eKind == qrn::study::Kind::kCommentary) != blKeyed &&
            std::find(aNames.begin(), aNames.end(), pFile->m_oView.name()) == aNames.end()) {
            aNames.push_back(pFile->m_oView.name());
        }
    }
    return aNames;
}

bool TStudyShelf::commentary_entry(const std::string& strName, const qrn::marks::VerseKey& oVerse,
                                   TStudyEntry& oOut) {
    const qrn::BookInfo* pBook = qrn::book_by_code(oVerse.book);
    // The upper limits protect the 16-bit casts below, where 65537 would turn into 1. Verse 0 is
    // let through, chapter 0 is not.
    if (pBook == nullptr || oVerse.chapter <= 0 || oVerse.verse < 0 || oVerse.chapter > 0xFFFF ||
        oVerse.verse > 0xFFFF) {
        return false;
    }
    for (std::size_t u = 0; u < m_aFiles.size(); ++u) {
        const TFile* pFile = open(u);
        if (pFile == nullptr || pFile->m_oView.kind() != qrn::study::Kind::kCommentary ||
            pFile->m_oView.name() != strName) {
            continue;
        }
        const qrn::study::StudyView& v = pFile->m_oView;
        const std::uint32_t i =
            v.find_verse(std::uint16_t(qrn::canonical_index(*pBook)), std::uint16_t(oVerse.chapter),
                         std::uint16_t(oVerse.verse));
        std::string strError;
        // The first commentary of this name that opens decides: without an entry there, a later
        // file of the same name is not tried.
        if (i >= v.size() || !v.text(i, oOut.m_strText, strError)) {
            return false;
        }
        oOut.m_strHeading = span_heading(v.span(i));
        oOut.m_aLinks = find_study_links(oOut.m_strText);
        oOut.m_aVerses.clear();
        return true;
    }
    return false;
}

bool TStudyShelf::keyed_entry(const std::string& strName, const std::string& strKey,
                              TStudyEntry& oOut) {
    for (std::size_t u = 0; u < m_aFiles.size(); ++u) {
        const TFile* pFile = open(u);
        if (pFile == nullptr || pFile->m_oView.kind() == qrn::study::Kind::kCommentary ||
            (!strName.empty() && pFile->m_oView.name() != strName)) {
            continue;
        }
        const qrn::study::StudyView& v = pFile->m_oView;
        const std::uint32_t i = v.find_key(strKey);
        std::string strError;
        // Here a miss goes on to the next file, so with an empty strName the first keyed text that
        // has the key answers.
        if (i >= v.size() || !v.text(i, oOut.m_strText, strError)) {
            continue;
        }
        oOut.m_strHeading = std::string(v.key(i));
        oOut.m_aLinks = find_study_links(oOut.m_strText);
        oOut.m_aVerses.clear();
        for (const qrn::study::Span& s : v.verses(i)) {
            oOut.m_aVerses.emplace_back(span_heading(s), key_of(s));
        }
        return true;
    }
    return false;
}

std::vector<TStudyText> TStudyShelf::texts() {
    std::vector<TStudyText> aTexts;
    for (std::size_t u = 0; u < m_aFiles.size(); ++u) {
        if (const TFile* pFile = open(u)) {
            // u also counts the files that do not open: if file 1 of three fails, the texts listed
            // carry 0 and 2.
            aTexts.push_back({u, pFile->m_oView.kind(), pFile->m_oView.name()});
        }
    }
    return aTexts;
}

bool TStudyShelf::search(std::size_t uFile, const std::string& strTyped, bool blExact,
                         std::vector<std::uint32_t>& aFound, std::string& strError) {
    aFound.clear();
    strError.clear();
    const TFile* pFile = uFile < m_aFiles.size() ? open(uFile) : nullptr;
    std::string strRefusal;  // the search's refusal() says it in the front end's words
    // Prepared before pFile is looked at, so a refused query is known to m_oSearch even when the
    // text did not open. Either case returns false with strError empty.
    if (!m_oSearch.prepare(qrn::split_query(strTyped),
                           blExact ? qrn::Marks::kKept : qrn::Marks::kIgnored, strRefusal)) {
        return false;
    }
    return pFile != nullptr && m_oSearch.run(pFile->m_oView, SIZE_MAX, aFound, strError);
}

bool TStudyShelf::row(std::size_t uFile, std::uint32_t uEntry, TStudyRow& oOut) {
    const TFile* pFile = uFile < m_aFiles.size() ? open(uFile) : nullptr;
    if (pFile == nullptr || uEntry >= pFile->m_oView.size()) {
        return false;
    }
    const qrn::study::StudyView& v = pFile->m_oView;
    std::string strText, strError;
    // Read before oOut is touched, so a row that fails leaves it as it was.
    if (!v.text(uEntry, strText, strError)) {
        return false;
    }
    oOut.m_oPlace.m_eKind = v.kind();
    oOut.m_oPlace.m_strName = v.name();
    // The place gets the verse or the key that commentary_entry() or keyed_entry() takes. The
    // other one is reset, as oOut may still hold an earlier row.
    if (v.kind() == qrn::study::Kind::kCommentary) {
        oOut.m_strHeading = span_heading(v.span(uEntry));
        oOut.m_oPlace.m_oVerse = key_of(v.span(uEntry));
        oOut.m_oPlace.m_strKey.clear();
    } else {
        oOut.m_strHeading = std::string(v.key(uEntry));
        oOut.m_oPlace.m_strKey = oOut.m_strHeading;
        oOut.m_oPlace.m_oVerse = {};
    }
    // Without a line break find() gives npos, and substr() then takes the whole text.
    oOut.m_strStart = strText.substr(0, strText.find('\n'));
    return true;
}
