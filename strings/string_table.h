// The program's string tables, one per language, keyed by string id.
//
// The tables are the text files in strings/, compiled in. Plain C++, so
// that velnoctl names keys exactly as the program does.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno {

// Language identifiers as stored in Language.ini.
enum class Language : int {
    English = 1033,
    SimplifiedChinese = 2052,
};

// A text's place: the string table (section ""), or a menu or dialog
// resource ("menu 128", "dialog 102") and the id of the item or control.
struct TextKey {
    std::string section;
    int id = 0;

    auto operator<=>(const TextKey&) const = default;
};

// Chinese when the first of the environment's user-interface languages
// ("zh-CN", "zh_CN.UTF-8", "en-US", ...) is Chinese, else English: the
// language the key names are taken in at start-up.
[[nodiscard]] Language DefaultLanguage(const std::vector<std::string_view>& uiLanguages);

class StringTable {
public:
    // Reads "id<TAB>text" lines; in the text \t, \r, \n and \\ stand for a
    // tab, CR, LF and a backslash. A line "[menu 128]" or "[dialog 102]"
    // starts the texts of that resource; those before the first such line
    // are the string table's. Blank lines and lines starting with "#" are
    // skipped. A line that does not read is reported in Errors() and left
    // out.
    static StringTable Parse(std::string_view source);

    // A string-table entry.
    [[nodiscard]] std::optional<std::string> Get(int id) const { return Get({}, id); }
    // A text of a menu or dialog resource.
    [[nodiscard]] std::optional<std::string> Get(std::string_view section, int id) const;
    [[nodiscard]] const std::map<TextKey, std::string>& Entries() const { return m_strings; }
    // "line N: reason" for every line that did not read.
    [[nodiscard]] const std::vector<std::string>& Errors() const { return m_errors; }

private:
    std::map<TextKey, std::string> m_strings;
    std::vector<std::string> m_errors;
};

// The compiled-in table of a language; English's for a language without one.
[[nodiscard]] const StringTable& BuiltInStrings(Language language);

// The languages with a compiled-in table, English first.
[[nodiscard]] std::vector<Language> BuiltInLanguages();

}  // namespace velno
