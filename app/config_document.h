// The document of the main window: what a user would lose by closing it.
// The configuration being edited, the file it was last opened from or saved
// to, the texts typed for its key legends and the sheet last chosen for
// them, the edit history and whether there are unsaved changes; and the
// commands that replace or store them: New, Open, Save, and the hand-over
// of a language switch to the next instance.
//
// Before edits would be set aside it asks through a callback (the window's
// Save, Discard or Cancel box). File dialogs and boxes open over `owner`.
#pragma once

#include "app/edit_history.h"
#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"
#include "model/keyboard_config.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velno {

class ConfigDocument : public QObject {
    Q_OBJECT

public:
    // IDYES (save), IDNO (discard) or IDCANCEL.
    using UnsavedQuestion = std::function<int()>;

    // Edits `config`, the application's, which outlives the document.
    // `onRestored` redraws every key after undo, redo or a hand-over put
    // other settings in it.
    ConfigDocument(KeyboardConfig& config, QWidget* owner, std::function<void()> onRestored);

    void SetUnsavedQuestion(UnsavedQuestion ask) { m_askAboutUnsaved = std::move(ask); }

    [[nodiscard]] legend::LegendTexts& Legends() { return m_legendTexts; }
    // The file last opened or saved, which Save offers next; empty at first.
    [[nodiscard]] const QString& FileName() const { return m_fileName; }
    // The layer, size and paper last chosen for the legends, for the next time.
    [[nodiscard]] std::optional<legend::SheetOptions>& LegendOptions() { return m_legendOptions; }
    [[nodiscard]] CEditHistory& History() { return m_history; }

    // Runs `edit` on the document as one step of its history; whether it
    // changed anything.
    bool Record(const std::function<void()>& edit) { return m_history.Record(edit); }

    // Whether the document may be replaced or dropped: true when it has no
    // unsaved changes, or the user saved them or chose to discard them.
    [[nodiscard]] bool MaySetAside();
    // The same for the keypad settings alone, which a read from the keypad
    // replaces (the legend texts stay).
    [[nodiscard]] bool MayReplaceKeypadSettings();

    // A new configuration of no file. Nothing when the user kept the edits;
    // else the keys whose faces showed something.
    [[nodiscard]] std::optional<KeySet> New();
    // Clear All, after the user agreed: the keys whose faces showed something.
    [[nodiscard]] KeySet ClearAll();
    // The file the user picks replaces the document, calling `onKeyLoaded`
    // for each key. False when nothing was opened.
    bool Open(const KeyLoadedCallback& onKeyLoaded);
    // Saves into a file the user picks, offering the current one. False when
    // cancelled or failed (after a box that says why).
    bool Save();
    // What the keypad holds now is what was read from it or written to it.
    void MarkKeypadSettingsSaved() { m_history.MarkKeypadSettingsSaved(); }

    // Hands the document to the instance a language switch starts, through
    // a file in `dataFolder`. False when it could not be written.
    [[nodiscard]] bool WriteHandover(const QString& dataFolder) const;
    // Takes a document handed over into `dataFolder`, if one is there.
    void TakeHandover(const QString& dataFolder);

private:
    KeyboardConfig& m_config;
    QWidget* m_owner;
    legend::LegendTexts m_legendTexts;
    CEditHistory m_history;
    QString m_fileName;
    std::optional<legend::SheetOptions> m_legendOptions;
    UnsavedQuestion m_askAboutUnsaved;
};

}  // namespace velno
