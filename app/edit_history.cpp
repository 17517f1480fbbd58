/*
 * Keeps an undo history of a keypad configuration and its legend texts, which the caller holds and
 * edits in place through the references kept here. Record runs an edit and, if it changed
 * anything, pushes a DocumentChange holding full copies from before and after. Undo and redo hand
 * one copy back through Restore. Each path that changes the document or the saved copies ends in
 * NoteModified, which emits modifiedChanged only when Modified() flips.
 */
#include "app/edit_history.h"

#include <QUndoCommand>

#include <utility>

namespace velno {

// One step: the document before and after it.
class DocumentChange : public QUndoCommand {
public:
    DocumentChange(CEditHistory& history, const KeyboardConfig& before, const legend::LegendTexts& legendsBefore,
                   const KeyboardConfig& after, const legend::LegendTexts& legendsAfter)
        : m_history(history)
        , m_before(before)
        , m_legendsBefore(legendsBefore)
        , m_after(after)
        , m_legendsAfter(legendsAfter)
    {
    }

    void undo() override { m_history.Restore(m_before, m_legendsBefore); }

    // std::exchange returns the old flag and sets it, so it is false only on the call
    // QUndoStack::push makes at once, and each later redo restores m_after.
    void redo() override
    {
        // Pushed after the edit was made: the first redo has nothing to do.
        if (std::exchange(m_bDone, true))
            m_history.Restore(m_after, m_legendsAfter);
    }

private:
    CEditHistory& m_history;
    const KeyboardConfig m_before;
    const legend::LegendTexts m_legendsBefore;
    const KeyboardConfig m_after;
    const legend::LegendTexts m_legendsAfter;
    bool m_bDone = false;
};

CEditHistory::CEditHistory(KeyboardConfig& config, legend::LegendTexts& legends, std::function<void()> onRestored)
    : m_config(config)
    , m_legends(legends)
    , m_onRestored(std::move(onRestored))
    , m_saved(config)
    , m_savedLegends(legends)
{
}

CEditHistory::CEditHistory(KeyboardConfig& config, std::function<void()> onRestored)
    : CEditHistory(config, m_untracked, std::move(onRestored))
{
}

bool CEditHistory::Record(const std::function<void()>& edit)
{
    const KeyboardConfig before = m_config;
    const legend::LegendTexts legendsBefore = m_legends;
    edit();
    // An edit that leaves both the keypad settings, as SameKeypadSettings compares them, and the
    // texts as they were pushes no step and returns false.
    if (SameKeypadSettings(before, m_config) && legendsBefore == m_legends)
        return false;
    m_stack.push(new DocumentChange(*this, before, legendsBefore, m_config, m_legends));
    NoteModified();
    return true;
}

void CEditHistory::MarkSaved()
{
    m_saved = m_config;
    m_savedLegends = m_legends;
    m_stack.setClean();
    NoteModified();
}

void CEditHistory::MarkKeypadSettingsSaved()
{
    m_saved = m_config;
    NoteModified();
}

void CEditHistory::Restart(const KeyboardConfig& saved, const legend::LegendTexts& savedLegends)
{
    m_stack.clear();
    m_saved = saved;
    m_savedLegends = savedLegends;
    NoteModified();
}

bool CEditHistory::Modified() const { return KeypadSettingsModified() || m_legends != m_savedLegends; }

bool CEditHistory::KeypadSettingsModified() const { return !SameKeypadSettings(m_config, m_saved); }

void CEditHistory::Restore(const KeyboardConfig& settings, const legend::LegendTexts& legends)
{
    // The editor's cursor stays where the user has it.
    const std::int32_t layer = m_config.currentLayer;
    const std::int32_t key = m_config.currentKey;
    // The whole configuration is copied, then the two cursor fields are put back, so undo never
    // moves the selection.
    m_config = settings;
    m_config.currentLayer = layer;
    m_config.currentKey = key;
    m_legends = legends;
    // The callback runs before NoteModified, so the window is redrawn from the restored document
    // before modifiedChanged is emitted.
    if (m_onRestored)
        m_onRestored();
    NoteModified();
}

void CEditHistory::NoteModified()
{
    const bool modified = Modified();
    // Comparing with the last reported state keeps repeated calls from emitting the same value
    // twice.
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

}  // namespace velno
