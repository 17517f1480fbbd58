// The display names of the key codes, unshifted and shifted.
//
// The model holds no texts of its own: the caller fills the tables from its
// string resources (ids 1000 + code and 2000 + code) once at start-up, and
// the tables are read-only afterwards.
#pragma once

#include "model/key_codes.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velno {

inline constexpr int kUnshiftedNameBaseId = 1000;
inline constexpr int kShiftedNameBaseId = 2000;

class KeyNameTable {
public:
    // Returns the string with that id, or nothing when the resources lack it
    // (the entry then stays empty).
    using StringSource = std::function<std::optional<std::string>(int id)>;

    void Load(const StringSource& source);

    // Callers pass codes 0..113; any other code gives an empty name rather
    // than a look-up outside the table.
    [[nodiscard]] std::string_view UnshiftedName(KeyCode code) const;
    [[nodiscard]] std::string_view ShiftedName(KeyCode code) const;

private:
    std::array<std::string, KEY_CODE_COUNT> m_unshifted;
    std::array<std::string, KEY_CODE_COUNT> m_shifted;
};

}  // namespace velno
