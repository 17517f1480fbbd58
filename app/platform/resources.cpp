/*
 * Keeps the process's interface language in one atomic value and turns the built-in string tables'
 * entries into QStrings in that language. SystemDefaultLanguage passes Qt's ordered list of the
 * system's interface languages to DefaultLanguage. The one-argument LoadString and ResourceText
 * read the stored language at each call, so texts fetched before SetLanguageInForce come from the
 * English table.
 */
#include "app/platform/resources.h"

#include <QLocale>
#include <QStringList>

#include <atomic>
#include <string>
#include <vector>

namespace velno::platform {
namespace {

// The process's user-interface language, as the thread language is on the
// platform the program comes from.
std::atomic<Language> languageInForce{Language::English};

QString FromTable(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

}  // namespace

Language SystemDefaultLanguage()
{
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    // The std::string copies must outlive the string_view list built from them, which only points
    // into them.
    std::vector<std::string> names;
    for (const QString& language : uiLanguages)
        names.push_back(language.toStdString());
    return DefaultLanguage(std::vector<std::string_view>(names.begin(), names.end()));
}

void SetLanguageInForce(Language language) { languageInForce.store(language); }

Language LanguageInForce() { return languageInForce.load(); }

QString LoadString(int id) { return LoadString(LanguageInForce(), id); }

QString LoadString(Language language, int id) { return FromTable(BuiltInStrings(language).Get(id)); }

QString ResourceText(std::string_view resource, int id)
{
    return FromTable(BuiltInStrings(LanguageInForce()).Get(resource, id));
}

}  // namespace velno::platform
