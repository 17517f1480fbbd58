#include "model/config_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

namespace velno {
namespace {

constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kStars = "***************************************************************";
constexpr std::int32_t kTerminatorId = 255;
constexpr std::int32_t kPropertyRecordId = 1;
constexpr int kCardRecordValues = 3 + 2 * MaxCardCodes;  // 23: the written form, with ten of each

// The end markers that the older layout puts in place of a section's
// terminator record, in section order.
constexpr std::string_view kKeyEndMarker = "END OF KEY FILE";
constexpr std::string_view kCardEndMarker = "END OF CARD FILE";
constexpr std::string_view kPropertyEndMarker = "END OF KEY BORRD SET FILE";

std::string_view MarkerForStage(int stage)
{
    switch (stage) {
    case 0: return kKeyEndMarker;
    case 1: return kCardEndMarker;
    default: return kPropertyEndMarker;
    }
}

// ---- Writing -------------------------------------------------------------

class TextWriter {
public:
    void Line(std::string_view text)
    {
        m_text += text;
        m_text += kEol;
    }
    void Append(std::string_view text) { m_text += text; }
    void Number(std::int32_t value)
    {
        std::array<char, 12> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        m_text.append(buffer.data(), result.ptr);
    }
    // " value" after a field already written.
    void Field(std::int32_t value)
    {
        m_text += ' ';
        Number(value);
    }
    void EndRecord() { Line(" >"); }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The file name stands before the first record, so brackets or line breaks
// in it would cut the file differently, and the key section's end marker in
// it would end that section before its first record.
std::string SafeFileName(std::string_view name)
{
    std::string safe(name);
    std::replace_if(
        safe.begin(), safe.end(), [](char c) { return c == '<' || c == '>' || c == '\r' || c == '\n'; }, '_');
    for (std::size_t at = safe.find(kKeyEndMarker); at != std::string::npos; at = safe.find(kKeyEndMarker, at)) {
        std::replace(safe.begin() + static_cast<std::ptrdiff_t>(at),
                     safe.begin() + static_cast<std::ptrdiff_t>(at + kKeyEndMarker.size()), ' ', '_');
    }
    return safe;
}

std::string DateLine(const LocalTime& t)
{
    // Hour, minute and second are padded with a blank, the date with zeros.
    std::array<char, 128> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "* @date\t\t\t\t%4d-%02d-%02d %2d:%2d:%2d", t.year,
                                     t.month, t.day, t.hour, t.minute, t.second);
    return std::string(buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, int(buffer.size()) - 1)));
}

void WriteKeyRecord(TextWriter& out, const KeyRecord& key, int keyNumber, int layerNumber)
{
    out.Append("<");
    out.Number(keyNumber);
    out.Field(layerNumber);
    if (key.layerSwitch != 0) {
        out.Field(StoredValueOfLayerMark(key.layerSwitch));
    } else {
        for (const KeyCode code : key.layers[layerNumber - 1].Codes())
            out.Field(StoredValue(code));
    }
    out.EndRecord();
}

void WriteCardCodes(TextWriter& out, const CodeSequence& sequence)
{
    for (int i = 0; i < MaxCardCodes; ++i)
        out.Field(i < sequence.count ? StoredValue(sequence.codes[i]) : 0);
}

void WriteCardRecord(TextWriter& out, const CardTrack& track, int trackIndex)
{
    out.Append("<");
    out.Number(trackIndex);
    out.Field(track.enabled);
    out.Field(track.enterAtEnd);
    WriteCardCodes(out, track.prefix);
    WriteCardCodes(out, track.suffix);
    out.EndRecord();
}

// ---- Reading -------------------------------------------------------------

constexpr std::size_t kMaxRecordValues = 64;

struct RecordValues {
    std::array<std::int32_t, kMaxRecordValues> values{};
    int count = 0;

    // Value i counts from 1; a value the record does not have reads as 0.
    [[nodiscard]] std::int32_t operator[](int i) const { return i <= count ? values[i - 1] : 0; }
};

