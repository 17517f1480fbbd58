/*
 * Parses the compiled-in string tables line by line into a map keyed by section and id, recording
 * an error for each rejected line instead of stopping. BuiltInStrings picks a language's table,
 * falling back to the first row. It parses each table on its first request into a function-local
 * map guarded by a mutex. The reference it returns stays valid because entries are only ever added
 * to that map.
 */
#include "strings/string_table.h"

#include "strings/built_in_tables.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>

namespace velno {
namespace {

std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end of the text is rejected like an unknown escape, and the
        // whole line is dropped.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '\\': out += '\\'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace

StringTable StringTable::Parse(std::string_view source)
{
    StringTable table;
    std::string section;
    int lineNumber = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        // Without a further newline, find gives npos, so the rest of the source is the last line
        // and the loop ends after it.
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++lineNumber;
        // Strips the CR of a CRLF line end, so files with either line end parse alike.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The size check rejects "[]", which would name the string table's own empty section.
            // After a bad header the section before it stays in force.
            if (line.back() != ']' || line.size() < 3) {
                table.m_errors.push_back("line " + std::to_string(lineNumber) + ": expected [resource id]");
                continue;
            }
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }

        const auto fail = [&](std::string_view reason) {
            table.m_errors.push_back("line " + std::to_string(lineNumber) + ": " + std::string(reason));
        };
        const std::size_t tab = line.find('\t');
        int id = 0;
        const auto idText = line.substr(0, tab);
        const auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The id must be the whole text before the first tab. A line with no tab fails, and so do
        // "12x" and " 12".
        if (tab == std::string_view::npos || ec != std::errc() || ptr != idText.data() + idText.size()) {
            fail("expected an id, a tab and the text");
            continue;
        }
        auto text = Unescape(line.substr(tab + 1));
        if (!text) {
            fail("unknown escape");
            continue;
        }
        // emplace keeps the first text for a repeated section and id; the later line is only
        // reported.
        if (!table.m_strings.emplace(TextKey{section, id}, std::move(*text)).second)
            fail("id " + std::to_string(id) + " given twice");
    }
    return table;
}

std::optional<std::string> StringTable::Get(std::string_view section, int id) const
{
    const auto it = m_strings.find(TextKey{std::string(section), id});
    if (it == m_strings.end())
        return std::nullopt;
    return it->second;
}

Language DefaultLanguage(const std::vector<std::string_view>& uiLanguages)
{
    if (!uiLanguages.empty() && uiLanguages.front().starts_with("zh"))
        return Language::SimplifiedChinese;
    return Language::English;
}

const StringTable& BuiltInStrings(Language language)
{
    const std::span<const resources::BuiltInTable> tables = resources::BuiltInTables();
    auto table = std::find_if(tables.begin(), tables.end(),
                              [language](const resources::BuiltInTable& t) { return t.language == language; });
    // The header declares the first row to be English.
    if (table == tables.end())
        table = tables.begin();  // English's
    // Each table is parsed when it is first asked for: a run seldom needs
    // more than one.
    static std::mutex mutex;
    static std::map<Language, StringTable> parsed;
    const std::lock_guard lock(mutex);
    // try_emplace inserts an empty table, which is parsed only when just added. All of this
    // happens under the lock, so a concurrent caller waits and then receives the parsed table.
    const auto [it, added] = parsed.try_emplace(table->language);
    if (added)
        it->second = StringTable::Parse(*table->source);
    return it->second;
}

std::vector<Language> BuiltInLanguages()
{
    std::vector<Language> languages;
    for (const resources::BuiltInTable& table : resources::BuiltInTables())
        languages.push_back(table.language);
    return languages;
}

}  // namespace velno
