/*
 * Settles whether the interface is English or German and hands out texts, resource numbers and the
 * reference style to match. All three go through interface_is_english(), whose first call runs
 * english_asked() and keeps the answer for the rest of the run. english_asked() reads the
 * environment variables first and asks Windows last. The German strings in the calling code double
 * as the keys of the translation table, so a text without an entry still appears, in German.
 */
#include "language.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "en" or "de" for a locale or language name such as "en_GB.UTF-8"; "" for any other.
std::string language_of(const std::string& strName) {
    // The code must be the whole name or be followed by "_", "." or "@": "en" and "en_GB.UTF-8"
    // give "en", while "eng" gives "". The comparison minds case, and a name shorter than the code
    // simply fails to match. The size is tested before strchr(), which would otherwise also find
    // the terminating zero of its own list.
    for (const char* cszLanguage : {"en", "de"}) {
        const std::size_t uLength = std::strlen(cszLanguage);
        if (strName.compare(0, uLength, cszLanguage) == 0 &&
            (strName.size() == uLength || std::strchr("_.@", strName[uLength]) != nullptr)) {
            return cszLanguage;
        }
    }
    return std::string();
}

// Goes through three sources in falling order of weight and returns at the first that decides.
// German is the answer whenever the deciding source is not English.
bool english_asked() {
    const char* cszLanguage = std::getenv("LANGUAGE");
    std::string strList = cszLanguage != nullptr ? cszLanguage : "";
    // Walks the entries between colons and passes over languages the reader does not have. With
    // "fr:en_GB:de", "fr" gives "", the next entry starts at 3, and "en_GB" decides for English
    // before "de" is looked at.
    for (std::size_t uStart = 0; uStart <= strList.size();) {
        // find() gives npos for the last entry, and the minimum turns that into the end of the
        // string. uStart then becomes size + 1, which ends the loop; an unset variable makes one
        // round over an empty entry.
        const std::size_t uEnd = std::min(strList.find(':', uStart), strList.size());
        const std::string strLanguage = language_of(strList.substr(uStart, uEnd - uStart));
        if (!strLanguage.empty()) {
            return strLanguage == "en";
        }
        uStart = uEnd + 1;
    }
    // The first variable that is set and not empty decides alone, even if it names a third
    // language: LC_ALL=fr_FR gives German although LANG may say en_US.
    for (const char* cszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* cszLocale = std::getenv(cszVariable);
        if (cszLocale != nullptr && cszLocale[0] != '\0') {
            return language_of(cszLocale) == "en";
        }
    }
    // PRIMARYLANGID drops the regional part, so British and American English count alike.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH;
}

// The German text is the key and is compared character by character, including spaces, dots and
// the & of a menu entry. Whoever rewords a German string in a call must reword it here too, or the
// English interface shows it in German. Placeholders such as %1 must keep their numbers in both
// columns.
struct TTranslation {
    const wchar_t* m_cszGerman;
    const wchar_t* m_cszEnglish;
};

