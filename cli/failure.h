// How a velnoctl command reports that it cannot go on.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace velno::cli {

// Exit statuses of every command but diff.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or the keypad failed
inline constexpr int kExitUsage = 2;  // wrong usage, or input that is not acceptable

// Exit statuses of diff, as the diff tool has them.
inline constexpr int kDiffSame = 0;
inline constexpr int kDiffDifferent = 1;
inline constexpr int kDiffTrouble = 2;

// The status to end with and the reason, one line without the program's
// name: "what: why", e.g. "/x/y.dat: No such file or directory".
struct Failure {
    int status = kExitFailed;
    std::string message;
};

// A value, or the failure that stands in its place.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_failure(std::move(failure))
    {
    }

    [[nodiscard]] bool HasValue() const { return m_value.has_value(); }
    [[nodiscard]] T& Value() { return *m_value; }
    [[nodiscard]] const T& Value() const { return *m_value; }
    [[nodiscard]] const Failure& Error() const { return *m_failure; }

private:
    std::optional<T> m_value;
    std::optional<Failure> m_failure;
};

}  // namespace velno::cli
