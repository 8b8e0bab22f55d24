/*
 * Holds the table of books and answers lookups in it by code, OSIS name, alias, printed name,
 * number or position. The lookups hand out pointers into one constant table, and canonical_index()
 * turns such a pointer back into a position, so callers pass on the entries themselves and not
 * copies. Text comparisons go through one function that ignores case, and the names of books and
 * parts are chosen by reducing a language tag to one of three languages. Nothing here changes
 * after start-up, so the lookups need no order of calls.
 */
#include "books/canon.h"

#include <cctype>
#include <iterator>

namespace qrn {
namespace {

constexpr Testament OT = Testament::Old;
constexpr Testament DC = Testament::Deutero;
constexpr Testament NT = Testament::New;

// The order of the rows carries meaning: canonical_index() returns a row's position, and
// book_by_zefania_number() counts 39 rows from the front and 27 from the back. A row added among
// the deuterocanonical books keeps those numbers right but shifts the index of the books after it;
// one added to the Old or New Testament breaks them.
const BookInfo kBooks[] = {
    {"GEN", "Gen", OT, "Genesis", "1. Mose", "Génesis"},
    {"EXO", "Exod", OT, "Exodus", "2. Mose", "Éxodo"},
    {"LEV", "Lev", OT, "Leviticus", "3. Mose", "Levítico"},
    {"NUM", "Num", OT, "Numbers", "4. Mose", "Números"},
    {"DEU", "Deut", OT, "Deuteronomy", "5. Mose", "Deuteronomio"},
    {"JOS", "Josh", OT, "Joshua", "Josua", "Josué"},
    {"JDG", "Judg", OT, "Judges", "Richter", "Jueces"},
    {"RUT", "Ruth", OT, "Ruth", "Rut", "Rut"},
    {"1SA", "1Sam", OT, "1 Samuel", "1. Samuel", "1 Samuel"},
    {"2SA", "2Sam", OT, "2 Samuel", "2. Samuel", "2 Samuel"},
    {"1KI", "1Kgs", OT, "1 Kings", "1. Könige", "1 Reyes"},
    {"2KI", "2Kgs", OT, "2 Kings", "2. Könige", "2 Reyes"},
    {"1CH", "1Chr", OT, "1 Chronicles", "1. Chronik", "1 Crónicas"},
    {"2CH", "2Chr", OT, "2 Chronicles", "2. Chronik", "2 Crónicas"},
    {"EZR", "Ezra", OT, "Ezra", "Esra", "Esdras"},
    {"NEH", "Neh", OT, "Nehemiah", "Nehemia", "Nehemías"},
    {"EST", "Esth", OT, "Esther", "Ester", "Ester"},
    {"JOB", "Job", OT, "Job", "Hiob", "Job"},
    {"PSA", "Ps", OT, "Psalms", "Psalmen", "Salmos"},
    {"PRO", "Prov", OT, "Proverbs", "Sprüche", "Proverbios"},
    {"ECC", "Eccl", OT, "Ecclesiastes", "Prediger", "Eclesiastés"},
    {"SNG", "Song", OT, "Song of Solomon", "Hoheslied", "Cantares"},
    {"ISA", "Isa", OT, "Isaiah", "Jesaja", "Isaías"},
    {"JER", "Jer", OT, "Jeremiah", "Jeremia", "Jeremías"},
    {"LAM", "Lam", OT, "Lamentations", "Klagelieder", "Lamentaciones"},
    {"EZK", "Ezek", OT, "Ezekiel", "Hesekiel", "Ezequiel"},
    {"DAN", "Dan", OT, "Daniel", "Daniel", "Daniel"},
    {"HOS", "Hos", OT, "Hosea", "Hosea", "Oseas"},
    {"JOL", "Joel", OT, "Joel", "Joel", "Joel"},
    {"AMO", "Amos", OT, "Amos", "Amos", "Amós"},
    {"OBA", "Obad", OT, "Obadiah", "Obadja", "Abdías"},
    {"JON", "Jonah", OT, "Jonah", "Jona", "Jonás"},
    {"MIC", "Mic", OT, "Micah", "Micha", "Miqueas"},
    {"NAM", "Nah", OT, "Nahum", "Nahum", "Nahúm"},
    {"HAB", "Hab", OT, "Habakkuk", "Habakuk", "Habacuc"},
    {"ZEP", "Zeph", OT, "Zephaniah", "Zefanja", "Sofonías"},
    {"HAG", "Hag", OT, "Haggai", "Haggai", "Hageo"},
    {"ZEC", "Zech", OT, "Zechariah", "Sacharja", "Zacarías"},
    {"MAL", "Mal", OT, "Malachi", "Maleachi", "Malaquías"},

    {"TOB", "Tob", DC, "Tobit", "Tobit", "Tobías"},
    {"JDT", "Jdt", DC, "Judith", "Judit", "Judit"},
    {"ESG", "EsthGr", DC, "Esther (Greek)", "Ester (griechisch)", "Ester (griego)"},
    {"WIS", "Wis", DC, "Wisdom of Solomon", "Weisheit", "Sabiduría"},
    {"SIR", "Sir", DC, "Sirach", "Jesus Sirach", "Eclesiástico"},
    {"BAR", "Bar", DC, "Baruch", "Baruch", "Baruc"},
    {"LJE", "EpJer", DC, "Letter of Jeremiah", "Brief des Jeremia", "Carta de Jeremías"},
    {"S3Y", "PrAzar", DC, "Prayer of Azariah", "Gebet Asarjas", "Oración de Azarías"},
    {"SUS", "Sus", DC, "Susanna", "Susanna", "Susana"},
    {"BEL", "Bel", DC, "Bel and the Dragon", "Bel und der Drache", "Bel y el dragón"},
    {"1MA", "1Macc", DC, "1 Maccabees", "1. Makkabäer", "1 Macabeos"},
    {"2MA", "2Macc", DC, "2 Maccabees", "2. Makkabäer", "2 Macabeos"},
    {"3MA", "3Macc", DC, "3 Maccabees", "3. Makkabäer", "3 Macabeos"},
    {"4MA", "4Macc", DC, "4 Maccabees", "4. Makkabäer", "4 Macabeos"},
    {"1ES", "1Esd", DC, "1 Esdras", "3. Esra", "1 Esdras"},
    {"2ES", "2Esd", DC, "2 Esdras", "4. Esra", "2 Esdras"},
    {"MAN", "PrMan", DC, "Prayer of Manasseh", "Gebet des Manasse", "Oración de Manasés"},
    {"PS2", "AddPs", DC, "Psalm 151", "Psalm 151", "Salmo 151"},
    {"ODA", "Odes", DC, "Odes", "Oden", "Odas"},
    {"PSS", "PssSol", DC, "Psalms of Solomon", "Psalmen Salomos", "Salmos de Salomón"},
    {"DAG", "DanGr", DC, "Daniel (Greek)", "Daniel (griechisch)", "Daniel (griego)"},
    {"LAO", "EpLao", DC, "Laodiceans", "Laodizenerbrief", "Laodicenses"},

    {"MAT", "Matt", NT, "Matthew", "Matthäus", "Mateo"},
    {"MRK", "Mark", NT, "Mark", "Markus", "Marcos"},
    {"LUK", "Luke", NT, "Luke", "Lukas", "Lucas"},
    {"JHN", "John", NT, "John", "Johannes", "Juan"},
    {"ACT", "Acts", NT, "Acts", "Apostelgeschichte", "Hechos"},
    {"ROM", "Rom", NT, "Romans", "Römer", "Romanos"},
    {"1CO", "1Cor", NT, "1 Corinthians", "1. Korinther", "1 Corintios"},
    {"2CO", "2Cor", NT, "2 Corinthians", "2. Korinther", "2 Corintios"},
    {"GAL", "Gal", NT, "Galatians", "Galater", "Gálatas"},
    {"EPH", "Eph", NT, "Ephesians", "Epheser", "Efesios"},
    {"PHP", "Phil", NT, "Philippians", "Philipper", "Filipenses"},
    {"COL", "Col", NT, "Colossians", "Kolosser", "Colosenses"},
    {"1TH", "1Thess", NT, "1 Thessalonians", "1. Thessalonicher", "1 Tesalonicenses"},
    {"2TH", "2Thess", NT, "2 Thessalonians", "2. Thessalonicher", "2 Tesalonicenses"},
    {"1TI", "1Tim", NT, "1 Timothy", "1. Timotheus", "1 Timoteo"},
    {"2TI", "2Tim", NT, "2 Timothy", "2. Timotheus", "2 Timoteo"},
    {"TIT", "Titus", NT, "Titus", "Titus", "Tito"},
    {"PHM", "Phlm", NT, "Philemon", "Philemon", "Filemón"},
    {"HEB", "Heb", NT, "Hebrews", "Hebräer", "Hebreos"},
    {"JAS", "Jas", NT, "James", "Jakobus", "Santiago"},
    {"1PE", "1Pet", NT, "1 Peter", "1. Petrus", "1 Pedro"},
    {"2PE", "2Pet", NT, "2 Peter", "2. Petrus", "2 Pedro"},
    {"1JN", "1John", NT, "1 John", "1. Johannes", "1 Juan"},
    {"2JN", "2John", NT, "2 John", "2. Johannes", "2 Juan"},
    {"3JN", "3John", NT, "3 John", "3. Johannes", "3 Juan"},
    {"JUD", "Jude", NT, "Jude", "Judas", "Judas"},
    {"REV", "Rev", NT, "Revelation", "Offenbarung", "Apocalipsis"},
};

// Other names of books that sources use.
const struct {
    // Compared in full, ignoring case, after the OSIS names and codes have failed to match.
    const char* alias;
    // Must be a code of kBooks: book_by_any_name() returns the result of this code's lookup at
    // once, so an unknown code would give nullptr without trying the printed names.
    const char* code;
} kAliases[] = {
    {"Pss", "PSA"},     {"Psa", "PSA"},    {"Eccles", "ECC"}, {"Qoh", "ECC"},
    {"Cant", "SNG"},    {"Sirach", "SIR"}, {"Ecclus", "SIR"}, {"AddEsth", "ESG"},
    {"EsthAdd", "ESG"}, {"EpJ", "LJE"},    {"PrAz", "S3Y"},   {"SgThree", "S3Y"},
    {"AddDan", "DAG"},  {"PsSol", "PSS"},  {"Laod", "LAO"},   {"PrMan", "MAN"},
    {"1Esdr", "1ES"},   {"2Esdr", "2ES"},  {"Wisd", "WIS"},   {"Song of Songs", "SNG"},
    {"Psalm", "PSA"},
};

// Compares byte by byte. b must end in a zero byte, while a is bounded by its size. In the "C"
// locale just the ASCII letters fold, so "génesis" matches "Génesis" but "GÉNESIS" does not, as
// the bytes of É and é differ.
bool same_ignoring_case(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        // The cast keeps bytes of UTF-8 above 0x7F from reaching tolower() as negative values,
        // which is undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Both must end together, or a beginning would count as a match: "Gen" against "Genesis" stops
    // at i = 3 with 'e' left in b.
    return i == a.size() && b[i] == '\0';
}

// The values index the rows of kNames in part_name(), so their order must stay that of the rows.
enum class Language { English, German, Spanish };

// The primary subtag of a language tag: "de", "de-DE", "de_CH", "deu", "ger" are German.
Language language_of(std::string_view tag) {
    const std::size_t end = tag.find_first_of("-_");
    // Without a separator, end is npos and substr() takes the whole tag; for "de-DE" it is 2 and
    // leaves "de".
    const std::string_view primary = tag.substr(0, end);
    for (const char* german : {"de", "deu", "ger"}) {
        if (same_ignoring_case(primary, german)) {
            return Language::German;
        }
    }
    for (const char* spanish : {"es", "spa"}) {
        if (same_ignoring_case(primary, spanish)) {
            return Language::Spanish;
        }
    }
    // Unknown and empty tags end here, so a caller gets a usable name for whatever tag it passes.
    return Language::English;
}

}  // namespace

const BookInfo* canon_begin() {
    return std::begin(kBooks);
}
const BookInfo* canon_end() {
    return std::end(kBooks);
}
std::size_t canon_size() {
    return std::size(kBooks);
}

// Searches the rows in order and returns the entry itself, valid for the whole run of the program.
// An empty code matches no row.
const BookInfo* book_by_code(std::string_view code) {
    for (const BookInfo& book : kBooks) {
        if (same_ignoring_case(code, book.code)) {
            return &book;
        }
    }
    return nullptr;
}

const BookInfo* book_by_osis(std::string_view osis) {
    for (const BookInfo& book : kBooks) {
        if (same_ignoring_case(osis, book.osis)) {
            return &book;
        }
    }
    return nullptr;
}

// Tries the short names first and the printed ones last. "Song of Songs" is found through its
// alias, since the table prints "Song of Solomon"; "1. mose" passes the first three steps and
// matches the German name of the first row. The name must match whole: spaces around it are not
// removed.
const BookInfo* book_by_any_name(std::string_view name) {
    if (const BookInfo* book = book_by_osis(name)) {
        return book;
    }
    if (const BookInfo* book = book_by_code(name)) {
        return book;
    }
    for (const auto& alias : kAliases) {
        if (same_ignoring_case(name, alias.alias)) {
            return book_by_code(alias.code);
        }
    }
    // Goes row by row through the three languages, so a spelling shared by two books would give
    // the earlier one.
    for (const BookInfo& book : kBooks) {
        for (const char* known : {book.english, book.german, book.spanish}) {
            if (same_ignoring_case(name, known)) {
                return &book;
            }
        }
    }
    return nullptr;
}

const BookInfo* book_by_zefania_number(unsigned number) {
    // These must equal the numbers of OT and NT rows in kBooks.
    constexpr unsigned kOld = 39, kNew = 27;
    if (number >= 1 && number <= kOld) {
        return &kBooks[number - 1];
    }
    if (number > kOld && number <= kOld + kNew) {
        // New Testament books are counted back from the end, which steps over the deuterocanonical
        // rows: 40 gives 66 - 40 + 1 = 27, the 27th row from the end, Matthew, and 66 gives the
        // last, Revelation. The cast comes before the minus because negating the unsigned value
        // would wrap to a huge index.
        return &canon_end()[-int(kOld + kNew - number + 1)];
    }
    // Reached by 0 and by numbers above 66.
    return nullptr;
}

// The difference of two addresses, so book must refer to an entry of kBooks; for a copy of one the
// result is meaningless. Matthew, behind 39 and 22 rows, has index 61.
std::size_t canonical_index(const BookInfo& book) {
    return static_cast<std::size_t>(&book - std::begin(kBooks));
}

const char* book_name(const BookInfo& book, std::string_view language) {
    switch (language_of(language)) {
        case Language::German:
            return book.german;
        case Language::Spanish:
            return book.spanish;
        // Leaves the switch for the return below it, which gives the function a value on every
        // path.
        case Language::English:
            break;
    }
    return book.english;
}

const char* part_name(Testament part, std::string_view language) {
    // Rows follow Language, columns follow Testament; reordering either enum without this table
    // would swap names. "de" with Testament::Deutero reads kNames[1][1], "Apokryphen".
    static const char* const kNames[3][3] = {
        {"Old Testament", "Deuterocanon", "New Testament"},
        {"Altes Testament", "Apokryphen", "Neues Testament"},
        {"Antiguo Testamento", "Deuterocanónicos", "Nuevo Testamento"},
    };
    return kNames[static_cast<int>(language_of(language))][static_cast<int>(part)];
}

}  // namespace qrn
