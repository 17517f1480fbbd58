// Whether the program has a screen to show its window on.
#pragma once

namespace velno::platform {

// False only where it is certain that no display can be reached, so that
// the program can say so instead of failing inside the toolkit.
[[nodiscard]] bool DisplayAvailable();

}  // namespace velno::platform
