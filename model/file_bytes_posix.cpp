// Linux and macOS: the narrow encoding is UTF-8, the text's own encoding.
#include "model/file_bytes.h"

namespace velno {

std::string ConfigTextFromFileBytes(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

std::string FileBytesFromConfigText(std::string_view text)
{
    std::string bytes(text.substr(0, text.find('\0')));
    bytes.push_back('\0');
    return bytes;
}

}  // namespace velno
