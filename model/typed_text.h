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

// The symbols for Enter, Tab and Space, and the names in brackets that stand
// in for them where a face's fonts lack the symbols.
struct TypedSymbols {
    std::string enter = "⏎";
    std::string tab = "⇥";
    std::string space = "␣";
};

[[nodiscard]] std::string TypedText(const KeyNameTable& names, std::span<const KeyCode> codes,
                                    const TypedSymbols& symbols = {});

// "<Enter>", "<Tab>", "<Space>": the symbols spelled as the other codes are.
[[nodiscard]] TypedSymbols SpelledSymbols(const KeyNameTable& names);

}  // namespace velno
