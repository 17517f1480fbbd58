// The program's data folder: where Language.ini lives and where the file
// dialogs start. The per-user data folder (e.g. ~/.local/share) + "/VelnoU".
#pragma once

#include <QString>

namespace velno::platform {

[[nodiscard]] QString DataFolder();

}  // namespace velno::platform
