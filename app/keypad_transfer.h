// One transfer of the whole configuration into or out of the keypad, as the
// main window runs it: the 67-block image, the progress box while the
// reports travel, the box with the result, and on a good read the
// configuration rebuilt from what came.
//
// The link reports to the window that started the transfer; that window
// passes WM_LINK_RESULT and WM_LINK_PROGRESS on to OnLinkResult and
// OnLinkProgress. User-interface thread only.
#pragma once

#include "model/keyboard_config.h"
#include <velno/zirel_interface.h>

namespace velno {

class CMsgBox;

class KeypadTransfer {
public:
    enum class Result {
        Done,  // the keypad took or sent every block; a read has been applied
        Failed,  // the link reported failure; nothing was applied
        NotStarted,  // no memory for the image, or the link refused to start
    };

    // `link` carries the transfers and posts their messages to `window`.
    KeypadTransfer(CZirelInterface& link, HWND window);
    KeypadTransfer(const KeypadTransfer&) = delete;
    KeypadTransfer& operator=(const KeypadTransfer&) = delete;

    // Each runs until the user has acknowledged the result box.
    Result Write(const KeyboardConfig& config);
    // On success replaces keys, tracks and properties of `config` with the
    // keypad's and calls onKeyLoaded for every key.
    Result Read(KeyboardConfig& config, const KeyLoadedCallback& onKeyLoaded);

    // Shows the result box over the progress box, then ends the progress box.
    void OnLinkResult(WPARAM wParam, LPARAM lParam);
    // Passes the percentage on to the progress box.
    void OnLinkProgress(WPARAM wParam, LPARAM lParam);

    // The progress box of the transfer running now; null when none runs.
    CMsgBox* m_pProgressBox = nullptr;
    // Set by LINK_READ_DONE, cleared by LINK_READ_FAILED and as a read starts.
    bool m_bReadSucceeded = false;

private:
    // Starts the link's transfer of `image` and runs the progress box until
    // its result has been acknowledged; false when the link refused.
    bool Run(bool writing, unsigned char* image);

    CZirelInterface& m_link;
    HWND m_window;
    bool m_bWriteSucceeded = false;  // set by LINK_WRITE_DONE during the run
};

}  // namespace velno
