// The progress of a transfer on standard error.
#pragma once

#include <ostream>
#include <string>

namespace velno::cli {

class ProgressBar {
public:
    enum class Style {
        Hidden,
        InPlace,  // one line, redrawn: for a terminal
        Lines,  // a line for each change: for a pipe or a log file
    };

    // `label` says what is under way, e.g. "writing".
    ProgressBar(std::ostream& err, Style style, std::string label);
    // Ends a line drawn in place, so that what follows starts a line.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Shows `percent` (0..100) unless it is already shown, as
    // "writing [#######             ]  35%".
    void Show(int percent);

private:
    std::ostream& m_err;
    Style m_style;
    std::string m_label;
    int m_shown = -1;
};

}  // namespace velno::cli
