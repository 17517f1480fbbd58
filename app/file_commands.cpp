#include "app/file_commands.h"

#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "model/config_text.h"
#include "model/file_bytes.h"
#include "model/file_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velno {
namespace {

// The most a read may ask for at once.
constexpr std::size_t kMaxBufferSize = static_cast<std::size_t>(std::numeric_limits<qint64>::max());

FileDialogAnswer& DialogAnswer()
{
    static FileDialogAnswer answer;
    return answer;
}

// The path the user chose, or an empty string for Cancel.
QString AskForFile(QWidget* owner, QFileDialog::AcceptMode kind, const QString& filter, const QString& suffix,
                   const QString& offered = {}, const QString& initialName = {})
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(kind);
    dialog.setFileMode(kind == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // A data folder that does not exist yet leaves the start to the dialog.
    dialog.setDirectory(platform::DataFolder());
    if (kind == QFileDialog::AcceptSave) {
        if (offered.isEmpty()) {
            dialog.selectFile(initialName);
        } else {
            const QFileInfo file(offered);
            dialog.setDirectory(file.absolutePath());
            dialog.selectFile(file.fileName());
        }
    }

    if (const FileDialogAnswer& answer = DialogAnswer())
        return answer(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString AskForConfigFile(QWidget* owner, QFileDialog::AcceptMode kind, const QString& offered = {})
{
    return AskForFile(owner, kind, QString::fromLatin1(kConfigFileFilter), QString::fromLatin1(kConfigFileSuffix),
                      offered, QString::fromLatin1(kConfigFileInitialName));
}

std::filesystem::path LegendPathFor(const QString& configPath)
{
    return legend::LegendFileFor(std::filesystem::path(configPath.toStdU16String()));
}

QString ShownPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

void ShowFailure(int textId) { static_cast<void>(ShowMsgBox(IDS_WORK_FAILED, textId, MSGBOX_ICON_ERROR | MSGBOX_OK)); }

struct FreeBuffer {
    void operator()(char* bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<char, FreeBuffer>;

enum class ReadResult { Read, Failed, TooLarge };

// Reads the file to its end. The length it reports is taken as the first
// guess only: files of the system report none, and a file may grow.
[[nodiscard]] ReadResult ReadWholeFile(QFile& file, Buffer& buffer, std::size_t& length)
{
    const qint64 size = file.size();
    if (size < 0 || static_cast<std::uint64_t>(size) >= kMaxBufferSize)
        return ReadResult::TooLarge;
    // One byte more than the file has, so that the end shows as a short read.
    std::size_t capacity = static_cast<std::size_t>(size) + 1;
    buffer.reset(static_cast<char*>(std::malloc(capacity)));
    if (!buffer)
        return ReadResult::TooLarge;
    length = 0;
    for (;;) {
        if (length == capacity) {
            if (capacity > kMaxBufferSize / 2)
                return ReadResult::TooLarge;
            char* grown = static_cast<char*>(std::realloc(buffer.get(), capacity * 2));
            if (!grown)
                return ReadResult::TooLarge;
            static_cast<void>(buffer.release());  // realloc has taken it over
            buffer.reset(grown);
            capacity *= 2;
        }
        const qint64 count = file.read(buffer.get() + length, static_cast<qint64>(capacity - length));
        if (count < 0)
            return ReadResult::Failed;
        if (count == 0)
            return ReadResult::Read;
        length += static_cast<std::size_t>(count);
    }
}

LocalTime LocalTimeNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

// Stored as velnoctl stores its outputs: a regular file replaced whole and
// synced, or left as it was on any failure; a read-only file refused.
[[nodiscard]] bool WriteConfigFile(const QString& path, const KeyboardConfig& config)
{
    const std::string bytes =
        FileBytesFromConfigText(BuildConfigText(config, QFileInfo(path).fileName().toStdString(), LocalTimeNow()));
    return !StoreFile(std::filesystem::path(path.toStdU16String()), bytes);
}

}  // namespace

void SetFileDialogAnswer(FileDialogAnswer answer) { DialogAnswer() = std::move(answer); }

QString OpenConfigFile(QWidget* owner, KeyboardConfig& config, const KeyLoadedCallback& onKeyLoaded)
{
    const QString path = AskForConfigFile(owner, QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return {};

    // A FIFO or a device would hold the window for as long as it gives
    // bytes: only a file is opened.
    if (!QFileInfo(path).isFile()) {
        ShowFailure(IDS_OPEN_FILE_FAILED);
        return {};
    }
    QFile file(path);
    // Unbuffered, so that a read error reaches us rather than a short read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ShowFailure(IDS_OPEN_FILE_FAILED);
        return {};
    }
    Buffer buffer;
    std::size_t length = 0;
    const ReadResult result = ReadWholeFile(file, buffer, length);
    file.close();

    std::string text;
    switch (result) {
    case ReadResult::Failed:
        buffer.reset();
        ShowFailure(IDS_OPEN_FILE_FAILED);
        return {};
    case ReadResult::TooLarge:
        // Read as an empty file: the configuration goes back to its fixed
        // values, as for any file that holds no configuration.
        break;
    case ReadResult::Read: text = ConfigTextFromFileBytes(std::string_view(buffer.get(), length)); break;
    }
    buffer.reset();
    ParseConfigText(config, text, onKeyLoaded);
    return path;
}

QString SaveConfigFile(QWidget* owner, const KeyboardConfig& config, const QString& offered)
{
    const QString path = AskForConfigFile(owner, QFileDialog::AcceptSave, offered);
    if (path.isEmpty())
        return {};
    if (!WriteConfigFile(path, config)) {
        ShowFailure(IDS_CREATE_FILE_FAILED);
        return {};
    }
    return path;
}

QString AskForFileToSave(QWidget* owner, const QString& filter, const QString& suffix, const QString& offered)
{
    return AskForFile(owner, QFileDialog::AcceptSave, filter, suffix, offered);
}

namespace {

// Why a legend file did not read, in the program's language.
QString LegendProblemText(const legend::LegendFileResult& read)
{
    using legend::LegendFileProblem;
    static_assert(static_cast<int>(LegendFileProblem::CannotRead) - static_cast<int>(LegendFileProblem::TooLarge)
                      == 581 - IDS_LEGEND_PROBLEM_FIRST,
                  "a text for every problem");
    if (read.problem == LegendFileProblem::None)
        return QString::fromStdString(read.error);
    const QString text = platform::LoadString(IDS_LEGEND_PROBLEM_FIRST + static_cast<int>(read.problem)
                                              - static_cast<int>(LegendFileProblem::TooLarge));
    switch (read.problem) {
    case LegendFileProblem::NewerVersion: return text.arg(read.number).arg(legend::kLegendFileVersion);
    case LegendFileProblem::TextTooLong: return text.arg(read.number);
    default: return text;
    }
}

}  // namespace

legend::LegendTexts OpenLegendTexts(const QString& configPath)
{
    const std::filesystem::path file = LegendPathFor(configPath);
    legend::LegendFileResult read = legend::ReadLegendFile(file);
    if (read.error.empty())
        return std::move(read.texts);
    static_cast<void>(
        ShowMsgBox(platform::LoadString(IDS_LEGEND_TITLE),
                   platform::LoadString(IDS_LEGEND_FILE_UNREADABLE).arg(ShownPath(file), LegendProblemText(read)),
                   MSGBOX_ICON_ERROR | MSGBOX_OK));
    return {};
}

bool SaveLegendTexts(const QString& configPath, const legend::LegendTexts& texts)
{
    const std::filesystem::path file = LegendPathFor(configPath);
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(file, statusError);
    // A folder of that name holds no texts to replace.
    const bool stale = std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    if (texts.Empty() && !stale)
        return true;
    const std::error_code error = legend::StoreLegendFile(file, texts);
    if (!error)
        return true;
    static_cast<void>(ShowMsgBox(
        platform::LoadString(IDS_LEGEND_TITLE),
        platform::LoadString(IDS_LEGEND_FILE_NOT_SAVED).arg(ShownPath(file), QString::fromStdString(error.message())),
        MSGBOX_ICON_ERROR | MSGBOX_OK));
    return false;
}

}  // namespace velno
