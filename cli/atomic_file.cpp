#include "cli/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace velno::cli {
namespace {

namespace fs = std::filesystem;

// Tries before giving up on finding a free temporary name; a clash means
// another writer is at work in the same folder, never this many times.
constexpr int kNameAttempts = 100;

std::error_code LastError()
{
    // The C library need not say why a stream operation failed; an unknown
    // reason is still a failure.
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

fs::path TemporaryPathBeside(const fs::path& target, std::uint64_t tag)
{
    constexpr char Hex[] = "0123456789abcdef";
    std::string suffix;
    for (int shift = 60; shift >= 0; shift -= 4)
        suffix += Hex[(tag >> shift) & 0xF];
    // Hidden, and named after the target, so that a leftover after a crash
    // says where it came from.
    return target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
}

// Creates a file that did not exist before, so that no other file is ever
// overwritten on the way.
std::FILE* CreateTemporary(const fs::path& target, fs::path& created, std::error_code& error)
{
    std::random_device seed;
    std::mt19937_64 tags(static_cast<std::uint64_t>(seed()) << 32 | seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        created = TemporaryPathBeside(target, tags());
        errno = 0;
        if (std::FILE* file = std::fopen(created.string().c_str(), "wbx"))
            return file;
        error = LastError();
        if (error != std::errc::file_exists)
            return nullptr;
    }
    return nullptr;
}

std::error_code WriteAndClose(std::FILE* file, std::string_view bytes)
{
    std::error_code error;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0)
        error = LastError();
    errno = 0;
    if (std::fclose(file) != 0 && !error)
        error = LastError();
    return error;
}

// The file that a write to `requested` is meant to replace.
fs::path ResolveTarget(const fs::path& requested, std::error_code& error)
{
    if (fs::is_symlink(requested, error) && fs::exists(requested, error))
        return fs::canonical(requested, error);
    // A path that does not exist yet is not an error here; creating the
    // temporary file reports a missing folder with the right reason.
    error.clear();
    return requested;
}

}  // namespace

std::error_code WriteFileAtomically(const fs::path& requested, std::string_view bytes)
{
    std::error_code error;
    const fs::path target = ResolveTarget(requested, error);
    if (error)
        return error;

    fs::path temporary;
    std::FILE* file = CreateTemporary(target, temporary, error);
    if (file == nullptr)
        return error;

    error = WriteAndClose(file, bytes);
    if (!error) {
        std::error_code ignored;
        // Replacing a file should not change who may read it; if its
        // permissions cannot be taken over, the new content still counts.
        const fs::file_status existing = fs::status(target, ignored);
        if (fs::is_regular_file(existing))
            fs::permissions(temporary, existing.permissions(), ignored);
        fs::rename(temporary, target, error);
    }
    if (error) {
        std::error_code ignored;
        // The failure that brought us here is the one to report.
        fs::remove(temporary, ignored);
    }
    return error;
}

}  // namespace velno::cli
