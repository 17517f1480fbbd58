// What a velnoctl command works with and what it ends with.
#pragma once

#include "cli/environment.h"
#include "cli/failure.h"

#include <istream>
#include <ostream>

namespace velno::cli {

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const Environment& environment;
    bool errIsTerminal = false;  // a progress bar may redraw its line in place
};

// The exit status of a command that ran to its end, or why it could not.
using Outcome = Result<int>;

}  // namespace velno::cli
