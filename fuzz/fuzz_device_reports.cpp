// Any bytes as a configuration image received from the keypad (cut or
// zero-filled to 4288 bytes, as the link's buffer is), then packed and
// received again, which must give back what the first reading gave.
#include "fuzz/record_invariants.h"
#include "model/device_reports.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

using namespace velno;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, kImageSize> received{};
    std::copy_n(data, std::min(size, kImageSize), received.begin());
    fuzz::KeyLoadedOrder order;

    KeyboardConfig config;
    fuzz::PrepareRecord(config);
    ParseDeviceReports(config, received, order.Callback());
    order.CheckComplete();
    fuzz::CheckRecord(config, fuzz::Source::Image);

    // Nothing the record held before may survive a reading.
    KeyboardConfig littered;
    fuzz::PrepareLitteredRecord(littered);
    ParseDeviceReports(littered, received);
    fuzz::CheckRecord(littered, fuzz::Source::Image);
    fuzz::CheckSameSettings(config, littered, fuzz::Agreement::Exact);

    std::array<std::uint8_t, kImageSize> written{};
    std::array<std::uint8_t, kImageSize> echoed{};
    PackDeviceReports(config, written);
    ReadImageFromWriteImage(written, echoed);
    KeyboardConfig reread;
    fuzz::PrepareRecord(reread);
    ParseDeviceReports(reread, echoed, order.Callback());
    order.CheckComplete();
    fuzz::CheckRecord(reread, fuzz::Source::Image);
    fuzz::CheckSameSettings(config, reread, fuzz::Agreement::Written);
    return 0;
}
