/*
 * Load asks the source for ids 1000 + code and 2000 + code for each code 0..113. The getters
 * return views into the stored strings, which stay valid until the next Load.
 */
#include "model/key_name_table.h"

namespace velno {

void KeyNameTable::Load(const StringSource& source)
{
    for (KeyCode code = 0; code < KEY_CODE_COUNT; ++code) {
        m_unshifted[code] = source(kUnshiftedNameBaseId + code).value_or(std::string());
        m_shifted[code] = source(kShiftedNameBaseId + code).value_or(std::string());
    }
}

std::string_view KeyNameTable::UnshiftedName(KeyCode code) const
{
    return IsKeyCode(code) ? std::string_view(m_unshifted[code]) : std::string_view();
}

std::string_view KeyNameTable::ShiftedName(KeyCode code) const
{
    return IsKeyCode(code) ? std::string_view(m_shifted[code]) : std::string_view();
}

}  // namespace velno
