/*
 * Turns the English messages of the Qt-free libraries into the interface's language by recognising
 * their wording. library_message() splits a message at its joints, hands each piece to
 * german_piece() and joins the results again; for English it returns the text as it came.
 * german_piece() tries the expressions that compiled_forms() makes from the table kForms and
 * carries the captured values over into the German. That compiled list is built at the first
 * German lookup, most specific form first, and later calls share it unchanged. The language is
 * read at the moment of the call, so set_interface_language() has to run before a message is
 * translated.
 */
#include "state/librarymessage.h"

#include <algorithm>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "state/language.h"

namespace {

// One row of the table below. The English has to equal the library's wording character for
// character, letter case and punctuation included, because it is matched as literal text. If a
// library rewords a message and the row is not changed with it, nothing fails: the piece merely
// stays English or falls to a more general form.
struct TForm {
    // A number may stand only once in the English form: each place becomes a capture group named
    // after it, and two groups of one name make the expression invalid, so that the form would
    // never match. Places have a single digit, 1 to 9.
    const char* cszEnglish;
    // UTF-8, read with fromUtf8(). It may repeat a place or put the places in another order, since
    // they are filled by number. A number that the English form lacks is filled with nothing, and
    // a value whose number is missing here is dropped from the message.
    const char* cszGerman;
};

// English form -> German form, per library file. A form is one piece of a message: it holds
// no ": ", and neither does what stands at one of its places (%1).
const TForm kForms[] = {
    // lib/marks/store.cpp
    {"made by a newer version of the program (layout %1; this one knows up to %2)",
     "von einer neueren Version des Programms angelegt (Aufbau %1; dieses kennt bis %2)"},
    {"not a database of marks", "keine Datenbank mit Lesezeichen"},
    {"cannot be set aside as %1", "lässt sich nicht als %1 beiseitelegen"},
    {"no directory for the user's marks", "kein Verzeichnis für die Lesezeichen"},
    {"neither XDG_DATA_HOME nor HOME is set", "weder XDG_DATA_HOME noch HOME ist gesetzt"},
    {"%1; the file was left as it is", "%1; die Datei blieb, wie sie ist"},
    {"not a verse", "kein Vers"},
    {"the bookmark was not set", "das Lesezeichen wurde nicht gesetzt"},
    {"not a label name", "kein Name eines Etiketts"},
    {"the labels were not set", "die Etiketten wurden nicht gesetzt"},
    {"the label was not renamed", "das Etikett wurde nicht umbenannt"},
    {"no label %1", "kein Etikett %1"},
    {"the label was not deleted", "das Etikett wurde nicht gelöscht"},
    {"not a highlight colour", "keine Farbe zum Markieren"},
    {"the highlight was not set", "die Markierung wurde nicht gesetzt"},
    {"the note is not UTF-8 text", "die Notiz ist kein UTF-8-Text"},
    {"the note was not saved", "die Notiz wurde nicht gespeichert"},
    {"nothing was deleted", "nichts wurde gelöscht"},
    {"nothing was imported", "nichts wurde eingelesen"},
    {"not a range of verses", "kein Bereich von Versen"},
    {"%1 to %2", "%1 bis %2"},
    {"the marks were not read", "die Lesezeichen wurden nicht gelesen"},
    {"the labels were not read", "die Etiketten wurden nicht gelesen"},
    // lib/marks/exchange.cpp
    {"expected a string", "erwartet wird ein Text"},
    {"expected a time like 2026-12-16T14:30:05Z",
     "erwartet wird eine Zeit wie 2026-12-16T14:30:05Z"},
    {"expected an object", "erwartet wird ein Objekt"},
    {"expected a list of label names", "erwartet wird eine Liste von Namen von Etiketten"},
    {"a label name is a non-empty line of text",
     "der Name eines Etiketts ist eine nicht leere Zeile Text"},
    {"not a book code", "kein Buchcode"},
    {"not a colour", "keine Farbe"},
    {"%1 (yellow, green, blue, pink, orange or violet)",
     "%1 (yellow, green, blue, pink, orange oder violet)"},
    {"the file", "die Datei"},
    {"expected a JSON object", "erwartet wird ein JSON-Objekt"},
    {"expected %1", "erwartet wird %1"},
    {"expected a number", "erwartet wird eine Zahl"},
    {"written by a newer version of the program (%1; this one reads up to %2)",
     "von einer neueren Version des Programms geschrieben (%1; dieses liest bis %2)"},
    {"expected a list", "erwartet wird eine Liste"},
    {"line %1", "Zeile %1"},
    {"row %1", "Zeile %1"},
    {"text after a closing quote", "Text nach einem schließenden Anführungszeichen"},
    {"a quote inside a field", "ein Anführungszeichen innerhalb eines Feldes"},
    {"a line break that is not CRLF or LF", "ein Zeilenumbruch, der weder CRLF noch LF ist"},
    {"not a file of marks", "keine Datei mit Lesezeichen"},
    {"neither JSON nor CSV with columns book, chapter and verse",
     "weder JSON noch CSV mit den Spalten book, chapter und verse"},
    {"expected \"yes\" or nothing", "erwartet wird \"yes\" oder nichts"},
    {"not UTF-8 text", "kein UTF-8-Text"},
    // lib/writer/source.cpp
    {"empty part name", "leerer Name eines Abschnitts"},
    {"empty book name", "leerer Name eines Buches"},
    {"part %1 appears again; it ended at line %2 and a part's verses must be contiguous",
     "Abschnitt %1 kommt erneut vor; er endete in Zeile %2, und die Verse eines Abschnitts "
     "müssen zusammenhängen"},
    {"book %1 appears again; it ended at line %2 and a book's verses must be contiguous",
     "Buch %1 kommt erneut vor; es endete in Zeile %2, und die Verse eines Buches müssen "
     "zusammenhängen"},
    {"book %1 must start with chapter 1, verse 1", "Buch %1 muss mit Kapitel 1, Vers 1 beginnen"},
    {"%1 follows %2; expected %3 or %4", "%1 folgt auf %2; erwartet wird %3 oder %4"},
    {"expected the header line 'part<TAB>book<TAB>chapter<TAB>verse<TAB>text', optionally "
     "followed by '<TAB>code'",
     "erwartet wird die Kopfzeile 'part<TAB>book<TAB>chapter<TAB>verse<TAB>text', wahlweise "
     "gefolgt von '<TAB>code'"},
    {"no '# name<TAB>...' line before the header",
     "keine Zeile '# name<TAB>...' vor der Kopfzeile"},
    {"no '# copyright<TAB>...' line before the header",
     "keine Zeile '# copyright<TAB>...' vor der Kopfzeile"},
    {"the name is empty", "der Name ist leer"},
    {"malformed metadata line; expected '# KEY<TAB>VALUE'",
     "fehlerhafte Zeile mit Angaben; erwartet wird '# KEY<TAB>VALUE'"},
    {"unknown metadata key %1; the keys are 'name' and 'copyright'",
     "unbekannte Angabe %1; die Angaben sind 'name' und 'copyright'"},
    {"second %1 line (the first is line %2)", "zweite Zeile %1 (die erste ist Zeile %2)"},
    {"empty line; expected part, book, chapter, verse and text",
     "leere Zeile; erwartet werden Abschnitt, Buch, Kapitel, Vers und Text"},
    {"line has %1 field; expected %2 separated by tabs: part, book, chapter, verse, text%3",
     "die Zeile hat %1 Feld; erwartet werden %2, durch Tabulatoren getrennt: part, book, "
     "chapter, verse, text%3"},
    {"line has %1 fields; expected %2 separated by tabs: part, book, chapter, verse, text%3",
     "die Zeile hat %1 Felder; erwartet werden %2, durch Tabulatoren getrennt: part, book, "
     "chapter, verse, text%3"},
    {"chapter %1 is not a number", "Kapitel %1 ist keine Zahl"},
    {"verse %1 is not a number", "Vers %1 ist keine Zahl"},
    {"code %1 is no book code such as GEN or MAT", "Code %1 ist kein Buchcode wie GEN oder MAT"},
    {"code %1 is given to an earlier book too", "Code %1 hat auch schon ein früheres Buch"},
    {"code %1 differs from the code %2 of the book's first verse",
     "Code %1 weicht vom Code %2 des ersten Verses des Buches ab"},
    {"the file ends before the header line", "die Datei endet vor der Kopfzeile"},
    {"the text has no verses", "der Text hat keine Verse"},
    {"cannot open", "lässt sich nicht öffnen"},
    {"cannot read", "lässt sich nicht lesen"},
    {"out of memory", "nicht genügend Speicher"},
    {"more than %1 MiB once decompressed; no source may be larger",
     "mehr als %1 MiB nach dem Entpacken; keine Quelle darf größer sein"},
    {"the compressed data ends early (truncated file?)",
     "die gepackten Daten enden zu früh (abgeschnittene Datei?)"},
    // lib/writer/qrnfile.cpp
    {"%1 holds a zero byte", "%1 enthält ein Null-Byte"},
    {"%1 is empty", "%1 ist leer"},
    {"%1 is too long", "%1 ist zu lang"},
    {"%1 %2 (counted from 0) has %3 %4; only the last may have more than 255",
     "%1 %2 (von 0 an gezählt) hat %3 %4; nur das letzte darf mehr als 255 haben"},
    {"the source names %1 book codes for %2 books", "die Quelle nennt %1 Buchcodes für %2 Bücher"},
    {"book %1", "Buch %1"},
    {"%1 is no book code", "%1 ist kein Buchcode"},
    {"the code %1 is given to an earlier book too", "den Code %1 hat auch schon ein früheres Buch"},
    {"a text needs at least one part, book, chapter and verse",
     "ein Text braucht mindestens einen Abschnitt, ein Buch, ein Kapitel und einen Vers"},
    {"the number of sizes differs from the number of names of parts or books",
     "die Zahl der Größen weicht von der Zahl der Namen der Abschnitte oder Bücher ab"},
    {"the sizes of parts, books, chapters or verses do not add up",
     "die Größen der Abschnitte, Bücher, Kapitel oder Verse gehen nicht auf"},
    {"the word list has %1 words; at most 32768 fit",
     "die Wortliste hat %1 Wörter; höchstens 32768 passen"},
    {"word number %1 is not in the word list", "Wort Nummer %1 steht nicht in der Wortliste"},
    {"the file would be %1 bytes; a .qrn file holds at most %2",
     "die Datei würde %1 Byte groß; eine .qrn-Datei fasst höchstens %2"},
    {"%1 holds control character %2", "%1 enthält das Steuerzeichen %2"},
    {"word %1 holds control character %2", "Wort %1 enthält das Steuerzeichen %2"},
    {"the text has no words; every verse is empty",
     "der Text hat keine Wörter; jeder Vers ist leer"},
    {"the text has %1 distinct words and at most 32768 fit; the least used ones, such as %2 "
     "first used here, have no word number",
     "der Text hat %1 verschiedene Wörter, und höchstens 32768 passen; die seltensten, wie %2, "
     "hier zuerst gebraucht, bekommen keine Wortnummer"},
    {"the verse needs %1 bytes of word codes; at most 255 fit in any verse but the text's last",
     "der Vers braucht %1 Byte Wortcodes; in jeden Vers außer dem letzten des Textes passen "
     "höchstens 255"},
    {"chapter %1 has %2 verses; at most 255 fit in any chapter but the text's last",
     "Kapitel %1 hat %2 Verse; in jedes Kapitel außer dem letzten des Textes passen höchstens "
     "255"},
    {"book %1 has %2 chapters; at most 255 fit in any book but the text's last",
     "Buch %1 hat %2 Kapitel; in jedes Buch außer dem letzten des Textes passen höchstens 255"},
    {"part %1 has %2 books; at most 255 fit in any part but the text's last",
     "Abschnitt %1 hat %2 Bücher; in jeden Abschnitt außer dem letzten des Textes passen "
     "höchstens 255"},
    // lib/files/posix.cpp (replace_file)
    {"not a file name", "kein Dateiname"},
    {"cannot be written", "ließ sich nicht schreiben"},
    {"cannot keep its mode", "ließ sich nicht mit seinen Rechten schreiben"},
    // lib/textdirs/textdirs.cpp
    {"no directory for the user's texts", "kein Verzeichnis für die eigenen Texte"},
    // lib/sources/
    {"book %1 appears a second time (first at %2)",
     "Buch %1 kommt ein zweites Mal vor (zuerst bei %2)"},
    {"more than %1 verses (counting those kept empty); no text has so many",
     "mehr als %1 Verse (die leer gelassenen mitgezählt); so viele hat kein Text"},
    {"chapter %1 comes before any book", "Kapitel %1 steht vor jedem Buch"},
    {"verse %1 comes before any book", "Vers %1 steht vor jedem Buch"},
    {"chapter number out of range (1 to %1)", "Kapitelnummer außerhalb des Bereichs (1 bis %1)"},
    {"verse number out of range (1 to %1)", "Versnummer außerhalb des Bereichs (1 bis %1)"},
    {"chapter %1 follows chapter %2 of %3; chapters must go up",
     "Kapitel %1 folgt auf Kapitel %2 von %3; Kapitel müssen aufsteigen"},
    {"%1 follows %2; verses must go up", "%1 folgt auf %2; Verse müssen aufsteigen"},
    {"the verse is longer than %1 bytes", "der Vers ist länger als %1 Byte"},
    {"the verse is longer than %1 bytes (and %2 more that cannot be written)",
     "der Vers ist länger als %1 Byte (und %2 weitere, die sich nicht schreiben lassen)"},
    {"invalid UTF-8", "ungültiges UTF-8"},
    {"byte %1 does not start a character", "Byte %1 beginnt kein Zeichen"},
    {"byte %1 does not start a character (and %2 more that cannot be written)",
     "Byte %1 beginnt kein Zeichen (und %2 weitere, die sich nicht schreiben lassen)"},
    {"character %1 %2 has no Windows-1252 byte", "Zeichen %1 %2 hat kein Byte in Windows-1252"},
    {"character %1 %2 has no Windows-1252 byte (and %3 more that cannot be written)",
     "Zeichen %1 %2 hat kein Byte in Windows-1252 (und %3 weitere, die sich nicht schreiben "
     "lassen)"},
    {"no verses found", "keine Verse gefunden"},
    {"cannot open as a zip archive (damaged or not a zip file)",
     "lässt sich nicht als Zip-Archiv öffnen (beschädigt oder keine Zip-Datei)"},
    {"the archive's list of files is damaged", "die Dateiliste des Archivs ist beschädigt"},
    {"a member whose path leaves the archive", "ein Eintrag, dessen Pfad aus dem Archiv führt"},
    {"cannot read (damaged or encrypted)",
     "lässt sich nicht lesen (beschädigt oder verschlüsselt)"},
    {"the member is damaged", "der Eintrag ist beschädigt"},
    {"the source is too large once decompressed (no source may be larger than %1 MiB)",
     "die Quelle ist nach dem Entpacken zu groß (keine Quelle darf größer als %1 MiB sein)"},
    {"cannot list", "lässt sich nicht auflisten"},
    {"chapter osisID %1 is not BOOK.CHAPTER", "Kapitel-osisID %1 ist nicht BUCH.KAPITEL"},
    {"verse osisID %1 is not BOOK.CHAPTER.VERSE", "Vers-osisID %1 ist nicht BUCH.KAPITEL.VERS"},
    {"%1 is not a book of the Bible this program knows",
     "%1 ist kein Buch der Bibel, das dieses Programm kennt"},
    {"XML whose root element %1 is not one of osis (OSIS), XMLBIBLE (Zefania) or usfx (USFX)",
     "XML, dessen Wurzelelement %1 keines von osis (OSIS), XMLBIBLE (Zefania) oder usfx (USFX) "
     "ist"},
    {"a second \\id; a USFM file holds one book",
     "ein zweites \\id; eine USFM-Datei enthält ein Buch"},
    {"%1 before \\id; a USFM book starts with \\id CODE",
     "%1 vor \\id; ein USFM-Buch beginnt mit \\id CODE"},
    {"%1 without a number", "%1 ohne Nummer"},
    {"no \\id line; a USFM book starts with \\id CODE",
     "keine Zeile \\id; ein USFM-Buch beginnt mit \\id CODE"},
    {"<c> without a chapter number (id)", "<c> ohne Kapitelnummer (id)"},
    {"<v> without a verse number (id)", "<v> ohne Versnummer (id)"},
    {"CHAPTER without a number (cnumber)", "CHAPTER ohne Nummer (cnumber)"},
    {"VERS without a number (vnumber)", "VERS ohne Nummer (vnumber)"},
    {"malformed XML", "fehlerhaftes XML"},
    {"elements nested more than %1 deep", "Elemente mehr als %1 tief verschachtelt"},
    {"entity declarations are not accepted", "Entity-Deklarationen werden nicht angenommen"},
    {"a document type with declarations of its own is not accepted",
     "ein Dokumenttyp mit eigenen Deklarationen wird nicht angenommen"},
};

// A row of kForms made ready for matching. The expression finds the piece and captures its values,
// the German receives them, and the count decides which form is tried first.
struct TCompiledForm {
    // Anchored at both ends, so a form that merely occurs inside a longer piece does not count.
    // Place %1 is the group p1, %2 is p2, and so on; german_piece() asks for the groups by these
    // names.
    QRegularExpression oPattern;
    // Still holds its %1, %2, ...; german_piece() fills a copy, so the shared list stays as it was
    // built.
    QString strGerman;
    int iLiteral;  // characters of the form outside its places: the more, the more specific
};

// The forms as expressions over one whole piece, the most specific first.
const std::vector<TCompiledForm>& compiled_forms() {
    // Built once, at the first call; the language guarantees a single initialisation even when
    // threads arrive together. The list lives until the program ends, so the returned reference
    // stays valid. An English interface does not get here, because library_message() returns
    // before any lookup.
    static const std::vector<TCompiledForm> aForms = [] {
        // Exactly one digit from 1 to 9. A percent sign followed by anything else is ordinary text
        // of the form, and "%10" would be read as place 1 followed by a literal 0.
        static const QRegularExpression oPlace(QStringLiteral("%[1-9]"));
        std::vector<TCompiledForm> aOut;
        for (const TForm& f : kForms) {
            const QString strEnglish = QString::fromUtf8(f.cszEnglish);
            QString strPattern = QStringLiteral("^");
            int iLiteral = 0;
            // Index in strEnglish just after the last place handled; the text from here to the
            // next place is literal.
            int iAt = 0;
            QRegularExpressionMatchIterator it = oPlace.globalMatch(strEnglish);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                // Empty when the form begins with a place or two places touch. In "%1 to %2" the
                // first round takes "" and sets iAt to 2; the second starts its place at 6, takes
                // " to " and sets iAt to 8.
                const QString strText = strEnglish.mid(iAt, m.capturedStart() - iAt);
                // The literal text is escaped because forms hold characters with a meaning in
                // expressions: unescaped, "(truncated file?)" would be a group with an optional
                // last letter. A place takes at least one character, so an empty value does not
                // match, and as few as possible, so "1 to 3 to 5" gives p1 = "1" and p2 = "3 to
                // 5". The lookahead keeps a value from running across a ": " joint.
                strPattern += QRegularExpression::escape(strText) +
                              QStringLiteral("(?<p%1>(?:(?!: ).)+?)").arg(m.captured().mid(1));
                // Counted on the unescaped text, so backslashes added by the escaping do not make
                // a form look more specific than it is.
                iLiteral += static_cast<int>(strText.size());
                iAt = static_cast<int>(m.capturedEnd());
            }
            // The text after the last place, or the whole form when it has none. Without the
            // closing anchor the last place, which takes as little as it can, would stop after one
            // character.
            strPattern += QRegularExpression::escape(strEnglish.mid(iAt)) + QLatin1Char('$');
            iLiteral += static_cast<int>(strEnglish.size()) - iAt;
            aOut.push_back(
                {QRegularExpression(strPattern), QString::fromUtf8(f.cszGerman), iLiteral});
        }
        // german_piece() takes the first match, so this order decides between overlapping forms.
        // "the name is empty" fits its own form with 17 literal characters and also "%1 is empty"
        // with 9; the longer one has to win, or the result would be "the name ist leer". Being
        // stable, the sort leaves forms of equal count in table order.
        std::stable_sort(
            aOut.begin(), aOut.end(),
            [](const TCompiledForm& a, const TCompiledForm& b) { return a.iLiteral > b.iLiteral; });
        return aOut;
    }();
    return aForms;
}

