// Help → User Manual: the manual of the language in force, handed to the
// desktop to show.
#pragma once

namespace velno {

// Opens the manual; a box says where it was looked for when it is missing,
// or that the desktop could not open it. A command that did nothing would
// leave the user guessing.
void OpenUserManual();

}  // namespace velno
