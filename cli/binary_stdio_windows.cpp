// Windows: standard streams open in text mode, which turns LF into CR LF and
// stops reading at Ctrl-Z.
#include "cli/binary_stdio.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace velno::cli {

void UseBinaryStandardStreams()
{
    // Binary mode cannot be refused for an open standard stream; nothing to check.
    static_cast<void>(_setmode(_fileno(stdin), _O_BINARY));
    static_cast<void>(_setmode(_fileno(stdout), _O_BINARY));
    static_cast<void>(_setmode(_fileno(stderr), _O_BINARY));
}

}  // namespace velno::cli
