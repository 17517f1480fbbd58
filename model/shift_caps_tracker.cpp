/*
 * Names each code of a sequence through one tracker whose shift and caps flags carry over from
 * code to code. SequenceNames and JoinSequenceNames each build a fresh tracker, so no flag set in
 * one sequence reaches another.
 */
#include "model/shift_caps_tracker.h"

namespace velno {

std::string_view ShiftCapsTracker::NextName(KeyCode code)
{
    if (code == KEY_LSHIFT || code == KEY_RSHIFT)
        m_shift = !m_shift;
    else if (code == KEY_CAPS)
        m_caps = !m_caps;

    // Caps reaches letters only. With shift and caps both on, a letter reads unshifted again,
    // while a digit still reads shifted.
    const bool shifted = IsLetterCode(code) ? (m_shift != m_caps) : m_shift;
    return shifted ? m_names.ShiftedName(code) : m_names.UnshiftedName(code);
}

std::vector<std::string> SequenceNames(const KeyNameTable& names, std::span<const KeyCode> codes)
{
    ShiftCapsTracker tracker(names);
    std::vector<std::string> result;
    result.reserve(codes.size());
    for (const KeyCode code : codes)
        result.emplace_back(tracker.NextName(code));
    return result;
}

std::string JoinSequenceNames(const KeyNameTable& names, std::span<const KeyCode> codes, std::string_view separator)
{
    ShiftCapsTracker tracker(names);
    std::string result;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i != 0)
            result += separator;
        result += tracker.NextName(codes[i]);
    }
    return result;
}

}  // namespace velno
