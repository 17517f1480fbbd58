/*
 * Renders a code sequence as one line by walking it once with a ShiftCapsTracker, so each name is
 * picked under the toggles in force at that code. A Shift or Caps code is dropped when ShowsLater
 * finds a later character whose two names differ. Enter, Tab and Space take the form's symbols,
 * one-character names are written bare, and every other name goes in angle brackets.
 */
#include "model/typed_text.h"

#include "model/shift_caps_tracker.h"

#include <cstddef>
#include <string_view>

namespace velno {
namespace {

// Whether `name` is one character (one code point of UTF-8).
bool IsOneCharacter(std::string_view name)
{
    if (name.empty())
        return false;
    std::size_t points = 0;
    for (const char byte : name) {
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a multibyte symbol
        // such as "⏎" counts as one point.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++points;
    }
    return points == 1;
}

bool IsCharacter(const KeyNameTable& names, KeyCode code)
{
    // Both names must be one character, since the tracker may pick either. Tab, Enter and Space
    // are left out because the form gives them their own symbols.
    return code != KEY_TAB && code != KEY_ENTER && code != KEY_SPACE && IsOneCharacter(names.UnshiftedName(code))
        && IsOneCharacter(names.ShiftedName(code));
}

bool IsPadKey(KeyCode code) { return code >= KEY_PAD_FIRST && code <= KEY_PAD_LAST; }

// A numeric-pad name without its "n_" or "num_" (the two tables swap them).
std::string_view WithoutPadPrefix(std::string_view name)
{
    for (const std::string_view prefix : {std::string_view("num_"), std::string_view("n_")}) {
        if (name.starts_with(prefix))
            return name.substr(prefix.size());
    }
    return name;
}

std::string Bracketed(std::string_view name) { return "<" + std::string(name) + ">"; }

// Whether a Shift (or with `caps`, a Caps) at `at` changes how a later
// character reads: leaving it out would flip the flag for every code after
// it.
bool ShowsLater(const KeyNameTable& names, std::span<const KeyCode> codes, std::size_t at, bool caps)
{
    for (std::size_t later = at + 1; later < codes.size(); ++later) {
        const KeyCode code = codes[later];
        // For Caps only letters matter, as caps leaves other codes alone. A code whose two names
        // are equal reads the same either way, so it shows nothing.
        if (!IsCharacter(names, code) || (caps && !IsLetterCode(code)))
            continue;
        if (names.UnshiftedName(code) != names.ShiftedName(code))
            return true;
    }
    return false;
}

}  // namespace

std::string TypedText(const KeyNameTable& names, std::span<const KeyCode> codes, const TypedForm& form)
{
    ShiftCapsTracker tracker(names);
    std::string text;
    for (std::size_t at = 0; at < codes.size(); ++at) {
        const KeyCode code = codes[at];
        const std::string_view name = tracker.NextName(code);
        const bool shift = code == KEY_LSHIFT || code == KEY_RSHIFT;
        // Passing !shift restricts a Caps code to later letters. The tracker has already flipped
        // its flag, so the later names stay right even when this code is skipped.
        if ((shift || code == KEY_CAPS) && ShowsLater(names, codes, at, !shift))
            continue;
        if (code == KEY_ENTER)
            text += form.enter;
        else if (code == KEY_TAB)
            text += form.tab;
        else if (code == KEY_SPACE)
            text += form.space;
        else if (IsCharacter(names, code))
            text += name;
        else if (form.padAsTyped && IsPadKey(code))
            text += IsOneCharacter(WithoutPadPrefix(name)) ? std::string(WithoutPadPrefix(name))
                                                           : Bracketed(WithoutPadPrefix(name));
        else
            text += Bracketed(name);
    }
    return text;
}

std::string SpelledEnter(const KeyNameTable& names) { return Bracketed(names.UnshiftedName(KEY_ENTER)); }

std::string SpelledTab(const KeyNameTable& names) { return Bracketed(names.UnshiftedName(KEY_TAB)); }

std::string SpelledSpace(const KeyNameTable& names) { return Bracketed(names.UnshiftedName(KEY_SPACE)); }

}  // namespace velno
