// Real keypads on Windows through SetupAPI and the HID class driver.
//
// The listing is SetupAPI's list of present HID interfaces, served by the
// listing cache at most kEnumerationInterval old; the link path is the
// interface's device path in lower case ("\\?\hid#vid_0483&pid_5017&mi_01#..."),
// which the keypad's identity test reads. A device is opened shared and
// overlapped, so that a send and a receive are each bounded by an event wait
// and cancelled when their time is up.
#include "devicelink/src/hid_backend_windows.h"

#include "devicelink/src/interface_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it builds on.
#include <setupapi.h>
// MinGW-w64's HID headers declare their functions without C linkage;
// hidsdi.h brings hidusage.h and hidpi.h in the order they need.
extern "C" {
#include <hidsdi.h>
}

namespace velno::hid {
namespace windows {
namespace {

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                            nullptr);
    return narrow;
}

// The hex number of up to `digits` digits after `marker` in a lower-case
// device path; nothing when the path has no such field.
std::optional<unsigned> PathField(std::string_view path, std::string_view marker, std::size_t digits)
{
    const std::size_t at = path.find(marker);
    if (at == std::string_view::npos || path.size() < at + marker.size() + digits)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : path.substr(at + marker.size(), digits)) {
        const char* const hex = "0123456789abcdef";
        const char* const found = std::char_traits<char>::find(hex, 16, c);
        if (found == nullptr)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(found - hex);
    }
    return value;
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Handle()
    {
        if (Valid())
            CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    [[nodiscard]] bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    [[nodiscard]] HANDLE Get() const { return m_handle; }
    [[nodiscard]] HANDLE Release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }

private:
    HANDLE m_handle;
};

// One overlapped transfer at a time on `file`: started, waited for at most
// `limit`, and cancelled when it is still pending then. Gives the bytes
// moved, 0 when the time ran out, or nothing when the transfer failed.
template <typename Start>
std::optional<DWORD> Overlapped(HANDLE file, HANDLE event, std::chrono::milliseconds limit, Start start)
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ResetEvent(event);
    DWORD moved = 0;
    if (start(&overlapped, &moved))
        return moved;
    if (GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;
    const DWORD waited = WaitForSingleObject(event, static_cast<DWORD>(std::max<std::int64_t>(limit.count(), 0)));
    if (waited != WAIT_OBJECT_0)
        CancelIoEx(file, &overlapped);
    // Waits for the end of the transfer even after a cancel: the system
    // writes into `overlapped` until then.
    if (GetOverlappedResult(file, &overlapped, &moved, TRUE))
        return moved;
    if (GetLastError() == ERROR_OPERATION_ABORTED)
        return DWORD{0};
    return std::nullopt;
}

class WindowsDevice final : public Device {
public:
    // Takes the file and the two manual-reset events over.
    WindowsDevice(HANDLE file, HANDLE sendEvent, HANDLE receiveEvent, std::string path, std::size_t inputLength,
                  std::size_t outputLength)
        : m_file(file)
        , m_path(std::move(path))
        , m_sendEvent(sendEvent)
        , m_receiveEvent(receiveEvent)
        , m_inputLength(inputLength)
        , m_outputLength(outputLength)
    {
    }

    [[nodiscard]] bool Send(const Frame& frame, std::chrono::milliseconds limit) override
    {
        const std::lock_guard lock(m_sendMutex);
        // The class driver takes whole output reports of the interface's
        // length, report ID first; a longer report is padded with zeros.
        std::vector<std::uint8_t> report(std::max(m_outputLength, frame.size()), 0);
        std::copy(frame.begin(), frame.end(), report.begin());
        const std::optional<DWORD> written =
            Overlapped(m_file.Get(), m_sendEvent.Get(), limit, [&](OVERLAPPED* overlapped, DWORD* moved) {
                return WriteFile(m_file.Get(), report.data(), static_cast<DWORD>(report.size()), moved, overlapped)
                    != FALSE;
            });
        return written && *written >= frame.size();
    }

    [[nodiscard]] ReceiveResult Receive(Frame& frame, std::chrono::milliseconds slice) override
    {
        const std::lock_guard lock(m_receiveMutex);
        std::vector<std::uint8_t> report(std::max(m_inputLength, frame.size()), 0);
        const std::optional<DWORD> read =
            Overlapped(m_file.Get(), m_receiveEvent.Get(), slice, [&](OVERLAPPED* overlapped, DWORD* moved) {
                return ReadFile(m_file.Get(), report.data(), static_cast<DWORD>(report.size()), moved, overlapped)
                    != FALSE;
            });
        if (!read)
            return ReceiveResult::Failed;
        if (*read == 0)
            return ReceiveResult::TimedOut;
        // Report ID first, as the frame has it; the keypad numbers no
        // reports, so it is 0.
        const std::size_t length = std::min<std::size_t>(*read, frame.size());
        std::copy_n(report.begin(), length, frame.begin());
        std::fill(frame.begin() + static_cast<std::ptrdiff_t>(length), frame.end(), std::uint8_t{0});
        return ReceiveResult::Received;
    }

    [[nodiscard]] LockResult LockTransfer() override
    {
        return FileLock::Take(TransferLockFile(m_path), FileLock::Target::OwnFile);
    }

private:
    const Handle m_file;
    const std::string m_path;
    const Handle m_sendEvent;
    const Handle m_receiveEvent;
    const std::size_t m_inputLength;
    const std::size_t m_outputLength;
    std::mutex m_sendMutex;
    std::mutex m_receiveMutex;
};

