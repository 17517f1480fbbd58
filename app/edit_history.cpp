#include "app/edit_history.h"

#include <QUndoCommand>

#include <utility>

namespace velno {

// One step: the keypad settings before and after it.
class SettingsChange : public QUndoCommand {
public:
    SettingsChange(CEditHistory& history, const KeyboardConfig& before, const KeyboardConfig& after)
        : m_history(history)
        , m_before(before)
        , m_after(after)
    {
    }

    void undo() override { m_history.Restore(m_before); }

    void redo() override
    {
        // Pushed after the edit was made: the first redo has nothing to do.
        if (std::exchange(m_bDone, true))
            m_history.Restore(m_after);
    }

private:
    CEditHistory& m_history;
    const KeyboardConfig m_before;
    const KeyboardConfig m_after;
    bool m_bDone = false;
};

CEditHistory::CEditHistory(KeyboardConfig& config, std::function<void()> onRestored)
    : m_config(config)
    , m_onRestored(std::move(onRestored))
    , m_saved(config)
{
}

bool CEditHistory::Record(const std::function<void()>& edit)
{
    const KeyboardConfig before = m_config;
    edit();
    if (SameKeypadSettings(before, m_config))
        return false;
    m_stack.push(new SettingsChange(*this, before, m_config));
    NoteModified();
    return true;
}

void CEditHistory::MarkSaved()
{
    m_saved = m_config;
    m_stack.setClean();
    NoteModified();
}

void CEditHistory::Restart(const KeyboardConfig& saved)
{
    m_stack.clear();
    m_saved = saved;
    NoteModified();
}

bool CEditHistory::Modified() const { return !SameKeypadSettings(m_config, m_saved); }

void CEditHistory::Restore(const KeyboardConfig& settings)
{
    // The editor's cursor stays where the user has it.
    const std::int32_t layer = m_config.currentLayer;
    const std::int32_t key = m_config.currentKey;
    m_config = settings;
    m_config.currentLayer = layer;
    m_config.currentKey = key;
    if (m_onRestored)
        m_onRestored();
    NoteModified();
}

void CEditHistory::NoteModified()
{
    const bool modified = Modified();
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

}  // namespace velno
