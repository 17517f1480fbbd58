// Standard input and output carry images and files as bytes.
#pragma once

namespace velno::cli {

// Stops the C library from translating line ends on standard input and
// output, where it would (Windows); elsewhere it does nothing.
void UseBinaryStandardStreams();

}  // namespace velno::cli
