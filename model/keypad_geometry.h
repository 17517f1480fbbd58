// The keypad as a picture: where each of its keys sits and which key face it
// wears. Places are in the main window's dialog units, on a grid of four
// columns and six rows; a tall key spans two rows, the wide key two columns.
// Anything that draws the keypad takes its keys from here.
#pragma once

#include "model/keyboard_config.h"

#include <array>
#include <cstddef>

namespace velno {

enum class KeyFace {
    Normal,  // one grid cell
    Tall,  // two rows
    Wide,  // two columns
};

// A rectangle in dialog units.
struct KeyRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const KeyRect&) const = default;
};

struct KeyGeometry {
    KeyRect rect;
    KeyFace face = KeyFace::Normal;
};

namespace keypad_grid {

inline constexpr int kColumns = 4;
inline constexpr int kRows = 6;
inline constexpr int kLeft = 97;
inline constexpr int kTop = 69;
inline constexpr int kStepX = 28;
inline constexpr int kStepY = 23;
inline constexpr int kKeyWidth = 27;
inline constexpr int kKeyHeight = 23;

// A key's first cell and how many cells it spans.
struct Cell {
    int column = 0;
    int row = 0;
    int columns = 1;
    int rows = 1;
};

// Key index 0..20, in the order of the keypad's keys.
inline constexpr std::array<Cell, KeyCount> kCells{{
    {0, 0},       {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1},       {0, 2}, {1, 2},       {2, 2},
    {3, 2, 1, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 4}, {1, 4}, {2, 4}, {0, 5, 2, 1}, {2, 5}, {3, 4, 1, 2},
}};

[[nodiscard]] constexpr KeyGeometry GeometryOf(const Cell& cell)
{
    return {{kLeft + cell.column * kStepX, kTop + cell.row * kStepY, kKeyWidth + (cell.columns - 1) * kStepX,
             kKeyHeight + (cell.rows - 1) * kStepY},
            cell.rows > 1          ? KeyFace::Tall
                : cell.columns > 1 ? KeyFace::Wide
                                   : KeyFace::Normal};
}

// Every cell of the grid belongs to exactly one key.
[[nodiscard]] constexpr bool CellsTileTheGrid()
{
    std::array<int, static_cast<std::size_t>(kColumns * kRows)> owners{};
    for (const Cell& cell : kCells) {
        if (cell.column < 0 || cell.row < 0 || cell.column + cell.columns > kColumns || cell.row + cell.rows > kRows)
            return false;
        for (int row = cell.row; row < cell.row + cell.rows; ++row) {
            for (int column = cell.column; column < cell.column + cell.columns; ++column)
                ++owners[static_cast<std::size_t>(row * kColumns + column)];
        }
    }
    for (const int owner : owners) {
        if (owner != 1)
            return false;
    }
    return true;
}
static_assert(CellsTileTheGrid(), "the keys must cover the keypad's grid, each cell once");

}  // namespace keypad_grid

// Key k's place and face, k in 0..KeyCount - 1.
[[nodiscard]] constexpr KeyGeometry KeypadKey(int k)
{
    return keypad_grid::GeometryOf(keypad_grid::kCells[static_cast<std::size_t>(k)]);
}

// The rectangle around every key.
[[nodiscard]] constexpr KeyRect KeypadBounds()
{
    using namespace keypad_grid;
    return {kLeft, kTop, (kColumns - 1) * kStepX + kKeyWidth, (kRows - 1) * kStepY + kKeyHeight};
}

}  // namespace velno
