// The bytes of a .dat file and its text.
//
// On disk a configuration is text in the platform's narrow encoding (UTF-8
// on Linux and macOS, the ANSI code page on Windows), with no byte-order
// mark, followed by exactly one zero byte. In memory it is UTF-8. The
// program and velnoctl both go through here, so that a file is read and
// written the same way by either.
#pragma once

#include <string>
#include <string_view>

namespace velno {

// The text of a file's bytes: everything before the first zero byte,
// decoded from the narrow encoding.
[[nodiscard]] std::string ConfigTextFromFileBytes(std::string_view bytes);

// The bytes to store for a text: encoded to the narrow encoding, with the
// terminating zero byte.
[[nodiscard]] std::string FileBytesFromConfigText(std::string_view text);

}  // namespace velno
