#include "cli/system_language.h"

namespace velno::cli {

// The variables are the whole setting here.
std::optional<Language> UserInterfaceLanguageSetting() { return std::nullopt; }

}  // namespace velno::cli
