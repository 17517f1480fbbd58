// CZirelInterface, the library's exported facade: it starts and stops the
// worker (driver.h) and hands transfers to it.
#include "devicelink/src/backend_choice.h"
#include "devicelink/src/carry_error.h"
#include "devicelink/src/discovery.h"
#include "devicelink/src/driver.h"
#include "devicelink/src/link_reports.h"
#include <velno/zirel_interface.h>

#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace velno {

CZirelInterface::CZirelInterface()
    : m_state(std::make_unique<link::DriverState>(link::CreateBackend()))
{
}

CZirelInterface::~CZirelInterface() { Close(); }

bool CZirelInterface::Open(HWND hWnd)
{
    if (m_hThread.joinable())
        return true;
    m_hWndNotify = hWnd;
    // Raised before the worker starts, so that a Close right after Open
    // stops it.
    m_state->run.store(true, std::memory_order_release);
    try {
        // The platform's default stack: hidapi and the C library below it
        // need more than the few frames of the worker itself.
        m_hThread = std::thread([this] { link::Driver(*this).Run(); });
        m_dwThreadId = static_cast<std::uint32_t>(std::hash<std::thread::id>{}(m_hThread.get_id()));
    } catch (const std::system_error&) {
        // Without a worker the keypad never comes on-line; the program shows
        // that, and Open itself has nothing to report.
        m_state->run.store(false, std::memory_order_release);
    }
    return true;
}

bool CZirelInterface::Close()
{
    m_state->run.store(false, std::memory_order_release);
    m_state->idle.Wake();
    if (m_hThread.joinable())
        m_hThread.join();
    // A transfer the worker did not finish is abandoned with it, and the
    // keypad is free for others.
    link::Driver(*this).ReleaseTransfer();
    m_bReading.store(false, std::memory_order_release);
    m_bWriting.store(false, std::memory_order_release);
    return ClosePipe();
}

bool CZirelInterface::Read(HWND hWnd, unsigned char* buffer, int count)
{
    return link::Driver(*this).Start(
        {m_hWndRead, m_pReadBuffer, m_nReadCount, m_nReadDone, m_bReading, link::REPORT_READ_REQUEST}, hWnd, buffer,
        count);
}

bool CZirelInterface::Write(HWND hWnd, unsigned char* buffer, int count)
{
    return link::Driver(*this).Start(
        {m_hWndWrite, m_pWriteBuffer, m_nWriteCount, m_nWriteDone, m_bWriting, link::REPORT_WRITE_START}, hWnd, buffer,
        count);
}

CarriedError CZirelInterface::CarriedStartError() const { return link::Carry(m_state->startError); }

bool CZirelInterface::CreatePipe() { return link::Driver(*this).OpenIfClosed(); }

bool CZirelInterface::ClosePipe()
{
    {
        const std::lock_guard lock(m_state->deviceMutex);
        m_pDevice.reset();
    }
    // The next pass opens the keypad again.
    m_state->idle.Wake();
    return true;
}

bool CZirelInterface::IsZirelExisted() { return link::FindKeypad(m_state->backend->List()).has_value(); }

}  // namespace velno
