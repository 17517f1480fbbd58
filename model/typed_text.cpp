#include "model/typed_text.h"

#include "model/shift_caps_tracker.h"

#include <cstddef>
#include <string_view>

namespace velno {
namespace {

constexpr KeyCode kTab = 27;
constexpr KeyCode kEnter = 53;
constexpr KeyCode kSpace = 69;

// Whether `name` is one character (one code point of UTF-8).
bool IsOneCharacter(std::string_view name)
{
    if (name.empty())
        return false;
    std::size_t points = 0;
    for (const char byte : name) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++points;
    }
    return points == 1;
}

bool IsCharacter(const KeyNameTable& names, KeyCode code)
{
    return code != kTab && code != kEnter && code != kSpace && IsOneCharacter(names.UnshiftedName(code))
        && IsOneCharacter(names.ShiftedName(code));
}

// Whether a Shift (or with `caps`, a Caps) at `at` changes how a later
// character reads: leaving it out would flip the flag for every code after
// it.
bool ShowsLater(const KeyNameTable& names, std::span<const KeyCode> codes, std::size_t at, bool caps)
{
    for (std::size_t later = at + 1; later < codes.size(); ++later) {
        const KeyCode code = codes[later];
        if (!IsCharacter(names, code) || (caps && !IsLetterCode(code)))
            continue;
        if (names.UnshiftedName(code) != names.ShiftedName(code))
            return true;
    }
    return false;
}

}  // namespace

std::string TypedText(const KeyNameTable& names, std::span<const KeyCode> codes, const TypedSymbols& symbols)
{
    ShiftCapsTracker tracker(names);
    std::string text;
    for (std::size_t at = 0; at < codes.size(); ++at) {
        const KeyCode code = codes[at];
        const std::string_view name = tracker.NextName(code);
        const bool shift = code == KEY_LSHIFT || code == KEY_RSHIFT;
        if ((shift || code == KEY_CAPS) && ShowsLater(names, codes, at, !shift))
            continue;
        if (code == kEnter)
            text += symbols.enter;
        else if (code == kTab)
            text += symbols.tab;
        else if (code == kSpace)
            text += symbols.space;
        else if (IsCharacter(names, code))
            text += name;
        else
            text.append("<").append(name).append(">");
    }
    return text;
}

TypedSymbols SpelledSymbols(const KeyNameTable& names)
{
    const auto spelled = [&names](KeyCode code) { return "<" + std::string(names.UnshiftedName(code)) + ">"; };
    return {spelled(kEnter), spelled(kTab), spelled(kSpace)};
}

}  // namespace velno
