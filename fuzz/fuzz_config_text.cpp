// Any bytes as the contents of a .dat file: decoded and read as the program
// opens a file, then saved and read again, which must give back what the
// first reading gave. The reader's one-pass cutting is also compared with
// the plain cutting that searches the whole remaining text on every pass,
// settings and findings alike; a reading that says it used no record must
// have loaded the fixed values.
#include "fuzz/record_invariants.h"
#include "model/config_text.h"
#include "model/file_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace velno;

namespace {

// The records of a text, cut the plain way: each pass looks for the first
// "<", the first ">" and the stage's marker in all that remains. A marker
// counts with at least one character before it and before the first "<",
// and stands for a terminator record; a "<" with no ">" after it drops the
// rest.
std::vector<std::string_view> PlainRecords(std::string_view text)
{
    constexpr std::string_view Markers[] = {"END OF KEY FILE", "END OF CARD FILE", "END OF KEY BORRD SET FILE"};
    constexpr auto None = std::string_view::npos;
    std::vector<std::string_view> records;
    std::size_t stage = 0;
    while (!text.empty()) {
        const std::size_t open = text.find('<');
        const std::size_t close = text.find('>');
        const std::size_t marker = text.find(Markers[std::min<std::size_t>(stage, 2)]);
        if (marker != None && marker > 0 && open != None && marker < open) {
            records.push_back("255 ");
            ++stage;
        }
        if (close == None)
            break;
        if (open == None)
            records.push_back(text.substr(0, close));
        else if (open < close)
            records.push_back(text.substr(open + 1, close - open - 1));
        else
            records.push_back({});
        text.remove_prefix(close + 1);
    }
    return records;
}

// Records written back as "<record>", which the reader cuts into the same
// records again: each pass then starts at a "<", so no marker can count.
std::string RecordsText(const std::vector<std::string_view>& records)
{
    std::string text;
    for (const std::string_view record : records) {
        text += '<';
        text += record;
        text += '>';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = ConfigTextFromFileBytes({reinterpret_cast<const char*>(data), size});
    fuzz::KeyLoadedOrder order;

    KeyboardConfig config;
    fuzz::PrepareRecord(config);
    const ConfigTextFindings found = ParseConfigText(config, text, order.Callback());
    order.CheckComplete();
    fuzz::CheckRecord(config, fuzz::Source::Text);

    // A reading that used no record loaded nothing but the fixed values.
    if (found.recordsUsed == 0) {
        KeyboardConfig fixed;
        fuzz::PrepareRecord(fixed);
        fuzz::CheckSameSettings(config, fixed, fuzz::Agreement::Exact);
    }

    // Nothing the record held before may survive a reading.
    KeyboardConfig littered;
    fuzz::PrepareLitteredRecord(littered);
    ParseConfigText(littered, text);
    fuzz::CheckRecord(littered, fuzz::Source::Text);
    fuzz::CheckSameSettings(config, littered, fuzz::Agreement::Exact);

    KeyboardConfig plain;
    fuzz::PrepareRecord(plain);
    const ConfigTextFindings plainFound = ParseConfigText(plain, RecordsText(PlainRecords(text)));
    fuzz::CheckSameSettings(config, plain, fuzz::Agreement::Exact);
    if (plainFound.recordsUsed != found.recordsUsed || plainFound.sectionEnds != found.sectionEnds)
        fuzz::Violation("findings differ from the plain cutting: records used, section ends", found.recordsUsed,
                        found.sectionEnds);

    fuzz::CheckSavedFileReadsBack(config, fuzz::Source::Text);
    return 0;
}
