// What the link sees of the USB side, for diagnostics (velnoctl list).
#pragma once

#include <velno/carried_error.h>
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
[[nodiscard]] VELNOHWI_EXPORT CarriedError CarriedKeypadOpenError();
[[nodiscard]] inline std::error_code KeypadOpenError() { return Rebuilt(CarriedKeypadOpenError()); }

// Why the virtual keypad that VELNO_VIRTUAL_KEYPAD names cannot serve: empty
// when the variable is unset or empty, or when its state file can serve (a
// missing file is a keypad that is not plugged in, as long as its folder
// exists and may be written). Otherwise the reason:
// std::errc::is_a_directory, std::errc::not_supported for what is no regular
// file (a FIFO, a device node), std::errc::no_such_file_or_directory for a
// missing folder, std::errc::not_a_directory for a file where the folder
// should be, std::errc::permission_denied for a folder that may not be
// written (one without any write bit counts so for the superuser too). A
// read-only state file is no error here: it stands for a keypad this user
// may not open (KeypadOpenError).
[[nodiscard]] VELNOHWI_EXPORT CarriedError CarriedVirtualKeypadError();
[[nodiscard]] inline std::error_code VirtualKeypadError() { return Rebuilt(CarriedVirtualKeypadError()); }

}  // namespace velno
