// Where the keyboard is on the keypad picture of the main window, and where
// the arrow keys take it: from key to key over the grid of the keypad's
// geometry, the tall and wide keys included.
#pragma once

#include "model/keypad_geometry.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace velno {

enum class Towards {
    Left,
    Right,
    Up,
    Down,
};

// The key that covers cell (column, row) of the grid; -1 off the grid.
[[nodiscard]] constexpr int KeyAtCell(int column, int row)
{
    for (int k = 0; k < KeyCount; ++k) {
        const keypad_grid::Cell& cell = keypad_grid::kCells[static_cast<std::size_t>(k)];
        if (column >= cell.column && column < cell.column + cell.columns && row >= cell.row
            && row < cell.row + cell.rows)
            return k;
    }
    return -1;
}

// The keys as one reads the keypad: by the row of their first cell, then by
// its column.
[[nodiscard]] constexpr std::array<int, KeyCount> KeysInReadingOrder()
{
    std::array<int, KeyCount> order{};
    for (int k = 0; k < KeyCount; ++k)
        order[static_cast<std::size_t>(k)] = k;
    std::ranges::sort(order, {}, [](int k) {
        const keypad_grid::Cell& cell = keypad_grid::kCells[static_cast<std::size_t>(k)];
        return cell.row * keypad_grid::kColumns + cell.column;
    });
    return order;
}

// One cell of the grid, always on a key. A step leaves the key by its edge
// on the cursor's own row or column, so that on a key of two cells the
// cursor keeps the line it came in on and the step back returns to the key
// it came from.
class KeypadCursor {
public:
    [[nodiscard]] constexpr int Key() const { return KeyAtCell(m_column, m_row); }

    // Puts the cursor on key k: where it is if it is on k already, else on
    // k's first cell.
    constexpr void Enter(int k)
    {
        if (Key() == k)
            return;
        const keypad_grid::Cell& cell = keypad_grid::kCells[static_cast<std::size_t>(k)];
        m_column = cell.column;
        m_row = cell.row;
    }

    // Moves to the next key towards `direction`; false, the cursor where it
    // was, at the edge of the grid.
    constexpr bool Move(Towards direction)
    {
        const keypad_grid::Cell& cell = keypad_grid::kCells[static_cast<std::size_t>(Key())];
        int column = m_column;
        int row = m_row;
        switch (direction) {
        case Towards::Left: column = cell.column - 1; break;
        case Towards::Right: column = cell.column + cell.columns; break;
        case Towards::Up: row = cell.row - 1; break;
        case Towards::Down: row = cell.row + cell.rows; break;
        }
        if (KeyAtCell(column, row) < 0)
            return false;
        m_column = column;
        m_row = row;
        return true;
    }

private:
    int m_column = 0;
    int m_row = 0;
};

}  // namespace velno