constexpr bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A field as the C library's string-to-integer conversion reads it, clamped
// to 32 bits: white space, an optional sign, the digits up to the first
// other character; no digits give 0.
std::int32_t ParseField(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && IsAsciiSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    constexpr std::int64_t Ceiling = std::int64_t{1} << 32;  // beyond either limit
    std::int64_t magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (field[i] - '0'), Ceiling);
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A field counts only when a blank follows it; a blank with nothing before it
// ends the record. Values past the 64th are dropped.
void ReadRecordValues(std::string_view record, RecordValues& out)
{
    out.count = 0;
    std::size_t pos = 0;
    while (pos < record.size() && out.count < int(kMaxRecordValues)) {
        const std::size_t blank = record.find(' ', pos);
        if (blank == std::string_view::npos || blank == pos)
            break;
        out.values[out.count++] = ParseField(record.substr(pos, blank - pos));
        pos = blank + 1;
    }
}

// The three sections, read one record at a time into a staging copy.
class SectionReader {
public:
    SectionReader() { InitDefaults(m_stage); }

    [[nodiscard]] bool Done() const { return m_section == Section::Done; }

    [[nodiscard]] const ConfigTextFindings& Findings() const { return m_findings; }

    void TakeTerminator()
    {
        if (m_section == Section::Done)
            return;
        m_section = static_cast<Section>(static_cast<int>(m_section) + 1);
        ++m_findings.sectionEnds;
    }

    void Take(std::string_view record)
    {
        ReadRecordValues(record, m_values);
        if (m_values.count == 0)
            return;
        if (m_values[1] == kTerminatorId) {
            TakeTerminator();
            return;
        }
        switch (m_section) {
        case Section::Keys: TakeKey(); break;
        case Section::Cards: TakeCard(); break;
        case Section::Property: TakeProperty(); break;
        case Section::Done: break;
        }
    }

    void Store(KeyboardConfig& config, const KeyLoadedCallback& onKeyLoaded) const
    {
        ReplaceKeypadSettings(config, m_stage, onKeyLoaded);
    }

private:
    enum class Section { Keys, Cards, Property, Done };

    // <K L code code ... > or <K L switch >. A macro that cannot be stored
    // whole, or that holds a value that is not a key code, is skipped whole.
    void TakeKey()
    {
        const RecordValues& v = m_values;
        const std::int32_t keyNumber = v[1];
        const std::int32_t layerNumber = v[2];
        if (keyNumber < 1 || keyNumber > KeyCount || layerNumber < 1 || layerNumber > LayerSlotCount || v.count < 3)
            return;
        KeyRecord& key = m_stage.keys[keyNumber - 1];
        if (IsStoredLayerSwitch(v[3])) {
            key.layerSwitch = LayerMarkFromStoredValue(v[3]);
            ++m_findings.recordsUsed;
            return;
        }
        const int codeCount = v.count - 2;
        if (codeCount > SequenceCapacity)
            return;
        for (int i = 3; i <= v.count; ++i) {
            if (!IsStoredCode(v[i]))
                return;
        }
        CodeSequence& sequence = key.layers[layerNumber - 1];
        sequence.count = codeCount;
        for (int i = 0; i < codeCount; ++i)
            sequence.codes[i] = CodeFromStoredValue(v[3 + i]);
        // Slots past layer 3 are read but never loaded.
        if (layerNumber <= LayerCount)
            ++m_findings.recordsUsed;
    }

    // <T enabled enter prefix... suffix... >: ten of each in the written
    // form (exactly 23 values), two of each otherwise. Zeros are gaps; the
    // codes are taken in their order.
    void TakeCard()
    {
        const RecordValues& v = m_values;
        const std::int32_t trackIndex = v[1];
        if (trackIndex < 0 || trackIndex >= TrackCount || v.count < 4 || v[2] > 1 || v[3] > 1)
            return;
        const int width = v.count == kCardRecordValues ? MaxCardCodes : 2;
        for (int i = 4; i < 4 + 2 * width; ++i) {
            if (v[i] < 0 || v[i] > kMaxStoredCode)
                return;
        }
        CardTrack& track = m_stage.tracks[trackIndex];
        track.enabled = v[2];
        track.enterAtEnd = v[3];
        const auto readCodes = [&v, width](CodeSequence& sequence, int first) {
            sequence.count = 0;
            for (int i = first; i < first + width; ++i) {
                if (v[i] != 0)
                    sequence.codes[sequence.count++] = CodeFromStoredValue(v[i]);
            }
        };
        readCodes(track.prefix, 4);
        readCodes(track.suffix, 4 + width);
        ++m_findings.recordsUsed;
    }

