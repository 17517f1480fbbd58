/*
 * Keeps the edited configuration, its file name and its legend texts, with the edit history that
 * tracks their unsaved state. New, Open and Clear All make their replacements inside
 * m_history.Record, as single history steps. New and Open then mark the result as saved.
 * MaySetAside guards New and Open, and the hand-over copies both the current and the saved state
 * to the next instance.
 */
#include "app/config_document.h"

#include "app/file_commands.h"
#include "app/handover.h"
#include "app/msg_box.h"

#include <QDateTime>

namespace velno {

ConfigDocument::ConfigDocument(KeyboardConfig& config, QWidget* owner, std::function<void()> onRestored)
    : m_config(config)
    , m_owner(owner)
    , m_history(config, m_legendTexts, std::move(onRestored))
{
}

bool ConfigDocument::MaySetAside()
{
    if (!m_history.Modified())
        return true;
    // Without a callback this counts as Cancel, so edits are never dropped without asking.
    switch (m_askAboutUnsaved ? m_askAboutUnsaved() : IDCANCEL) {
    // A cancelled or failed save keeps the document.
    case IDYES: return Save();
    case IDNO: return true;
    default: return false;
    }
}

// The question is asked only when the keypad settings themselves changed.
bool ConfigDocument::MayReplaceKeypadSettings() { return !m_history.KeypadSettingsModified() || MaySetAside(); }

std::optional<KeySet> ConfigDocument::New()
{
    if (!MaySetAside())
        return std::nullopt;
    KeySet shown;
    static_cast<void>(m_history.Record([this, &shown] {
        shown = ResetKeys(m_config);
        m_legendTexts = {};
    }));
    // A new configuration, of no file yet, with nothing to save.
    m_fileName.clear();
    // The new configuration becomes the saved state, so closing it asks nothing.
    m_history.MarkSaved();
    return shown;
}

KeySet ConfigDocument::ClearAll()
{
    KeySet shown;
    static_cast<void>(m_history.Record([this, &shown] { shown = ResetAll(m_config); }));
    return shown;
}

bool ConfigDocument::Open(const KeyLoadedCallback& onKeyLoaded)
{
    if (!MaySetAside())
        return false;
    QString path;
    static_cast<void>(m_history.Record([this, &path, &onKeyLoaded] {
        path = OpenConfigFile(m_owner, m_config, onKeyLoaded);
        // The legend texts are read only when a file was actually opened.
        if (!path.isEmpty())
            m_legendTexts = OpenLegendTexts(path);
    }));
    // After a cancel, the file name and the saved mark stay as they were.
    if (path.isEmpty())
        return false;
    m_fileName = path;
    m_history.MarkSaved();
    return true;
}

bool ConfigDocument::Save()
{
    const QString path = SaveConfigFile(m_owner, m_config, m_fileName);
    if (path.isEmpty())
        return false;
    // Set before the legend texts are written, so a later Save offers this path even if they
    // failed.
    m_fileName = path;
    if (!SaveLegendTexts(path, m_legendTexts)) {
        // The .dat holds the keypad settings; the texts are still unsaved.
        m_history.MarkKeypadSettingsSaved();
        return false;
    }
    m_history.MarkSaved();
    return true;
}

bool ConfigDocument::WriteHandover(const QString& dataFolder) const
{
    return velno::WriteHandover(
        HandoverPath(dataFolder),
        Handover{m_config, m_history.Saved(), m_fileName, m_legendTexts, m_history.SavedLegends()});
}

void ConfigDocument::TakeHandover(const QString& dataFolder)
{
    const std::optional<Handover> handover =
        velno::TakeHandover(HandoverPath(dataFolder), QDateTime::currentDateTime());
    if (!handover)
        return;
    ReplaceKeypadSettings(m_config, handover->current, {});
    m_legendTexts = handover->currentLegends;
    m_fileName = handover->fileName;
    // The history starts again from the previous instance's saved state, so its unsaved edits
    // still count as unsaved.
    m_history.Restart(handover->saved, handover->savedLegends);
}

}  // namespace velno
