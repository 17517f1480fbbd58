// The virtual keypad: a keypad kept in a state file, which the link takes in
// place of USB. Every program of ours that makes a link reads the same
// variable, so that velnoctl in one process and VelnoU in another reach the
// same keypad.
#pragma once

namespace velno {

// The environment variable that names the virtual keypad's state file. Unset
// or empty, the link reaches real keypads. Read when a link is made.
inline constexpr const char* kVirtualKeypadVariable = "VELNO_VIRTUAL_KEYPAD";

}  // namespace velno
