// velnoctl's entry point on Windows: the arguments in UTF-16, as the system
// has them, made UTF-8 like everywhere else; narrow ones would have gone
// through the ANSI code page and lost what it lacks.
#include "cli/process.h"

#include <string>
#include <string_view>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        const int wide = static_cast<int>(std::wstring_view(argv[i]).size());
        std::string text(
            static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, argv[i], wide, nullptr, 0, nullptr, nullptr)),
            '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], wide, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
        texts.push_back(std::move(text));
    }
    const std::vector<std::string_view> args(texts.begin(), texts.end());
    return velno::cli::RunProcess(args);
}
