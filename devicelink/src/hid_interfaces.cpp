/*
 * Answers the public HID calls, each with a backend of its own from link::CreateBackend: the
 * listing, with each interface marked when its path is a keypad's, and the errors from opening the
 * keypad or reading the virtual keypad's state file, carried to the caller.
 */
#include "devicelink/src/backend_choice.h"
#include "devicelink/src/carry_error.h"
#include "devicelink/src/discovery.h"
#include "devicelink/src/virtual_keypad.h"
#include <velno/hid_interfaces.h>

namespace velno {

std::vector<HidInterface> ListHidInterfaces()
{
    const std::unique_ptr<hid::Backend> backend = link::CreateBackend();
    std::vector<HidInterface> interfaces;
    for (const hid::InterfaceInfo& info : backend->List())
        interfaces.push_back(
            {info.path, info.vendorId, info.productId, info.interfaceNumber, link::IsKeypadPath(info.path)});
    return interfaces;
}

CarriedError CarriedKeypadOpenError()
{
    const std::unique_ptr<hid::Backend> backend = link::CreateBackend();
    const std::vector<hid::InterfaceInfo> listing = backend->List();
    const std::optional<std::size_t> keypad = link::FindKeypad(listing);
    // No keypad listed, or no state file set below, gives an empty error: there is nothing to
    // open.
    if (!keypad)
        return {};
    return link::Carry(backend->Open(listing[*keypad].path).error);
}

CarriedError CarriedVirtualKeypadError()
{
    const char* stateFile = link::VirtualKeypadStateFile();
    if (stateFile == nullptr)
        return {};
    return link::Carry(hid::VirtualKeypad(stateFile).StateFileError());
}

}  // namespace velno
