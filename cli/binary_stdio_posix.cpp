// Linux and macOS: standard streams never translate line ends.
#include "cli/binary_stdio.h"

namespace velno::cli {

void UseBinaryStandardStreams() { }

}  // namespace velno::cli
