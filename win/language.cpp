#include "language.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "en" or "de" for a locale or language name such as "en_GB.UTF-8"; "" for any other.
std::string language_of(const std::string& strName) {
    for (const char* cszLanguage : {"en", "de"}) {
        const std::size_t uLength = std::strlen(cszLanguage);
        if (strName.compare(0, uLength, cszLanguage) == 0 &&
            (strName.size() == uLength || std::strchr("_.@", strName[uLength]) != nullptr)) {
            return cszLanguage;
        }
    }
    return std::string();
}

bool english_asked() {
    const char* cszLanguage = std::getenv("LANGUAGE");
    std::string strList = cszLanguage != nullptr ? cszLanguage : "";
    for (std::size_t uStart = 0; uStart <= strList.size();) {
        const std::size_t uEnd = std::min(strList.find(':', uStart), strList.size());
        const std::string strLanguage = language_of(strList.substr(uStart, uEnd - uStart));
        if (!strLanguage.empty()) {
            return strLanguage == "en";
        }
        uStart = uEnd + 1;
    }
    for (const char* cszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* cszLocale = std::getenv(cszVariable);
        if (cszLocale != nullptr && cszLocale[0] != '\0') {
            return language_of(cszLocale) == "en";
        }
    }
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH;
}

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
    {L"Fu\u00dfnote", L"Footnote"},
    {L"Querverweis", L"Cross reference"},
    {L"Morphologie: %1", L"Morphology: %1"},
    {L"Kommentar", L"Commentary"},
    {L"Lexikon", L"Lexicon"},
    {L"Kein Kommentar installiert.", L"No commentary installed."},
    {L"Zu diesem Vers hat der Kommentar keinen Eintrag.",
     L"The commentary has no entry for this verse."},
    {L"Kein Eintrag \u201e%1\u201c.", L"No entry \u201c%1\u201d."},
};

}  // namespace

bool interface_is_english() {
    static const bool s_blEnglish = english_asked();
    return s_blEnglish;
}

const wchar_t* tr(const wchar_t* cszGerman) {
    if (interface_is_english()) {
        for (const TTranslation& t : kTranslations) {
            if (std::wcscmp(t.m_cszGerman, cszGerman) == 0) {
                return t.m_cszEnglish;
            }
        }
    }
    return cszGerman;
}

int resource_for(int iGerman) {
    return interface_is_english() ? iGerman + kEnglishResources : iGerman;
}

TReferenceStyle reference_style() {
    return interface_is_english() ? TReferenceStyle::English : TReferenceStyle::German;
}
