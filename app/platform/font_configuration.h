// The system's font configuration, read on a thread of its own while the
// program starts.
//
// On Linux the toolkit takes its fonts from fontconfig, and every process
// parses its configuration files anew before it can measure its first text:
// several milliseconds that the main window would wait for. Read while the
// application object connects to the display, it is ready when the window is
// built. Elsewhere this does nothing.
#pragma once

#include <thread>

namespace velno::platform {

class FontConfigurationReader {
public:
    // Starts reading; made first thing in main.
    FontConfigurationReader();
    // Waits for the reading, should it still run.
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

private:
    std::thread m_reader;
};

}  // namespace velno::platform
