#include "app/platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace velno::platform {

FontConfigurationReader::FontConfigurationReader()
    // The toolkit's own FcInit then finds the configuration loaded; should
    // it come first, the two loads race safely and one is dropped.
    : m_reader([] { FcInit(); })
{
}

FontConfigurationReader::~FontConfigurationReader()
{
    if (m_reader.joinable())
        m_reader.join();
}

}  // namespace velno::platform
