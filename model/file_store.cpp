/*
 * Gives FileStoreError a std::error_category of its own, so that a FileStoreError turns into a
 * std::error_code through make_error_code and compares equal to the nearest portable std::errc
 * condition.
 */
#include "model/file_store.h"

#include <string>

namespace velno {
namespace {

class FileStoreCategoryImpl final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "file store"; }

    [[nodiscard]] std::string message(int value) const override
    {
        // A value outside the three kinds, such as 0, falls out of the switch to the generic text.
        switch (static_cast<FileStoreError>(value)) {
        case FileStoreError::ReadOnly: return "the file is read-only and was left as it is";
        case FileStoreError::BlockDevice: return "a block device is never written";
        case FileStoreError::Folder: return "is a folder";
        }
        return "unknown error";
    }

    // Lets callers test a result portably, e.g. error == std::errc::is_a_directory for Folder.
    [[nodiscard]] std::error_condition default_error_condition(int value) const noexcept override
    {
        switch (static_cast<FileStoreError>(value)) {
        case FileStoreError::ReadOnly: return std::errc::permission_denied;
        case FileStoreError::BlockDevice: return std::errc::operation_not_permitted;
        case FileStoreError::Folder: return std::errc::is_a_directory;
        }
        return {value, *this};
    }
};

}  // namespace

const std::error_category& FileStoreCategory()
{
    // Error codes compare categories by address, so this single function-local instance must be
    // the one every code refers to.
    static const FileStoreCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileStoreError error) { return {static_cast<int>(error), FileStoreCategory()}; }

}  // namespace velno
