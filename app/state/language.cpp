/*
 * Picks German or English from environment variables and installs the matching translator. The
 * source strings themselves serve as German, so a switch first drops the old translator and then
 * loads one only for English; a failed load therefore leaves German showing.
 */
#include "state/language.h"

#include <memory>

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

namespace {

const QString kGerman = QStringLiteral("de");
const QString kEnglish = QStringLiteral("en");

// The translator in use; none for German.
std::unique_ptr<QTranslator> g_pTranslator;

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
    if (g_pTranslator) {
        // Qt takes no ownership of an installed translator, so it is deregistered before it is
        // destroyed.
        QCoreApplication::removeTranslator(g_pTranslator.get());
        g_pTranslator.reset();
    }
    if (strLanguage != kEnglish) {
        return strLanguage == kGerman;
    }
    auto pTranslator = std::make_unique<QTranslator>();
    if (!pTranslator->load(QStringLiteral(":/i18n/quirn32_en.qm")) ||
        !QCoreApplication::installTranslator(pTranslator.get())) {
        return false;
    }
    // Qt holds the raw pointer, which stays valid because the move transfers ownership without
    // relocating the translator.
    g_pTranslator = std::move(pTranslator);
    return true;
}

bool install_interface_language() {
    return set_interface_language(interface_language(QProcessEnvironment::systemEnvironment()));
}
