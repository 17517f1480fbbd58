/*
 * Draws a labelled percentage bar on a stream, redrawn in place or as new lines; Show skips a
 * repeated value and the destructor ends an in-place line.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <utility>

namespace velno::cli {
namespace {

constexpr int kBarWidth = 20;

std::string ProgressLine(const std::string& label, int percent)
{
    percent = std::clamp(percent, 0, 100);
    // Integer division rounds down: 35% fills 35 * 20 / 100 = 7 of the 20 cells.
    const int filled = percent * kBarWidth / 100;
    std::string number = std::to_string(percent);
    // Pads to three columns, so 7 shows as '  7' and 100 as '100'.
    number.insert(0, 3 - number.size(), ' ');
    return label + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] " + number + "%";
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& err, Style style, std::string label)
    : m_err(err)
    , m_style(style)
    , m_label(std::move(label))
{
}

ProgressBar::~ProgressBar()
{
    if (m_style == Style::InPlace && m_shown >= 0)
        m_err << '\n' << std::flush;
}

void ProgressBar::Show(int percent)
{
    if (m_style == Style::Hidden || percent == m_shown)
        return;
    m_shown = percent;
    if (m_style == Style::InPlace)
        m_err << '\r' << ProgressLine(m_label, percent) << std::flush;
    else
        m_err << ProgressLine(m_label, percent) << '\n' << std::flush;
}

}  // namespace velno::cli
