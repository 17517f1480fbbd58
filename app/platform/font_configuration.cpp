#include "app/platform/font_configuration.h"

#ifdef VELNO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace velno::platform {

FontConfigurationReader::FontConfigurationReader()
{
#ifdef VELNO_FONTCONFIG
    // The toolkit's own FcInit then finds the configuration loaded; should
    // it come first, the two loads race safely and one is dropped.
    m_reader = std::thread([] { FcInit(); });
#endif
}

FontConfigurationReader::~FontConfigurationReader()
{
    if (m_reader.joinable())
        m_reader.join();
}

}  // namespace velno::platform
