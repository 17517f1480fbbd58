#include "app/keypad_transfer.h"

#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "model/device_reports.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>

namespace velno {
namespace {

using Image = std::array<std::uint8_t, kImageSize>;

// The image of one transfer, or none when there is no memory for it.
std::unique_ptr<Image> NewImage()
{
    try {
        return std::make_unique<Image>();  // zero-filled
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

KeypadTransfer::KeypadTransfer(CZirelInterface& link, HWND window)
    : m_link(link)
    , m_window(window)
{
}

KeypadTransfer::Result KeypadTransfer::Write(const KeyboardConfig& config)
{
    const auto image = NewImage();
    if (!image)
        return Result::NotStarted;
    PackDeviceReports(config, MutableImageView(*image));
    if (!Run(true, image->data()))
        return Result::NotStarted;
    return m_bWriteSucceeded ? Result::Done : Result::Failed;
}

KeypadTransfer::Result KeypadTransfer::Read(KeyboardConfig& config, const KeyLoadedCallback& onKeyLoaded)
{
    const auto image = NewImage();
    if (!image)
        return Result::NotStarted;
    m_bReadSucceeded = false;
    if (!Run(false, image->data()))
        return Result::NotStarted;
    if (!m_bReadSucceeded)
        return Result::Failed;
    ParseDeviceReports(config, ImageView(*image), onKeyLoaded);
    return Result::Done;
}

bool KeypadTransfer::Run(bool writing, unsigned char* image)
{
    const int blocks = static_cast<int>(REPORT_COUNT);
    // A transfer the link refused sends no result: say so now instead of
    // waiting for one.
    if (!(writing ? m_link.Write(m_window, image, blocks) : m_link.Read(m_window, image, blocks))) {
        // Another program's transfer has the keypad: nothing was sent, and
        // the keypad is fine; the user only has to wait.
        if (m_link.StartError() == std::errc::device_or_resource_busy)
            static_cast<void>(ShowMsgBox(IDS_KEYPAD_BUSY_TITLE, IDS_KEYPAD_BUSY, MSGBOX_ICON_ERROR | MSGBOX_OK));
        else
            static_cast<void>(ShowMsgBox(IDS_TRANSFER_TITLE, writing ? IDS_WRITE_FAILED : IDS_READ_FAILED,
                                         MSGBOX_ICON_ERROR | MSGBOX_OK));
        return false;
    }
    m_bWriteSucceeded = false;
    CMsgBox box;
    box.SetMessage(platform::LoadString(IDS_TRANSFER_TITLE), platform::LoadString(IDS_TRANSFER_RUNNING),
                   MSGBOX_ICON_PROGRESS | MSGBOX_PROGRESS);
    m_pProgressBox = &box;
    // The link's messages reach the window through the box's loop; the
    // result ends it.
    static_cast<void>(box.DoModal());
    m_pProgressBox = nullptr;
    return true;
}

void KeypadTransfer::OnLinkResult(WPARAM wParam, LPARAM lParam)
{
    int textId = 0;
    int style = MSGBOX_ICON_ERROR | MSGBOX_OK;
    switch (wParam) {
    case LINK_READ_FAILED:
        textId = IDS_READ_FAILED;
        m_bReadSucceeded = false;
        break;
    case LINK_READ_DONE:
        textId = IDS_READ_DONE;
        style = MSGBOX_ICON_NOTICE | MSGBOX_OK;
        m_bReadSucceeded = true;
        break;
    case LINK_WRITE_FAILED: textId = IDS_WRITE_FAILED; break;
    case LINK_WRITE_DONE:
        textId = IDS_WRITE_DONE;
        style = MSGBOX_ICON_NOTICE | MSGBOX_OK;
        m_bWriteSucceeded = true;
        break;
    default: break;
    }
    static_cast<void>(ShowMsgBox(IDS_TRANSFER_TITLE, textId, style));
    // The result box stood over the progress box; now the transfer ends.
    if (m_pProgressBox != nullptr)
        m_pProgressBox->post(WM_MSGBOX_CLOSE, wParam, lParam);
}

void KeypadTransfer::OnLinkProgress(WPARAM wParam, LPARAM lParam)
{
    if (m_pProgressBox != nullptr)
        m_pProgressBox->post(WM_MSGBOX_PROGRESS, wParam, lParam);
}

}  // namespace velno
