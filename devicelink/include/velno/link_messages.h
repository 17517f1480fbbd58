// The messages the link posts to its windows, and the results of a transfer.
#pragma once

#include <velno/window_handle.h>

namespace velno {

inline constexpr UINT WM_USER = 0x0400;

// wParam 0: the worker tried to open the keypad (whether or not it opened).
inline constexpr UINT WM_LINK_ONLINE = WM_USER + 1000;  // 2024
// wParam 0: the open keypad has gone and has been closed.
inline constexpr UINT WM_LINK_OFFLINE = WM_USER + 1001;  // 2025
// wParam: one of the LINK_ results below; a transfer has ended.
inline constexpr UINT WM_LINK_RESULT = WM_USER + 1002;  // 2026
// wParam: percent done, 0..100, after each block received or sent.
inline constexpr UINT WM_LINK_PROGRESS = WM_USER + 1003;  // 2027

inline constexpr WPARAM LINK_READ_FAILED = 1;  // the keypad went away during a read
inline constexpr WPARAM LINK_READ_DONE = 2;  // the keypad sent its end report
inline constexpr WPARAM LINK_WRITE_FAILED = 3;  // the keypad went away or did not take a report
inline constexpr WPARAM LINK_WRITE_DONE = 4;  // every block and the end report were taken

}  // namespace velno
