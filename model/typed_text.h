// What a key types, as one line a person reads at a glance: "P1042⏎" for
// LShift p LShift 1 0 4 2 Enter.
//
// The codes are named as the keypad's Shift and Caps toggles name them; a
// name of one character is that character; Enter, Tab and Space are "⏎",
// "⇥" and "␣"; every other code is its name in angle brackets ("<F1>",
// "<Delay0.5s>"). A Shift or Caps is left out where a later character shows
// what it did, and written "<LShift>" where none does.
#pragma once

#include "model/key_name_table.h"

#include <span>
#include <string>

namespace velno {

// How the text is written: the symbols for Enter, Tab and Space (where a
// font lacks one, the name in brackets stands in for it), and whether a
// numeric-pad key reads as what it types ("7") rather than by its name
// ("<n_7>"), as a legend under the keycap does.
struct TypedForm {
    std::string enter = "⏎";
    std::string tab = "⇥";
    std::string space = "␣";
    bool padAsTyped = false;
};

[[nodiscard]] std::string TypedText(const KeyNameTable& names, std::span<const KeyCode> codes,
                                    const TypedForm& form = {});

// "<Enter>", "<Tab>", "<Space>": Enter, Tab and Space named as the other
// codes are.
[[nodiscard]] std::string SpelledEnter(const KeyNameTable& names);
[[nodiscard]] std::string SpelledTab(const KeyNameTable& names);
[[nodiscard]] std::string SpelledSpace(const KeyNameTable& names);

}  // namespace velno