// The English texts, as the Linux reader's translation has them.
const TTranslation kTranslations[] = {
    {L"Die Quirn", L"Quirn"},
    {L"Die Quirn - ", L"Quirn - "},
    {L"Gehe zu...", L"Go to..."},
    {L"Kopieren von...", L"Copy from..."},
    {L"Kopieren bis...", L"Copy to..."},
    {L"Comes later..", L"Comes later.."},
    {L"Hilfe -> Inhalt", L"Help -> Contents"},
    {L"Fehler", L"Error"},
    {L"Fehler:", L"Error:"},
    {L"Allgemeiner Fehler:", L"General error:"},
    {L"Es kann immer nur eine Instanz der Quirn ge\u00f6ffnet sein.",
     L"Only one instance of Quirn can be open at a time."},
    {L"Es ist keine Quirn installiert", L"No Quirn text is installed."},
    {L"Speicher zum Kopieren kann nicht erzeugt werden.", L"There is not enough memory to copy."},
    {L"Die Zwischenablage kann nicht ge\u00f6ffnet werden!", L"The clipboard cannot be opened!"},
    {L"Der Text kann nicht aus seiner Datei gelesen werden; es wurde nichts kopiert.",
     L"The text cannot be read from its file; nothing was copied."},
    {L"Der gew\u00e4hlte Bereich ist zu gro\u00df f\u00fcr die Zwischenablage (mehr als 64 MiB "
     L"Text); es wurde nichts kopiert. Bitte einen kleineren Bereich w\u00e4hlen.",
     L"The chosen range is too large for the clipboard (more than 64 MiB of text); nothing was "
     L"copied. Please choose a smaller range."},
    {L" Byte", L" bytes"},
    {L"Lesezeichen setzen", L"Set bookmark"},
    {L"Lesezeichen entfernen", L"Remove bookmark"},
    {L"Markieren", L"Highlight"},
    {L"Keine", L"None"},
    {L"Gelb", L"Yellow"},
    {L"Gr\u00fcn", L"Green"},
    {L"Blau", L"Blue"},
    {L"Rosa", L"Pink"},
    {L"Orange", L"Orange"},
    {L"Violett", L"Violet"},
    {L"Notiz...", L"Note..."},
    {L"Vers mit Angabe kopieren", L"Copy verse with reference"},
    {L"Notiz", L"Note"},
    {L"Lesezeichen und Notizen", L"Bookmarks and notes"},
    {L"Alle Etiketten", L"All labels"},
    {L"Ohne Etikett", L"Unlabelled"},
    {L"Exportieren", L"Export"},
    {L"Importieren", L"Import"},
    {L"%1 lie\u00df sich nicht schreiben: %2", L"%1 could not be written: %2"},
    {L"%1 lie\u00df sich nicht einlesen: %2", L"%1 could not be read: %2"},
    {L"%1 Markierungen hinzugef\u00fcgt, %2 ge\u00e4ndert, %3 schon vorhanden.",
     L"%1 marks added, %2 changed, %3 there already."},
    {L"Die \u00c4nderung wurde nicht gespeichert: %1", L"The change was not saved: %1"},
    {L"Die Datei der Lesezeichen und Notizen %1 lie\u00df sich nicht \u00f6ffnen (%2). Sie wurde "
     L"unver\u00e4ndert unter %3 beiseitegelegt; der Leser beginnt mit einer leeren.",
     L"The file of bookmarks and notes %1 could not be opened (%2). It was set aside unchanged as "
     L"%3; the reader starts with an empty one."},
    {L"Lesezeichen und Notizen sind in dieser Sitzung nicht verf\u00fcgbar: %1",
     L"Bookmarks and notes are not available in this session: %1"},
    {L"Text hinzuf\u00fcgen", L"Add text"},
    {L"Text entfernen", L"Remove text"},
    {L"Texte (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml *.osis *.usfx *.conf)",
     L"Texts (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml *.osis *.usfx *.conf)"},
    {L"Alle Dateien (*)", L"All files (*)"},
    {L"Der Text konnte nicht hinzugef\u00fcgt werden:", L"The text could not be added:"},
    {L"Der Text konnte nicht hinzugef\u00fcgt werden: Die \u00dcbersetzung \u201e%1\u201c ist "
     L"schon vorhanden.",
     L"The text could not be added: the translation \u201c%1\u201d is there already."},
    {L"Die \u00dcbersetzung \u201e%1\u201c ist schon vorhanden (%2). Soll sie durch den neuen Text "
     L"ersetzt werden?",
     L"The translation \u201c%1\u201d is there already (%2). Replace it with the new text?"},
    {L"Der Studientext %1 ist schon vorhanden. Soll er ersetzt werden?",
     L"The study text %1 exists already. Replace it?"},
    {L"Der Studientext konnte nicht hinzugef\u00fcgt werden:",
     L"The study text could not be added:"},
    {L"Es gibt keine selbst hinzugef\u00fcgten \u00dcbersetzungen. Nur sie k\u00f6nnen entfernt "
     L"werden.",
     L"There are no translations you have added yourself. Only those can be removed."},
    {L"Die einzige \u00dcbersetzung kann nicht entfernt werden.",
     L"The only translation cannot be removed."},
    {L"Soll die \u00dcbersetzung \u201e%1\u201c entfernt werden? Die Datei %2 wird gel\u00f6scht.",
     L"Remove the translation \u201c%1\u201d? The file %2 will be deleted."},
    {L"Die Datei \u201e%1\u201c konnte nicht gel\u00f6scht werden: %2",
     L"The file \u201c%1\u201d could not be deleted: %2"},
    {L"Etiketten...", L"Labels..."},
    {L"&Kopieren", L"&Copy"},
    {L"Alles ausw\u00e4hlen", L"Select All"},
    {L"Etikett umbenennen", L"Rename label"},
    {L"Neuer Name:", L"New name:"},
    {L"Das Etikett \u201e%1\u201c gibt es schon. Sollen \u201e%2\u201c und \u201e%1\u201c ein "
     L"Etikett werden?",
     L"The label \u201c%1\u201d exists already. Make \u201c%2\u201d and \u201c%1\u201d one label?"},
    {L"Ganze \u00dcbersetzung", L"Whole translation"},
    {L"Dieser Abschnitt", L"This part"},
    {L"Dieses Buch", L"This book"},
    {L"Keine Fundstelle", L"No match"},
    {L"1 Fundstelle", L"1 match"},
    {L"%1 Fundstellen", L"%1 matches"},
    {L"H\u00f6chstens %1 W\u00f6rter", L"At most %1 words"},
    {L"\u201e%1\u201c: * darf nur am Ende eines Wortes stehen",
     L"\u201c%1\u201d: * may only end a word"},
    {L"\u201e%1\u201c enth\u00e4lt weder Buchstaben noch Ziffern",
     L"\u201c%1\u201d holds no letter or digit"},
    {L"Gehe zu %1", L"Go to %1"},
};

}  // namespace

bool interface_is_english() {
    // A local static is initialised at the first call and then kept, so menu, dialogs and messages
    // cannot end up in different languages if the environment changes later.
    static const bool s_blEnglish = english_asked();
    return s_blEnglish;
}

// Returns either a pointer into the table or the argument itself, without a copy. The caller must
// not free it, and an untranslated text lasts only as long as the string passed in.
const wchar_t* tr(const wchar_t* cszGerman) {
    if (interface_is_english()) {
        // A linear search by content, not by address, so equal literals from different source
        // files match. If a key stood there twice, the first entry would win.
        for (const TTranslation& t : kTranslations) {
            if (std::wcscmp(t.m_cszGerman, cszGerman) == 0) {
                return t.m_cszEnglish;
            }
        }
    }
    return cszGerman;
}

int resource_for(int iGerman) {
    // Dialog 1001 becomes 1101 in an English interface. Each German resource asked for through
    // here therefore needs its English twin exactly kEnglishResources higher.
    return interface_is_english() ? iGerman + kEnglishResources : iGerman;
}

TReferenceStyle reference_style() {
    return interface_is_english() ? TReferenceStyle::English : TReferenceStyle::German;
}