// The report lengths the class driver gives, where the file is a HID
// interface; nothing for other files.
std::optional<HIDP_CAPS> Capabilities(HANDLE file)
{
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(file, &preparsed))
        return std::nullopt;
    HIDP_CAPS caps{};
    const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
    HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS)
        return std::nullopt;
    return caps;
}

class SetupSource final : public ListingSource {
public:
    [[nodiscard]] std::optional<std::vector<HidrawNode>> Nodes() override { return std::nullopt; }

    [[nodiscard]] std::vector<ListedInterface> Enumerate() override
    {
        std::vector<ListedInterface> interfaces;
        GUID hidClass;
        HidD_GetHidGuid(&hidClass);
        const HDEVINFO set = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE)
            return interfaces;
        for (DWORD index = 0;; ++index) {
            SP_DEVICE_INTERFACE_DATA data{};
            data.cbSize = sizeof(data);
            if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &data))
                break;
            if (std::optional<std::wstring> path = DevicePath(set, data))
                interfaces.push_back(Describe(*path));
        }
        SetupDiDestroyDeviceInfoList(set);
        return interfaces;
    }

    [[nodiscard]] bool MayOpen(const std::string&) override { return true; }

private:
    static std::optional<std::wstring> DevicePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data)
    {
        DWORD size = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            return std::nullopt;
        // The detail is a header followed by the path; DWORD-aligned storage.
        std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* const detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr))
            return std::nullopt;
        return std::wstring(detail->DevicePath);
    }

    static ListedInterface Describe(const std::wstring& devicePath)
    {
        ListedInterface listed;
        listed.systemPath = Narrow(devicePath);
        std::wstring lower = devicePath;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
        listed.info.path = Narrow(lower);
        // The ids as the device gives them; from the path where it cannot be
        // asked (opening for no access works for keyboards and mice too).
        const Handle file(
            CreateFileW(devicePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof(attributes);
        if (file.Valid() && HidD_GetAttributes(file.Get(), &attributes)) {
            listed.info.vendorId = attributes.VendorID;
            listed.info.productId = attributes.ProductID;
        } else {
            listed.info.vendorId = static_cast<std::uint16_t>(PathField(listed.info.path, "vid_", 4).value_or(0));
            listed.info.productId = static_cast<std::uint16_t>(PathField(listed.info.path, "pid_", 4).value_or(0));
        }
        const std::optional<unsigned> interfaceNumber = PathField(listed.info.path, "mi_", 2);
        listed.info.interfaceNumber = interfaceNumber ? static_cast<int>(*interfaceNumber) : -1;
        return listed;
    }
};

class WindowsBackend final : public Backend {
public:
    WindowsBackend()
        : m_listing(m_source, ListingWatch::Interval)
    {
    }

    [[nodiscard]] std::vector<InterfaceInfo> List() override
    {
        const std::lock_guard lock(m_mutex);
        return m_listing.List(ListingClock::now());
    }

    [[nodiscard]] OpenResult Open(const std::string& path) override
    {
        std::optional<std::string> devicePath;
        {
            const std::lock_guard lock(m_mutex);
            m_listing.Update(ListingClock::now());
            devicePath = m_listing.SystemPath(path);
        }
        if (!devicePath)
            return {nullptr, std::make_error_code(std::errc::no_such_device)};
        return OpenPath(*devicePath);
    }

private:
    std::mutex m_mutex;
    SetupSource m_source;
    InterfaceListing m_listing;
};

}  // namespace

std::error_code ErrorFromWindows(std::uint32_t error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY: return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NOT_READY: return std::make_error_code(std::errc::no_such_device);
    default: return {static_cast<int>(error), std::system_category()};
    }
}

OpenResult OpenPath(const std::string& path)
{
    const std::wstring wide = Wide(path);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {nullptr, ErrorFromWindows(GetLastError())};
    const std::optional<HIDP_CAPS> caps = Capabilities(file);
    const std::size_t inputLength = caps ? caps->InputReportByteLength : TRANSFER_SIZE;
    const std::size_t outputLength = caps ? caps->OutputReportByteLength : TRANSFER_SIZE;
    Handle sendEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle receiveEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!sendEvent.Valid() || !receiveEvent.Valid()) {
        const std::error_code error = ErrorFromWindows(GetLastError());
        CloseHandle(file);
        return {nullptr, error};
    }
    return {std::make_unique<WindowsDevice>(file, sendEvent.Release(), receiveEvent.Release(), path, inputLength,
                                            outputLength),
            {}};
}

std::wstring TransferLockFile(const std::string& path)
{
    // The machine's shared application data, which every user may create
    // files in; the temporary folder where it is not set.
    std::wstring folder(MAX_PATH + 1, L'\0');
    DWORD length = GetEnvironmentVariableW(L"ProgramData", folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0 || length >= folder.size())
        length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length <= MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    // One file per keypad: a hash of its path in lower case (FNV-1a).
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ULL;
    }
    wchar_t name[48];
    std::swprintf(name, std::size(name), L"velno-keypad-%016llx.lock", static_cast<unsigned long long>(hash));
    return folder + name;
}

}  // namespace windows

std::unique_ptr<Backend> CreateSystemBackend() { return std::make_unique<windows::WindowsBackend>(); }

}  // namespace velno::hid
