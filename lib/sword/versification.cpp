/*
 * Builds three numberings from compact text tables and converts between a book, chapter and verse
 * and the position of an entry in a testament's index. The tables are parsed into books with their
 * verse counts, and a pass over each testament then adds up those counts to give every book and
 * chapter heading its index. Lookups in both directions rest on these sums, so the counts must be
 * final before that pass runs. All of it is built once, on the first request for a numbering by
 * name, and shared read-only by every caller afterwards.
 */
#include "sword/versification.h"

#include "books/canon.h"
#include "sword/conf.h"

namespace qrn::sword {
namespace {

// Per book its OSIS name and the number of verses of each chapter. The King James Version's
// books are those of the bundled King James text (data/kjv.tsv.gz); the deuterocanonical
// books those of the bundled World English Bible (data/web.tsv.gz), with Esther's Greek
// chapters (1-9 as the Hebrew book's, 10-16 with the additions) in the place the modules of
// that numbering give them, as their indexes count them.
const char kKjvOld[] =
    "Gen 31 25 24 26 32 22 24 22 29 32 32 20 18 24 21 16 27 33 38 18 34 24 20 67 34 35 46 22 "
    "35 43 55 32 20 31 29 43 36 30 23 23 57 38 34 34 28 34 31 22 33 26\n"
    "Exod 22 25 22 31 23 30 25 32 35 29 10 51 22 31 27 36 16 27 25 26 36 31 33 18 40 37 21 43 "
    "46 38 18 35 23 35 35 38 29 31 43 38\n"
    "Lev 17 16 17 35 19 30 38 36 24 20 47 8 59 57 33 34 16 30 37 27 24 33 44 23 55 46 34\n"
    "Num 54 34 51 49 31 27 89 26 23 36 35 16 33 45 41 50 13 32 22 29 35 41 30 25 18 65 23 31 "
    "40 16 54 42 56 29 34 13\n"
    "Deut 46 37 29 49 33 25 26 20 29 22 32 32 18 29 23 22 20 22 21 20 23 30 25 22 19 19 26 68 "
    "29 20 30 52 29 12\n"
    "Josh 18 24 17 24 15 27 26 35 27 43 23 24 33 15 63 10 18 28 51 9 45 34 16 33\n"
    "Judg 36 23 31 24 31 40 25 35 57 18 40 15 25 20 20 31 13 31 30 48 25\n"
    "Ruth 22 23 18 22\n"
    "1Sam 28 36 21 22 12 21 17 22 27 27 15 25 23 52 35 23 58 30 24 42 15 23 29 22 44 25 12 25 "
    "11 31 13\n"
    "2Sam 27 32 39 12 25 23 29 18 13 19 27 31 39 33 37 23 29 33 43 26 22 51 39 25\n"
    "1Kgs 53 46 28 34 18 38 51 66 28 29 43 33 34 31 34 34 24 46 21 43 29 53\n"
    "2Kgs 18 25 27 44 27 33 20 29 37 36 21 21 25 29 38 20 41 37 37 21 26 20 37 20 30\n"
    "1Chr 54 55 24 43 26 81 40 40 44 14 47 40 14 17 29 43 27 17 19 8 30 19 32 31 31 32 34 21 "
    "30\n"
    "2Chr 17 18 17 22 14 42 22 18 31 19 23 16 22 15 19 14 19 34 11 37 20 12 21 27 28 23 9 27 "
    "36 27 21 33 25 33 27 23\n"
    "Ezra 11 70 13 24 17 22 28 36 15 44\n"
    "Neh 11 20 32 23 19 19 73 18 38 39 36 47 31\n"
    "Esth 22 23 15 17 14 14 10 17 32 3\n"
    "Job 22 13 26 21 27 30 21 22 35 22 20 25 28 22 35 22 16 21 29 29 34 30 17 25 6 14 23 28 25 "
    "31 40 22 33 37 16 33 24 41 30 24 34 17\n"
    "Ps 6 12 8 8 12 10 17 9 20 18 7 8 6 7 5 11 15 50 14 9 13 31 6 10 22 12 14 9 11 12 24 11 22 "
    "22 28 12 40 22 13 17 13 11 5 26 17 11 9 14 20 23 19 9 6 7 23 13 11 11 17 12 8 12 11 10 13 "
    "20 7 35 36 5 24 20 28 23 10 12 20 72 13 19 16 8 18 12 13 17 7 18 52 17 16 15 5 23 11 13 "
    "12 9 9 5 8 28 22 35 45 48 43 13 31 7 10 10 9 8 18 19 2 29 176 7 8 9 4 8 5 6 5 6 8 8 3 18 "
    "3 3 21 26 9 8 24 13 10 7 12 15 21 10 20 14 9 6\n"
    "Prov 33 22 35 27 23 35 27 36 18 32 31 28 25 35 33 33 28 24 29 30 31 29 35 34 28 28 27 28 "
    "27 33 31\n"
    "Eccl 18 26 22 16 20 12 29 17 18 20 10 14\n"
    "Song 17 17 11 16 16 13 13 14\n"
    "Isa 31 22 26 6 30 13 25 22 21 34 16 6 22 32 9 14 14 7 25 6 17 25 18 23 12 21 13 29 24 33 "
    "9 20 24 17 10 22 38 22 8 31 29 25 28 28 25 13 15 22 26 11 23 15 12 17 13 12 21 14 21 22 "
    "11 12 19 12 25 24\n"
    "Jer 19 37 25 31 31 30 34 22 26 25 23 17 27 22 21 21 27 23 15 18 14 30 40 10 38 24 22 17 "
    "32 24 40 44 26 22 19 32 21 28 18 16 18 22 13 30 5 28 7 47 39 46 64 34\n"
    "Lam 22 22 66 22 22\n"
    "Ezek 28 10 27 17 17 14 27 18 11 22 25 28 23 23 8 63 24 32 14 49 32 31 49 27 17 21 36 26 "
    "21 26 18 32 33 31 15 38 28 23 29 49 26 20 27 31 25 24 23 35\n"
    "Dan 21 49 30 37 31 28 28 27 27 21 45 13\n"
    "Hos 11 23 5 19 15 11 16 14 17 15 12 14 16 9\n"
    "Joel 20 32 21\n"
    "Amos 15 16 15 13 27 14 17 14 15\n"
    "Obad 21\n"
    "Jonah 17 10 10 11\n"
    "Mic 16 13 12 13 15 16 20\n"
    "Nah 15 13 19\n"
    "Hab 17 20 19\n"
    "Zeph 18 15 20\n"
    "Hag 15 23\n"
    "Zech 21 13 10 14 11 15 14 23 17 12 17 14 9 21\n"
    "Mal 14 17 18 6\n";
// The order of the lines is data as much as the counts are: a book moved, or one count changed,
// shifts the index of everything behind it in the testament. Where a book runs over several string
// pieces, the space at the end of a piece must stay, or the last number of one piece and the first
// of the next would join into one.
const char kKjvNew[] =
    "Matt 25 23 17 25 48 34 29 34 38 42 30 50 58 36 39 28 27 35 30 34 46 46 39 51 46 75 66 20\n"
    "Mark 45 28 35 41 43 56 37 38 50 52 33 44 37 72 47 20\n"
    "Luke 80 52 38 44 39 49 50 56 62 42 54 59 35 35 32 31 37 43 48 47 38 71 56 53\n"
    "John 51 25 36 54 47 71 53 59 41 42 57 50 38 31 27 33 26 40 42 31 25\n"
    "Acts 26 47 26 37 42 15 60 40 43 48 30 25 52 28 41 40 34 28 41 38 40 30 35 27 27 32 44 31\n"
    "Rom 32 29 31 25 21 23 25 39 33 21 36 21 14 23 33 27\n"
    "1Cor 31 16 23 21 13 20 40 13 27 33 34 31 13 40 58 24\n"
    "2Cor 24 17 18 18 21 18 16 24 15 18 33 21 14\n"
    "Gal 24 21 29 31 26 18\n"
    "Eph 23 22 21 32 33 24\n"
    "Phil 30 30 21 23\n"
    "Col 29 23 25 18\n"
    "1Thess 10 20 13 18 28\n"
    "2Thess 12 17 18\n"
    "1Tim 20 15 16 16 25 21\n"
    "2Tim 18 26 17 22\n"
    "Titus 16 15 15\n"
    "Phlm 25\n"
    "Heb 14 18 19 16 14 20 28 13 28 39 40 29 25\n"
    "Jas 27 26 18 17 20\n"
    "1Pet 25 25 22 19 14\n"
    "2Pet 21 22 18\n"
    "1John 10 29 24 21 21\n"
    "2John 13\n"
    "3John 14\n"
    "Jude 25\n"
    "Rev 20 29 22 11 14 17 17 13 21 11 19 17 18 20 8 21 18 24 21 15 27 21\n";
// A book of one chapter still takes two headings, one for the book and one for the chapter, so
// PrAzar with its 68 verses fills 70 entries.
const char kDeuterocanon[] =
    "Tob 22 14 17 21 22 18 16 21 6 13 18 22 17 15\n"
    "Jdt 16 28 10 15 24 21 32 36 14 23 23 20 20 19 14 25\n"
    "EsthGr 22 23 15 17 14 14 10 17 32 13 12 6 18 19 16 24\n"
    "Wis 16 24 19 20 23 25 30 21 18 21 26 27 19 31 19 29 21 25 22\n"
    "Sir 30 18 31 31 15 37 36 19 18 31 34 18 26 27 20 30 32 33 30 31 28 27 27 34 26 29 30 26 "
    "28 25 31 24 33 31 26 31 31 34 35 30 22 25 33 23 26 20 25 25 16 29 30\n"
    "Bar 22 35 37 37 9 73\n"
    "PrAzar 68\n"
    "Sus 64\n"
    "Bel 42\n"
    "1Macc 64 70 60 61 68 63 50 32 73 89 74 53 53 49 41 24\n"
    "2Macc 36 32 40 50 27 31 42 36 29 38 38 45 26 46 39\n"
    "1Esd 58 30 24 63 73 34 15 96 55\n"
    "PrMan 15\n"
    "AddPs 7\n"
    "3Macc 29 33 30 21 51 41 23\n"
    "2Esd 40 48 36 52 56 59 140 63 47 59 46 51 58 48 63 78\n"
    "4Macc 35 24 21 26 38 35 23 29 32 21 27 19 27 20 32 25 24 24\n";

// Appends the books of a table to a testament.
void add_books(const char* table, Testament& testament) {
    // Each line must end in a newline, the last one included: without it end would be npos, at
    // would wrap round to 0 and the loop would start the table again.
    const std::string_view all = table;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\n', at);
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        const std::size_t space = line.find(' ');
        BookLayout layout;
        // The pointer is stored as the lookup returns it. A null one would still keep its line's
        // verse counts, so the indexes of later books would not move.
        layout.book = book_by_osis(line.substr(0, space));
        // p stands on the space before a number. For "Ruth 22 23 18 22" it starts at 4 and yields
        // four chapters; at the last number next is npos, substr cuts the length to what is left,
        // and p = npos ends the loop.
        for (std::size_t p = space; p != std::string_view::npos && p < line.size();) {
            const std::size_t next = line.find(' ', p + 1);
            const std::string_view number = line.substr(p + 1, next - p - 1);
            std::uint16_t n = 0;
            // No character is checked, so the tables may hold only digits between single spaces. A
            // doubled space would give an empty number and with it an extra chapter of 0 verses.
            for (char c : number) {
                n = std::uint16_t(n * 10 + (c - '0'));
            }
            layout.verses.push_back(n);
            p = next;
        }
        testament.books.push_back(std::move(layout));
    }
}

// Turns verse counts into indexes by a running sum, starting afresh for each testament. Genesis
// gets its heading at 2 and chapter 1 at 3; with 31 verses that chapter ends at 34, so chapter 2
// has its heading at 35. Run it again after any change to the books or counts; the clearing of
// chapter_heading allows that.
void set_bounds(Testament& testament) {
    std::uint32_t index = 2;  // the module's and the testament's headings
    for (BookLayout& b : testament.books) {
        b.heading = index++;
        b.chapter_heading.clear();
        for (const std::uint16_t verses : b.verses) {
            b.chapter_heading.push_back(index);
            index += 1 + verses;
        }
    }
    // One past the last verse's index, hence the number of entries including the two headings at
    // the front.
    testament.entries = index;
}

// Gives a pointer into the testament's vector, valid only until books are added to it. Books
// without a canon entry are passed over.
BookLayout* find_book(Testament& testament, std::string_view osis) {
    for (BookLayout& b : testament.books) {
        if (b.book && osis == b.book->osis) {
            return &b;
        }
    }
    return nullptr;
}

// The three numberings are full copies, so a count can be altered in one without touching the
// others.
struct Known {
    Versification kjv, nrsv, nrsva;
};

// The static is initialised on the first call, and by one thread only if several arrive together.
// The object is never deleted, so pointers to its numberings hold until the program ends.
const Known& known() {
    static const Known* k = [] {
        auto* made = new Known;
        made->kjv.name = "KJV";
        add_books(kKjvOld, made->kjv.testaments[0]);
        add_books(kKjvNew, made->kjv.testaments[1]);
        // The New Revised Standard Version numbers 3 John with 15 verses and Revelation 12
        // with 18; its deuterocanonical books follow Malachi.
        made->nrsv = made->kjv;
        made->nrsv.name = "NRSV";
        // The result is used without a null test, which relies on the canon knowing these two
        // books under the same names as the table. The extra verse here moves Jude and Revelation
        // up by one, and the one in Revelation 12 moves chapters 13 to 22 by one more.
        find_book(made->nrsv.testaments[1], "3John")->verses[0] = 15;
        find_book(made->nrsv.testaments[1], "Rev")->verses[11] = 18;
        made->nrsva = made->nrsv;
        made->nrsva.name = "NRSVA";
        // Appending leaves the indexes from Genesis to Malachi the same as in NRSV.
        add_books(kDeuterocanon, made->nrsva.testaments[0]);
        // Comes last because the copies and corrections above change only books and counts;
        // indexes summed earlier would be out of date.
        for (Versification* v : {&made->kjv, &made->nrsv, &made->nrsva}) {
            set_bounds(v->testaments[0]);
            set_bounds(v->testaments[1]);
        }
        return made;
    }();
    return *k;
}

}  // namespace

