#include "state/language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace {

const QString kGerman = QStringLiteral("de");
const QString kEnglish = QStringLiteral("en");

// The translator of the reader's own texts (English only) and that of Qt's (German only:
// Qt's own texts are English already); null where none is needed. Process-wide as the
// application they are installed into: every window speaks one language.
std::unique_ptr<QTranslator> g_pTranslator;
std::unique_ptr<QTranslator> g_pQtTranslator;

// The language the interface speaks.
QString g_strLanguage = kGerman;

// "en" or "de" for a locale or language name such as "en_GB.UTF-8"; empty for any other.
QString language_of(const QString& strName) {
    for (const QString& strLanguage : {kEnglish, kGerman}) {
        // The code must be the whole name or be followed by a separator: "en" and "en_GB.UTF-8"
        // match, "eng" does not.
        if (strName == strLanguage || strName.startsWith(strLanguage + QLatin1Char('_')) ||
            strName.startsWith(strLanguage + QLatin1Char('.')) ||
            strName.startsWith(strLanguage + QLatin1Char('@'))) {
            return strLanguage;
        }
    }
    return QString();
}

void remove_translator(std::unique_ptr<QTranslator>& pTranslator) {
    if (pTranslator) {
        QCoreApplication::removeTranslator(pTranslator.get());
        pTranslator.reset();
    }
}

// Loads and installs the translation file strFile (a path or a resource); null when it
// cannot be loaded.
std::unique_ptr<QTranslator> installed_translator(const QString& strFile) {
    auto pTranslator = std::make_unique<QTranslator>();
    if (!pTranslator->load(strFile) || !QCoreApplication::installTranslator(pTranslator.get())) {
        return nullptr;
    }
    return pTranslator;
}

}  // namespace

QString interface_language(const QProcessEnvironment& env) {
    const QStringList aPreferred = env.value(QStringLiteral("LANGUAGE")).split(QLatin1Char(':'));
    for (const QString& strEntry : aPreferred) {
        const QString strLanguage = language_of(strEntry);
        if (!strLanguage.isEmpty()) {
            return strLanguage;
        }
    }
    for (const char* cszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString strLocale = env.value(QLatin1String(cszVariable));
        if (!strLocale.isEmpty()) {
            // The first variable that is set ends the search, whatever its language: LC_ALL=fr_FR
            // gives German even when LANG=en_US.
            return language_of(strLocale) == kEnglish ? kEnglish : kGerman;
        }
    }
    return kGerman;
}

bool set_interface_language(const QString& strLanguage) {
    remove_translator(g_pTranslator);
    remove_translator(g_pQtTranslator);
    if (strLanguage == kEnglish) {
        g_pTranslator = installed_translator(QStringLiteral(":/i18n/quirn32_en.qm"));
    }
    g_strLanguage = g_pTranslator ? kEnglish : kGerman;
    if (!g_pTranslator) {
        // Qt's own texts (file dialogs, buttons, the pane's menu) are English: a German window
        // loads their German, and only the part the reader uses. Without Qt's translations
        // installed they stay English.
        g_pQtTranslator = installed_translator(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                               QStringLiteral("/qtbase_de.qm"));
    }
    return g_strLanguage == strLanguage;
}

bool install_interface_language() {
    return set_interface_language(interface_language(QProcessEnvironment::systemEnvironment()));
}

TReferenceStyle reference_style() {
    return interface_is_english() ? TReferenceStyle::English : TReferenceStyle::German;
}

bool interface_is_english() {
    return g_strLanguage == kEnglish;
}
