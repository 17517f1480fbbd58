/*
 * Writes a Handover into one file and reads it back. The file holds a fixed first line, then named
 * parts, each written as its name, a space, its byte length, a newline, the bytes and a closing
 * newline. TakePart only looks at the front of what remains, so TakeHandover must ask for the
 * parts in the order WriteHandover wrote them. The configurations travel as configuration file
 * bytes and the legend texts as legend file text. Reading deletes the file whatever it held.
 */
#include "app/handover.h"

#include "model/config_text.h"
#include "model/file_bytes.h"
#include "model/file_store.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace velno {
namespace {

// A file that does not begin with exactly these bytes, newline included, is taken as no hand-over.
constexpr std::string_view kFirstLine = "VelnoU hand-over 1\n";
// A restart takes a second or two; an older file was left by one that failed.
constexpr qint64 kMostAgeSeconds = 60;
// Far above two configurations; what is bigger is no hand-over.
constexpr qint64 kMostSize = 1 << 20;

std::string ConfigBytes(const KeyboardConfig& config)
{
    // The file name and time passed in are fixed, so the bytes vary with the configuration alone.
    return FileBytesFromConfigText(BuildConfigText(config, "handover.dat", {2000, 1, 1, 0, 0, 0}));
}

void AppendPart(std::string& out, std::string_view name, std::string_view bytes)
{
    out += std::string(name) + ' ' + std::to_string(bytes.size()) + '\n';
    out += bytes;
    out += '\n';
}

// Takes "name <n>\n<n bytes>\n" off the front of `in`.
std::optional<std::string_view> TakePart(std::string_view& in, std::string_view name)
{
    // For in = "file 8\nUSER.dat\nrest" and name "file": the head matches, the count "8" gives
    // length 8, the byte after those 8 is a newline, so "USER.dat" is returned and in is left as
    // "rest".
    const std::string head = std::string(name) + ' ';
    if (!in.starts_with(head))
        return std::nullopt;
    in.remove_prefix(head.size());
    const std::size_t end = in.find('\n');
    // At most nine digits keeps length below a billion, so neither length * 10 nor length + 1 can
    // overflow size_t. An empty count is refused.
    if (end == std::string_view::npos || end == 0 || end > 9)
        return std::nullopt;
    std::size_t length = 0;
    for (const char c : in.substr(0, end)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    in.remove_prefix(end + 1);
    if (in.size() < length + 1 || in[length] != '\n')
        return std::nullopt;
    const std::string_view part = in.substr(0, length);
    in.remove_prefix(length + 1);
    return part;
}

KeyboardConfig ConfigFrom(std::string_view bytes)
{
    KeyboardConfig config;
    // Starts from the defaults; the value ParseConfigText returns is not used.
    InitDefaults(config);
    static_cast<void>(ParseConfigText(config, ConfigTextFromFileBytes(bytes)));
    return config;
}

}  // namespace

QString HandoverPath(const QString& dataFolder) { return dataFolder + QStringLiteral("/Handover.dat"); }

bool WriteHandover(const QString& path, const Handover& handover)
{
    std::string out(kFirstLine);
    AppendPart(out, "file", handover.fileName.toStdString());
    AppendPart(out, "current", ConfigBytes(handover.current));
    AppendPart(out, "saved", ConfigBytes(handover.saved));
    AppendPart(out, "legends", legend::LegendFileText(handover.currentLegends));
    AppendPart(out, "saved legends", legend::LegendFileText(handover.savedLegends));
    return !StoreFile(std::filesystem::path(path.toStdU16String()), out);
}

std::optional<Handover> TakeHandover(const QString& path, const QDateTime& now)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // Both the age and the size must pass. A stale or oversized file is still deleted below but
    // never parsed.
    const bool fresh = info.lastModified().secsTo(now) <= kMostAgeSeconds && info.size() <= kMostSize;
    QByteArray bytes;
    if (fresh) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(kMostSize);
    }
    // Taken once, whatever it held.
    QFile::remove(path);
    if (!fresh)
        return std::nullopt;

    std::string_view in(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!in.starts_with(kFirstLine))
        return std::nullopt;
    in.remove_prefix(kFirstLine.size());
    const std::optional<std::string_view> file = TakePart(in, "file");
    // Each part is taken only if the one before it was, so a missing part ends the chain and gives
    // no hand-over.
    const std::optional<std::string_view> current = file ? TakePart(in, "current") : std::nullopt;
    const std::optional<std::string_view> saved = current ? TakePart(in, "saved") : std::nullopt;
    if (!saved)
        return std::nullopt;
    Handover handover{ConfigFrom(*current),
                      ConfigFrom(*saved),
                      QString::fromUtf8(file->data(), static_cast<qsizetype>(file->size())),
                      {},
                      {}};
    // The legend texts come after the configuration, whole or not at all.
    const std::optional<std::string_view> legends = TakePart(in, "legends");
    const std::optional<std::string_view> savedLegends = legends ? TakePart(in, "saved legends") : std::nullopt;
    // Both legend parts must be present and parse without error. Otherwise both legend fields stay
    // empty, while the configurations are still returned.
    if (savedLegends) {
        legend::LegendFileResult currentTexts = legend::ParseLegendFile(*legends);
        legend::LegendFileResult savedTexts = legend::ParseLegendFile(*savedLegends);
        if (currentTexts.error.empty() && savedTexts.error.empty()) {
            handover.currentLegends = std::move(currentTexts.texts);
            handover.savedLegends = std::move(savedTexts.texts);
        }
    }
    return handover;
}

}  // namespace velno