bool Versification::locate(const BookInfo& book, std::uint32_t chapter, std::uint32_t verse,
                           int& testament, std::uint32_t& index) const {
    for (int t = 0; t < 2; ++t) {
        for (const BookLayout& b : testaments[t].books) {
            // Books are matched by address, not by name, so the caller must pass the canon's own
            // object and not a copy of it.
            if (b.book != &book) {
                continue;
            }
            // Chapter 0 is refused first, since chapter - 1 would wrap round, and the chapter's
            // upper bound is tested before its count is read. Verse 0 passes and gives the
            // chapter's heading. On failure testament and index keep their old values.
            if (chapter == 0 || chapter > b.verses.size() || verse > b.verses[chapter - 1]) {
                return false;
            }
            testament = t;
            // Genesis 2:3 gives 35 + 3 = 38.
            index = b.chapter_heading[chapter - 1] + verse;
            return true;
        }
    }
    return false;
}

const BookLayout* Versification::place_of(int testament, std::uint32_t index,
                                          std::uint32_t& chapter, std::uint32_t& verse) const {
    // Set before any return, so a book's heading and an index outside all books both leave 0 and
    // 0; only the returned pointer tells them apart.
    chapter = verse = 0;
    if (testament < 0 || testament > 1) {
        return nullptr;
    }
    const Testament& t = testaments[testament];
    for (const BookLayout& b : t.books) {
        // One past the book's last verse, which is where the next book's heading lies. A book
        // without chapters has only its heading, and back() must not be called on its empty
        // vectors.
        const std::uint32_t end = b.chapter_heading.empty()
                                      ? b.heading + 1
                                      : b.chapter_heading.back() + 1 + b.verses.back();
        if (index < b.heading || index >= end) {
            continue;
        }
        // Goes from the last chapter down, so the first heading not above index is that of the
        // chapter holding it. In Genesis, 38 stops at chapter 2 (heading 35) and gives verse 3,
        // while 35 itself gives chapter 2, verse 0. Index 2, the book's heading, lies below every
        // chapter and matches none.
        for (std::size_t c = b.chapter_heading.size(); c-- > 0;) {
            if (index >= b.chapter_heading[c]) {
                chapter = std::uint32_t(c + 1);
                verse = index - b.chapter_heading[c];
                break;
            }
        }
        return &b;
    }
    return nullptr;
}

// The pointer belongs to the shared tables and must not be deleted. A numbering added here needs
// its own member in Known, its pass through set_bounds and its name in the list of
// known_versifications, which is written out by hand.
const Versification* versification_by_name(std::string_view name) {
    const Known& k = known();
    if (name.empty() || same_key(name, "KJV")) {
        return &k.kjv;
    }
    if (same_key(name, "NRSV")) {
        return &k.nrsv;
    }
    if (same_key(name, "NRSVA")) {
        return &k.nrsva;
    }
    return nullptr;
}

const char* known_versifications() {
    return "KJV, NRSV, NRSVA";
}

}  // namespace qrn::sword
