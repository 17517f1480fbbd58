/*
 * Prints the legend sheet and saves it as PDF or SVG. PrintSheet fits a printer to the sheet's own
 * paper with no margins and gets the user's choices from the print dialog, or from a stored answer
 * when one is set. It then draws the pages PagesToPrint picks. The save functions offer a file
 * name by OfferedLegendFile, ask for a path, and pass the sheet's bytes to StoreSheet, which
 * writes them or shows why it could not.
 */
#include "app/legend_printing.h"

#include "app/file_commands.h"
#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "legend/legend_export.h"
#include "model/file_store.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace velno {
namespace {

// While this holds an answer that tests true, PrintSheet calls it with the printer instead of
// showing QPrintDialog.
PrintDialogAnswer& DialogAnswer()
{
    static PrintDialogAnswer answer;
    return answer;
}

// Writes `bytes` into `path`, or says why it could not.
bool StoreSheet(const QString& path, const QByteArray& bytes)
{
    std::error_code error = std::make_error_code(std::errc::io_error);  // nothing was drawn
    if (!bytes.isEmpty()) {
        error = StoreFile(std::filesystem::path(path.toStdU16String()),
                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    if (!error)
        return true;
    // The box names the path with the platform's separators and gives the system's own wording of
    // the error.
    static_cast<void>(ShowMsgBox(platform::LoadString(IDS_LEGEND_TITLE),
                                 platform::LoadString(IDS_LEGEND_SAVE_FAILED)
                                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(error.message())),
                                 MSGBOX_ICON_ERROR | MSGBOX_OK));
    return false;
}

}  // namespace

void SetPrintDialogAnswer(PrintDialogAnswer answer) { DialogAnswer() = std::move(answer); }

// Returns 0-based page indices in order. Example: with count 3 and a range of 2-3, pages 1 and 2.
// Current page gives only shownPage. All pages, or an empty range, gives every page.
std::vector<int> PagesToPrint(const QPrinter& printer, int count, int shownPage)
{
    std::vector<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    for (int page = 0; page < count; ++page) {
        const bool wanted = printer.printRange() == QPrinter::CurrentPage      ? page == shownPage
            : printer.printRange() == QPrinter::PageRange && !ranges.isEmpty() ? ranges.contains(page + 1)
                                                                               : true;
        if (wanted)
            pages.push_back(page);
    }
    return pages;
}

bool PrintSheet(const legend::LegendSheet& sheet, int shownPage, const QString& docName, QWidget* parent)
{
    const int count = sheet.PageCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(docName);
    // The sheet's own paper, every millimetre of it: the sheet keeps its
    // margins, and the ruler shows any scaling the printer adds.
    printer.setPageLayout(QPageLayout(sheet.PageSize(), QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    printer.setFromTo(1, count);

    bool accepted = false;
    if (const PrintDialogAnswer& answer = DialogAnswer()) {
        accepted = answer(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, count);
        // Page range and Current page are offered only when there is more than one page to choose
        // from.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, count > 1);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, count > 1);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;

    const std::vector<int> pages = PagesToPrint(printer, count, shownPage);
    QPainter painter;
    // With no pages chosen nothing is drawn; a printer that cannot begin counts as a failure.
    bool printed = !pages.empty() && painter.begin(&printer);
    for (std::size_t i = 0; printed && i < pages.size(); ++i) {
        // Each page after the first starts on a new sheet of paper; a failed newPage ends the
        // loop.
        if (i != 0)
            printed = printer.newPage();
        if (printed)
            sheet.DrawPage(painter, pages[i]);
    }
    // end() runs even after a failure, so the job is closed, and its own result counts too.
    if (painter.isActive())
        printed = painter.end() && printed;
    // An empty page choice returns false without a box; only a real failure is reported.
    if (!printed && !pages.empty()) {
        static_cast<void>(ShowMsgBox(IDS_LEGEND_TITLE, IDS_LEGEND_PRINT_FAILED, MSGBOX_ICON_ERROR | MSGBOX_OK));
    }
    return printed;
}

QString OfferedLegendFile(const QString& configFile, const QString& suffix, std::optional<int> page)
{
    const QFileInfo file(configFile);
    // With no configuration file, the data folder and kConfigFileInitialName take the place of its
    // folder and name. Example: "keys.cfg" with page 1 gives the page-file name filled with "keys"
    // and "2", plus ".pdf" or ".svg".
    const QString folder = configFile.isEmpty() ? platform::DataFolder() : file.absolutePath();
    const QString base = configFile.isEmpty() ? QString::fromLatin1(kConfigFileInitialName) : file.completeBaseName();
    const QString name = page ? platform::LoadString(IDS_LEGEND_PAGE_FILE_NAME).arg(base, QString::number(*page + 1))
                              : platform::LoadString(IDS_LEGEND_FILE_NAME).arg(base);
    return QDir(folder).filePath(name + QLatin1Char('.') + suffix);
}

bool SaveSheetAsPdf(const legend::LegendSheet& sheet, const QString& configFile, QWidget* parent)
{
    const QString path = AskForFileToSave(parent, platform::LoadString(IDS_LEGEND_PDF_FILTER), QStringLiteral("pdf"),
                                          OfferedLegendFile(configFile, QStringLiteral("pdf"), std::nullopt));
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty())
        return false;
    return StoreSheet(path, legend::SheetBytes(sheet, legend::SheetFormat::Pdf));
}

bool SaveSheetAsSvg(const legend::LegendSheet& sheet, int page, const QString& configFile, QWidget* parent)
{
    const int count = sheet.PageCount();
    const QString path = AskForFileToSave(
        parent, platform::LoadString(IDS_LEGEND_SVG_FILTER), QStringLiteral("svg"),
        OfferedLegendFile(configFile, QStringLiteral("svg"), count > 1 ? std::optional<int>(page) : std::nullopt));
    if (path.isEmpty())
        return false;
    if (!StoreSheet(path, legend::SheetBytes(sheet, legend::SheetFormat::Svg, page)))
        return false;
    // With several pages, the box tells which page went into the file, out of how many, and where
    // the file is.
    if (count > 1) {
        static_cast<void>(
            ShowMsgBox(platform::LoadString(IDS_LEGEND_TITLE),
                       platform::LoadString(IDS_LEGEND_SVG_ONE_PAGE)
                           .arg(QString::number(page + 1), QString::number(count), QDir::toNativeSeparators(path)),
                       MSGBOX_ICON_NOTICE | MSGBOX_OK));
    }
    return true;
}

}  // namespace velno
