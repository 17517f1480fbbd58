// Any bytes as the image velnoctl unpack is given: refused above 4288 bytes,
// zero-filled below, taken both as received from the keypad and, as with
// --from write, in the layout pack writes. The file it makes must read back
// as the settings the image gave.
#include "fuzz/record_invariants.h"
#include "model/config_text.h"
#include "model/device_reports.h"
#include "model/file_bytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace velno;

namespace {

void UnpackAndReread(ImageView received)
{
    fuzz::KeyLoadedOrder order;
    KeyboardConfig unpacked;
    fuzz::PrepareRecord(unpacked);
    ParseDeviceReports(unpacked, received, order.Callback());
    order.CheckComplete();
    fuzz::CheckRecord(unpacked, fuzz::Source::Image);

    fuzz::CheckSavedFileReadsBack(unpacked, fuzz::Source::Image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kImageSize)
        return -1;  // velnoctl refuses it; keep it out of the corpus
    std::array<std::uint8_t, kImageSize> image{};
    std::copy_n(data, size, image.begin());

    UnpackAndReread(image);

    std::array<std::uint8_t, kImageSize> received{};
    ReadImageFromWriteImage(image, received);
    UnpackAndReread(received);
    return 0;
}
