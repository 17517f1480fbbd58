// CZirelUnpApp: the program. It owns the one configuration being edited and
// the two key-name tables, puts them in their start-up state, applies the
// language the user chose last time, and runs the main window until it
// closes.
#pragma once

#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include "strings/string_table.h"

#include <filesystem>

class QApplication;

namespace velno {

class CZirelUnpApp {
public:
    CZirelUnpApp() = default;
    CZirelUnpApp(const CZirelUnpApp&) = delete;
    CZirelUnpApp& operator=(const CZirelUnpApp&) = delete;

    // What the program sets on `application` before anything shows: its
    // name, the desktop entry's id and the icon.
    static void SetUpApplication(QApplication& application);

    // Runs the whole program: start-up, then the main window until it
    // closes. Returns false, as there is nothing more to run afterwards.
    bool InitInstance();

    // The start-up before the main window: PrepareStart in the user's data
    // folder and the system's language, then Qt's own texts in the language
    // in force.
    void Start();

    // The start-up steps before the main window, apart so that tests can
    // run them: defaults, key names in the system's language, then the
    // language of Language.ini in `dataFolder` for everything else (the
    // system's language when the file is missing, unreadable or names
    // neither language).
    void PrepareStart(const std::filesystem::path& dataFolder, Language systemLanguage);

    KeyboardConfig m_config;
    KeyNameTable m_keyNames;  // names of codes 0..113, unshifted and shifted
};

// The one application object of the process.
[[nodiscard]] CZirelUnpApp& App();

}  // namespace velno
