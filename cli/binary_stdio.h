// The standard streams carry images, files and messages as bytes.
#pragma once

namespace velno::cli {

// Stops the C library from translating line ends on standard input, output
// and error, where it would (Windows); elsewhere it does nothing.
void UseBinaryStandardStreams();

}  // namespace velno::cli
