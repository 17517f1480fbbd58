// Turns a code sequence into the names the user sees.
//
// Shift and Caps are toggles along the sequence, not modifiers held for one
// key: either shift code flips the one shared shift flag, Caps flips caps, and
// the flip happens before the name of that same code is chosen. Letters take
// the shifted name under shift XOR caps, every other code under shift alone.
// Use one tracker per sequence, fed from its first code to its last.
#pragma once

#include "model/key_name_table.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velno {

class ShiftCapsTracker {
public:
    explicit ShiftCapsTracker(const KeyNameTable& names)
        : m_names(names)
    {
    }

    void Reset() { m_shift = m_caps = false; }
    [[nodiscard]] std::string_view NextName(KeyCode code);

private:
    const KeyNameTable& m_names;
    bool m_shift = false;
    bool m_caps = false;
};

// The names of a whole sequence, one per code, with a fresh tracker.
[[nodiscard]] std::vector<std::string> SequenceNames(const KeyNameTable& names, std::span<const KeyCode> codes);

// The names joined by a separator: "\r\n" for a key's caption, " + " for its
// description.
[[nodiscard]] std::string JoinSequenceNames(const KeyNameTable& names, std::span<const KeyCode> codes,
                                            std::string_view separator);

}  // namespace velno
