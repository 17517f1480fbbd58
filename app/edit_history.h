// The undo history of the document the main window edits — the keypad
// configuration and the texts typed for its key legends — and whether it
// holds changes not yet saved.
//
// Each change is kept as the document before and after it, so that every
// command (the key set board, the key menu, the card, key property and
// legend dialogs, New, Open, Read) is undone the same way. "Modified"
// compares the document with the one last opened or saved; the keypad
// settings alone also count as saved once they were read from or written to
// the keypad, which keeps no legend texts. The shown layer and the chosen key
// are no change.
#pragma once

#include "legend/legend_texts.h"
#include "model/keyboard_config.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace velno {

class CEditHistory : public QObject {
    Q_OBJECT

public:
    // `onRestored` redraws the window after undo or redo put other settings
    // in `config` or other texts in `legends`.
    CEditHistory(KeyboardConfig& config, legend::LegendTexts& legends, std::function<void()> onRestored);
    // A history of the configuration alone.
    CEditHistory(KeyboardConfig& config, std::function<void()> onRestored);

    // Runs `edit` on the document and keeps it as one step when it changed
    // the keypad settings or the legend texts. Returns whether it did.
    bool Record(const std::function<void()>& edit);

    // The document now is the one last opened or saved.
    void MarkSaved();
    // The keypad settings now are those last read or written; the legend
    // texts stay as saved or unsaved as they were.
    void MarkKeypadSettingsSaved();
    // Forgets the history and takes `saved` and `savedLegends` as what was
    // last saved (a document handed over from the instance before a restart).
    void Restart(const KeyboardConfig& saved, const legend::LegendTexts& savedLegends = {});

    [[nodiscard]] bool Modified() const;
    [[nodiscard]] bool KeypadSettingsModified() const;
    [[nodiscard]] const KeyboardConfig& Saved() const { return m_saved; }
    [[nodiscard]] const legend::LegendTexts& SavedLegends() const { return m_savedLegends; }
    [[nodiscard]] QUndoStack& Stack() { return m_stack; }

signals:
    // After every change of Modified().
    void modifiedChanged(bool modified);

private:
    friend class DocumentChange;
    void Restore(const KeyboardConfig& settings, const legend::LegendTexts& legends);
    void NoteModified();

    legend::LegendTexts m_untracked;  // the legends of a history of the configuration alone
    KeyboardConfig& m_config;
    legend::LegendTexts& m_legends;
    std::function<void()> m_onRestored;
    KeyboardConfig m_saved;
    legend::LegendTexts m_savedLegends;
    QUndoStack m_stack;
    bool m_bModified = false;
};

}  // namespace velno