    // <1 repeat sound mode >
    void TakeProperty()
    {
        const RecordValues& v = m_values;
        if (v.count != 4 || v[1] != kPropertyRecordId || v[2] > 1 || v[3] > 1 || v[4] > 1)
            return;
        m_stage.keyProperty = KeyProperty{v[2], v[3], v[4]};
        ++m_findings.recordsUsed;
    }

    KeyboardConfig m_stage{};
    ConfigTextFindings m_findings;
    RecordValues m_values;
    Section m_section = Section::Keys;
};

// Cuts the text into records and hands them to the reader. Each pass drops
// the remaining text up to its first ">"; the positions of the next "<", ">"
// and marker are found again only once the cut has passed them, so a text
// is scanned once however it is built.
void CutRecords(std::string_view text, SectionReader& reader)
{
    constexpr std::size_t None = std::string_view::npos;
    std::size_t pos = 0;
    std::size_t nextOpen = text.find('<');
    std::size_t nextClose = text.find('>');
    int stage = 0;
    std::string_view marker = MarkerForStage(stage);
    std::size_t nextMarker = text.find(marker);

    while (pos < text.size() && !reader.Done()) {
        if (nextOpen != None && nextOpen < pos)
            nextOpen = text.find('<', pos);
        if (nextClose != None && nextClose < pos)
            nextClose = text.find('>', pos);
        if (nextMarker != None && nextMarker < pos)
            nextMarker = text.find(marker, pos);

        // A marker counts when at least one character stands before it and
        // it comes before the next "<". It is not removed: the cut below
        // drops it with the text before that "<".
        if (nextMarker != None && nextMarker > pos && nextOpen != None && nextMarker < nextOpen) {
            reader.TakeTerminator();
            if (reader.Done())
                return;
            const std::string_view nextStageMarker = MarkerForStage(++stage);
            if (nextStageMarker != marker) {
                marker = nextStageMarker;
                nextMarker = text.find(marker, pos);
            }
        }

        // Neither bracket, or a "<" that no ">" follows: the rest is dropped.
        if (nextClose == None)
            return;

        std::string_view record;
        if (nextOpen == None)
            record = text.substr(pos, nextClose - pos);
        else if (nextOpen < nextClose)
            record = text.substr(nextOpen + 1, nextClose - nextOpen - 1);
        reader.Take(record);
        pos = nextClose + 1;
    }
}

}  // namespace

std::string BuildConfigText(const KeyboardConfig& config, std::string_view fileName, const LocalTime& time)
{
    TextWriter out;
    out.Line(kStars);
    out.Append("* @file\t\t\t\t");
    out.Line(SafeFileName(fileName));
    out.Line("* @author\t\t ");
    out.Line("* @version\t\tV1.0.0");
    out.Line(DateLine(time));
    out.Line("* @brief\t\t\tThis file is created by the VelnoU Programer ");
    out.Line("* \t\t\t\t\t\tfor the user's config");
    out.Line(kStars);
    out.Line("* @content\t\tKey Set");
    out.Line("* @format\t\t\t<ID Layer Value Value ... >");
    out.Line(kStars);
    for (int k = 0; k < KeyCount; ++k) {
        for (int layer = 0; layer < LayerCount; ++layer)
            WriteKeyRecord(out, config.keys[k], k + 1, layer + 1);
    }
    out.Line("<255 >");
    out.Line(kStars);
    out.Line("* @content\t\tCard Set");
    out.Line("* @format\t\t\t<Track Enable Enter Prefix  Sulfix >");
    out.Line(kStars);
    for (int t = 0; t < TrackCount; ++t)
        WriteCardRecord(out, config.tracks[t], t);
    out.Line("<255 >");
    out.Line(kStars);
    out.Line("* @content\t\tVoice Set");
    out.Line("* @format\t\t\t<ID Repeat Sound Mode >");
    out.Line(kStars);
    out.Append("<");
    out.Number(kPropertyRecordId);
    out.Field(config.keyProperty.repeat);
    out.Field(config.keyProperty.sound);
    out.Field(config.keyProperty.mode);
    out.EndRecord();
    out.Line("<255 >");
    out.Line(kStars);
    out.Line("* @content\t\tEnd");
    out.Line(kStars);
    return out.Take();
}

ConfigTextFindings ParseConfigText(KeyboardConfig& config, std::string_view text, const KeyLoadedCallback& onKeyLoaded)
{
    SectionReader reader;
    CutRecords(text, reader);
    reader.Store(config, onKeyLoaded);
    return reader.Findings();
}

}  // namespace velno
