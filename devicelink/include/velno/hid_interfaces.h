// What the link sees of the USB side, for diagnostics (velnoctl list).
#pragma once

#include <velno/velnohwi_export.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace velno {

struct HidInterface {
    std::string path;  // the path the keypad's identity is tested on
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;  // -1 when the platform does not say
    bool isKeypad = false;  // passes the keypad's identity test
};

// The present HID interfaces, in the order the link walks them.
[[nodiscard]] VELNOHWI_EXPORT std::vector<HidInterface> ListHidInterfaces();

// Why the first keypad interface cannot be opened now: empty when it opens
// or when no keypad is present. std::errc::permission_denied means the
// user may not use the keypad's device node.
[[nodiscard]] VELNOHWI_EXPORT std::error_code KeypadOpenError();

}  // namespace velno