// One piece in German; as it is when it has no known form.
QString german_piece(const QString& strPiece) {
    for (const TCompiledForm& f : compiled_forms()) {
        // An expression that is invalid yields no match here, so a broken form is passed over and
        // the search goes on.
        const QRegularExpressionMatch m = f.oPattern.match(strPiece);
        if (!m.hasMatch()) {
            continue;
        }
        QString strOut = f.strGerman;
        // Covers the same nine digits that compiled_forms() accepts as places. The values go in as
        // captured; they are not looked up as pieces of their own, so a name or number keeps its
        // spelling.
        for (int i = 1; i <= 9; ++i) {
            const QString strPlace = QStringLiteral("%") + QString::number(i);
            if (strOut.contains(strPlace)) {
                // Replaces each occurrence, so a German form that names a value twice gets it in
                // both spots.
                strOut.replace(strPlace, m.captured(QStringLiteral("p%1").arg(i)));
            }
        }
        return strOut;
    }
    // The normal way out for file names and system texts, not an error: the caller can join the
    // piece back unchanged.
    return strPiece;
}

}  // namespace

// Does the work for both overloads. For example, "marks.csv: row 3: not a verse" becomes the
// pieces "marks.csv", "row 3" and "not a verse"; the first has no known form, and the result is
// "marks.csv: Zeile 3: kein Vers".
QString library_message(const std::string& strMessage, bool blEnglish) {
    const QString strEnglish = QString::fromStdString(strMessage);
    if (blEnglish) {
        return strEnglish;
    }
    const QString strJoint = QStringLiteral(": ");
    QStringList aOut;
    // split() keeps empty pieces, so an empty message stays empty and no joint is lost. A file
    // name that itself holds ": " is taken apart too, but is put together again as it was unless
    // one of its parts has a known form.
    for (const QString& strPiece : strEnglish.split(strJoint)) {
        aOut << german_piece(strPiece);
    }
    return aOut.join(strJoint);
}

// The result is a finished string: one made before a change of language keeps the language it was
// made in.
QString library_message(const std::string& strMessage) {
    return library_message(strMessage, interface_is_english());
}
