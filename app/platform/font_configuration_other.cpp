#include "app/platform/font_configuration.h"

namespace velno::platform {

// The toolkit reads no font configuration files here.
FontConfigurationReader::FontConfigurationReader() = default;

FontConfigurationReader::~FontConfigurationReader() = default;

}  // namespace velno::platform
