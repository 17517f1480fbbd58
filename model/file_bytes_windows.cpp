// Windows: the narrow encoding is the ANSI code page.
#include "model/file_bytes.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno {
namespace {

// Converts in two steps through UTF-16, from the `from` code page to the `to` code page. Each
// conversion call runs twice: first with no buffer, to learn the length, then to fill a string of
// exactly that length.
std::string Convert(std::string_view text, UINT from, UINT to)
{
    // Returning early keeps the conversion calls from ever being given a zero length.
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int wideLength = MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(from, 0, text.data(), length, wide.data(), wideLength);
    const int narrowLength = WideCharToMultiByte(to, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wideLength, narrow.data(), narrowLength, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::string ConfigTextFromFileBytes(std::string_view bytes)
{
    // find gives npos when there is no zero byte, and substr then keeps every byte.
    return Convert(bytes.substr(0, bytes.find('\0')), CP_ACP, CP_UTF8);
}

std::string FileBytesFromConfigText(std::string_view text)
{
    // Text after an embedded zero is dropped before encoding, so the pushed zero is the file's
    // only terminator.
    std::string bytes = Convert(text.substr(0, text.find('\0')), CP_UTF8, CP_ACP);
    bytes.push_back('\0');
    return bytes;
}

}  // namespace velno
