// The undo history of the configuration the main window edits, and whether
// it holds changes not yet saved.
//
// Each change is kept as the keypad settings before and after it, so that
// every command (the key set board, the key menu, the card and key property
// dialogs, New, Open, Read) is undone the same way. "Modified" compares the
// settings with those last opened, saved, read or written; the shown layer
// and the chosen key are no change.
#pragma once

#include "model/keyboard_config.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace velno {

class CEditHistory : public QObject {
    Q_OBJECT

public:
    // `onRestored` redraws the window after undo or redo put other settings
    // in `config`.
    CEditHistory(KeyboardConfig& config, std::function<void()> onRestored);

    // Runs `edit` on the configuration and keeps it as one step when it
    // changed the keypad settings. Returns whether it did.
    bool Record(const std::function<void()>& edit);

    // The settings now in the configuration are those last opened, saved,
    // read or written.
    void MarkSaved();
    // Forgets the history and takes `saved` as what was last saved (a
    // configuration handed over from the instance before a restart).
    void Restart(const KeyboardConfig& saved);

    [[nodiscard]] bool Modified() const;
    [[nodiscard]] const KeyboardConfig& Saved() const { return m_saved; }
    [[nodiscard]] QUndoStack& Stack() { return m_stack; }

signals:
    // After every change of Modified().
    void modifiedChanged(bool modified);

private:
    friend class SettingsChange;
    void Restore(const KeyboardConfig& settings);
    void NoteModified();

    KeyboardConfig& m_config;
    std::function<void()> m_onRestored;
    KeyboardConfig m_saved;
    QUndoStack m_stack;
    bool m_bModified = false;
};

}  // namespace velno
