/*
 * Draws a printable legend sheet for a keypad configuration and writes it as a PDF, SVG or PNG
 * file. RunLegend checks the output name and its format, the sheet options, the configuration and
 * the typed texts first, so a usage mistake is reported before Qt is started. It then creates an
 * off-screen Qt application, which must exist before SheetTextsFor so texts match the fonts. Next
 * it builds the sheet, refuses a multi-page sheet outside PDF, and hands the rendered bytes to
 * WriteOutput.
 */
#include "cli/legend_command.h"

#include "cli/config_file.h"
#include "cli/describe.h"
#include "cli/output.h"
#include "cli/system_language.h"
#include "legend/legend_export.h"
#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"

#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace velno::cli {
namespace {

// Qt's own notes (a missing runtime folder, say) are not velnoctl's to
// show; only what makes it stop is.
void KeepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug, info and warning messages are dropped. Only critical and fatal ones reach standard
    // error.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "velnoctl: %s\n", qPrintable(message));
}

// Fonts need an application; velnoctl draws off screen, with or without a
// display, whatever QT_QPA_PLATFORM says.
void EnsureGuiApplication()
{
    // An application that already exists is reused, so the handler and the platform are set only
    // by the first call.
    if (QCoreApplication::instance() != nullptr)
        return;
    qInstallMessageHandler(KeepQtNotesQuiet);
    // All of these are static because QGuiApplication keeps referring to argc and argv for as long
    // as it lives. The application itself is never deleted and lasts until the process ends.
    static int argc = 3;
    static char name[] = "velnoctl";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    (void)application;
}

// Only ASCII A–Z are lowered, so "ALL" matches "all" and other bytes pass through unchanged.
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

Result<legend::SheetOptions> SheetOptionsOf(const CommandLine& line)
{
    legend::SheetOptions options;
    // With no --layer, "all" applies and options.layer is left as it is; "1" through "3" become
    // indexes 0 through 2.
    const std::string layer = Lowered(line.layer.value_or("all"));
    if (layer == "1" || layer == "2" || layer == "3")
        options.layer = layer[0] - '1';
    else if (layer != "all")
        return UsageFailure("legend", "--layer takes 1, 2, 3 or all, not '" + *line.layer + "'");

    if (line.size) {
        double size = 0.0;
        const std::string& text = *line.size;
        // The whole text must be consumed, so "12mm" is refused; "inf" and "nan" parse but fail
        // isfinite. Both bounds are inclusive, and the message shows them truncated to whole
        // millimetres.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(size)
            || size < legend::kMinLegendSize || size > legend::kMaxLegendSize) {
            return UsageFailure("legend",
                                "--size takes millimetres from " + std::to_string(int(legend::kMinLegendSize)) + " to "
                                    + std::to_string(int(legend::kMaxLegendSize)) + ", not '" + text + "'");
        }
        options.legendSize = size;
    }

    // Page names are matched without case, so "Letter" and "A4" work; the default is a4.
    const std::string page = Lowered(line.page.value_or("a4"));
    if (page == "a4")
        options.paper = legend::PaperSize::A4;
    else if (page == "letter")
        options.paper = legend::PaperSize::Letter;
    else
        return UsageFailure("legend", "--page takes a4 or letter, not '" + *line.page + "'");
    return options;
}

// The typed texts: from --labels, else from the legend file beside the
// configuration when there is one.
Result<legend::LegendTexts> TextsOf(const CommandLine& line)
{
    std::string file;
    // When the configuration comes from standard input ("-"), there is no file to sit beside, so
    // the texts stay empty.
    if (line.labels)
        file = *line.labels;
    else if (line.operands[0] != "-")
        file = legend::LegendFileFor(std::filesystem::path(line.operands[0])).string();
    else
        return legend::LegendTexts{};
    // Only a --labels file given on the command line must exist here.
    if (line.labels && !std::filesystem::exists(std::filesystem::path(file)))
        return Failure{kExitFailed, file + ": no such file"};
    const legend::LegendFileResult read = legend::ReadLegendFile(std::filesystem::path(file));
    if (!read.error.empty())
        return Failure{kExitFailed, file + ": " + read.error};
    return read.texts;
}

}  // namespace

Outcome RunLegend(const CommandLine& line, const Streams& streams)
{
    // Standard output is refused as the destination.
    if (!line.output || *line.output == "-")
        return UsageFailure("legend", "missing -o OUT.pdf, OUT.svg or OUT.png");
    const std::optional<legend::SheetFormat> format = legend::FormatOfFile(QString::fromStdString(*line.output));
    if (!format)
        return UsageFailure("legend", "the output's name must end in .pdf, .svg or .png: '" + *line.output + "'");
    const Result<legend::SheetOptions> options = SheetOptionsOf(line);
    if (!options.HasValue())
        return options.Error();
    // The configuration is the first operand; "-" reads it from streams.in.
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    const Result<legend::LegendTexts> texts = TextsOf(line);
    if (!texts.HasValue())
        return texts.Error();

    const Language language = SystemLanguage(streams.environment);
    const KeyNameTable names = KeyNames(language);
    const legend::LegendWords words = legend::WordsFor(language);
    // The texts too are written as the sheet's fonts can draw them.
    EnsureGuiApplication();
    const legend::SheetTexts sheetTexts = legend::SheetTextsFor(config.Value(), names, words, texts.Value());
    const legend::LegendSheet sheet(sheetTexts, options.Value());
    // SVG and PNG hold a single page, so a sheet that spills over is refused before anything is
    // rendered or written.
    if (*format != legend::SheetFormat::Pdf && sheet.PageCount() > 1) {
        return UsageFailure("legend",
                            "the sheet takes " + std::to_string(sheet.PageCount())
                                + " pages and an SVG or PNG holds one: write a PDF, or choose one --layer or "
                                  "a smaller --size");
    }
    const QByteArray bytes = legend::SheetBytes(sheet, *format);
    if (const std::optional<Failure> failure = WriteOutput(
            line.output, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), streams.out))
        return *failure;
    return kExitSuccess;
}

}  // namespace velno::cli
