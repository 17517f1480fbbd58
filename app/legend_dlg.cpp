#include "app/legend_dlg.h"

#include "app/code_sequence_list.h"
#include "app/contrast.h"
#include "app/cut_text.h"
#include "app/file_commands.h"
#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "legend/legend_export.h"
#include "model/file_store.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace velno {
namespace {

constexpr int kLayerRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kAllLayers = -1;  // the layer choice's data for every layer

PrintDialogAnswer& DialogAnswer()
{
    static PrintDialogAnswer answer;
    return answer;
}

// The longest start of `text` whose UTF-8 fits in a legend text, never
// splitting a character.
QString FitLegendTextSize(const QString& text)
{
    if (static_cast<std::size_t>(text.toUtf8().size()) <= legend::kMaxLegendTextSize)
        return text;
    qsizetype kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (static_cast<std::size_t>(text.left(at).toUtf8().size()) > legend::kMaxLegendTextSize)
            break;
        kept = at;
    }
    return text.left(kept);
}

// Typing or pasting stops where a legend text is full.
class LegendTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        input = FitLegendTextSize(input);
        pos = std::min(pos, static_cast<int>(input.size()));
        return Acceptable;
    }
};

// The custom texts' cells: cut with "..." as the others, edited within a
// legend text's size.
class LegendTextDelegate : public CCutTextDelegate {
public:
    using CCutTextDelegate::CCutTextDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = CCutTextDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new LegendTextValidator(line));
        return editor;
    }
};

// The Blank column's boxes, whose edge the style draws a shade darker than
// the window: made as readable on the cell as text, in a dark theme too.
class BlankBoxDelegate : public CCutTextDelegate {
public:
    using CCutTextDelegate::CCutTextDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        CCutTextDelegate::initStyleOption(option, index);
        QPalette& palette = option->palette;
        const QColor edge =
            ReadableOn(palette.color(QPalette::Window).darker(kEdgeDarker), palette.color(QPalette::Base));
        palette.setColor(QPalette::Window, edge.lighter(kEdgeDarker));
    }

private:
    static constexpr int kEdgeDarker = 140;  // the style's edge against the window
};

// A label's text as a screen reader's name: without its mnemonic and colon.
QString PlainLabel(QString text)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonic);
    text.remove(QLatin1Char('&'));
    while (text.endsWith(u':') || text.endsWith(u'：'))
        text.chop(1);
    return text.trimmed();
}

QTableWidgetItem* MakeItem(const QString& text, Qt::ItemFlags flags, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    item->setTextAlignment(alignment);
    return item;
}

}  // namespace

void SetPrintDialogAnswer(PrintDialogAnswer answer) { DialogAnswer() = std::move(answer); }

CLegendDlg::CLegendDlg(const KeyboardConfig& config, const KeyNameTable& keyNames, legend::LegendTexts& texts,
                       const QString& configFile, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_keyNames(keyNames)
    , m_texts(texts)
    , m_strConfigFile(configFile)
    , m_preview(this)
    , m_btnPrevious(this)
    , m_stcPage(this)
    , m_btnNext(this)
    , m_stcLayer(this)
    , m_cmbLayer(this)
    , m_stcSize(this)
    , m_spnSize(this)
    , m_stcPaper(this)
    , m_cmbPaper(this)
    , m_stcRuler(this)
    , m_stcTexts(this)
    , m_tblTexts(this)
    , m_stcTextsHint(this)
    , m_btnPrint(this)
    , m_btnSavePdf(this)
    , m_btnSaveSvg(this)
    , m_btnClose(this)
{
    setFont(platform::DialogFont());
    setWindowTitle(platform::LoadString(IDS_LEGEND_TITLE));

    m_stcLayer.setText(platform::LoadString(IDS_LEGEND_LAYER_LABEL));
    for (int layer = 0; layer < LayerCount; ++layer)
        m_cmbLayer.addItem(platform::LoadString(IDS_LAYER_FIRST + layer), layer);
    m_cmbLayer.addItem(platform::LoadString(IDS_LEGEND_ALL_LAYERS), kAllLayers);

    m_stcSize.setText(platform::LoadString(IDS_LEGEND_SIZE_LABEL));
    m_spnSize.setRange(legend::kMinLegendSize, legend::kMaxLegendSize);
    m_spnSize.setDecimals(1);
    m_spnSize.setSingleStep(0.5);
    m_spnSize.setSuffix(QLatin1Char(' ') + platform::LoadString(IDS_LEGEND_SIZE_UNIT));
    m_spnSize.setValue(legend::kDefaultLegendSize);

    m_stcPaper.setText(platform::LoadString(IDS_LEGEND_PAPER_LABEL));
    m_cmbPaper.addItem(platform::LoadString(IDS_LEGEND_PAPER_A4), static_cast<int>(legend::PaperSize::A4));
    m_cmbPaper.addItem(platform::LoadString(IDS_LEGEND_PAPER_LETTER), static_cast<int>(legend::PaperSize::Letter));
    // Letter where it is the paper in the shops.
    if (QLocale().measurementSystem() == QLocale::ImperialUSSystem)
        m_cmbPaper.setCurrentIndex(1);

    m_stcRuler.setText(platform::LoadString(IDS_LEGEND_RULER_HINT).arg(legend::kRulerLength));
    m_stcTexts.setText(platform::LoadString(IDS_LEGEND_TEXTS_LABEL));
    m_stcTextsHint.setText(platform::LoadString(IDS_LEGEND_TEXTS_HINT));
    for (QLabel* label : {&m_stcRuler, &m_stcTexts, &m_stcTextsHint, &m_stcPage})
        label->setTextFormat(Qt::PlainText);
    m_stcRuler.setWordWrap(true);
    m_stcTextsHint.setWordWrap(true);
    m_stcPage.setAlignment(Qt::AlignCenter);

    m_btnPrevious.setText(platform::LoadString(IDS_LEGEND_PREVIOUS));
    m_btnNext.setText(platform::LoadString(IDS_LEGEND_NEXT));
    m_btnPrint.setText(platform::LoadString(IDS_LEGEND_PRINT));
    m_btnSavePdf.setText(platform::LoadString(IDS_LEGEND_SAVE_PDF));
    m_btnSaveSvg.setText(platform::LoadString(IDS_LEGEND_SAVE_SVG));
    m_btnClose.setText(platform::LoadString(IDS_LEGEND_CLOSE));
    // Enter finishes a text in the table; it never prints or closes.
    for (QPushButton* button : {&m_btnPrevious, &m_btnNext, &m_btnPrint, &m_btnSavePdf, &m_btnSaveSvg, &m_btnClose})
        button->setAutoDefault(false);

    SetUpTable();
    PlaceControls();
    SetUpKeyboardAccess();

    connect(&m_cmbLayer, &QComboBox::currentIndexChanged, this, [this] {
        FillTable();
        Rebuild();
    });
    connect(&m_spnSize, &QDoubleSpinBox::valueChanged, this, [this] { Rebuild(); });
    connect(&m_cmbPaper, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    connect(&m_btnPrevious, &QPushButton::clicked, this, [this] { ShowPage(m_nPage - 1); });
    connect(&m_btnNext, &QPushButton::clicked, this, [this] { ShowPage(m_nPage + 1); });
    connect(&m_btnPrint, &QPushButton::clicked, this, &CLegendDlg::OnPrint);
    connect(&m_btnSavePdf, &QPushButton::clicked, this, &CLegendDlg::OnSavePdf);
    connect(&m_btnSaveSvg, &QPushButton::clicked, this, &CLegendDlg::OnSaveSvg);
    connect(&m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_tblTexts, &QTableWidget::itemChanged, this, &CLegendDlg::OnTextChanged);

    FillTable();
    Rebuild();
}

CLegendDlg::~CLegendDlg()
{
    // The preview may not outlive the sheet it points at.
    m_preview.SetPage(nullptr, 0);
}

void CLegendDlg::PlaceControls()
{
    const platform::DialogUnits dlu(font());
    setFixedSize(dlu.Size(500, 295));

    m_preview.setGeometry(dlu.Rect(7, 7, 186, 262));
    m_btnPrevious.setGeometry(dlu.Rect(7, 274, 50, 14));
    m_stcPage.setGeometry(dlu.Rect(60, 276, 80, 10));
    m_btnNext.setGeometry(dlu.Rect(143, 274, 50, 14));

    m_stcLayer.setGeometry(dlu.Rect(201, 9, 56, 10));
    m_cmbLayer.setGeometry(dlu.Rect(259, 7, 92, 14));
    m_stcSize.setGeometry(dlu.Rect(201, 27, 56, 10));
    m_spnSize.setGeometry(dlu.Rect(259, 25, 92, 14));
    m_stcPaper.setGeometry(dlu.Rect(201, 45, 56, 10));
    m_cmbPaper.setGeometry(dlu.Rect(259, 43, 92, 14));
    m_stcRuler.setGeometry(dlu.Rect(359, 7, 134, 50));

    m_stcTexts.setGeometry(dlu.Rect(201, 63, 292, 10));
    m_tblTexts.setGeometry(dlu.Rect(201, 74, 292, 168));
    m_stcTextsHint.setGeometry(dlu.Rect(201, 245, 292, 22));

    m_btnPrint.setGeometry(dlu.Rect(201, 274, 60, 14));
    m_btnSavePdf.setGeometry(dlu.Rect(265, 274, 74, 14));
    m_btnSaveSvg.setGeometry(dlu.Rect(343, 274, 74, 14));
    m_btnClose.setGeometry(dlu.Rect(443, 274, 50, 14));

    m_tblTexts.setColumnWidth(kLayerColumn, dlu.X(36));
    m_tblTexts.setColumnWidth(kKeyColumn, dlu.X(22));
    m_tblTexts.setColumnWidth(kDefaultColumn, dlu.X(92));
    m_tblTexts.setColumnWidth(kBlankColumn, dlu.X(30));
}

void CLegendDlg::SetUpTable()
{
    QTableWidget& table = m_tblTexts;
    // Cells and headings too narrow for their text end in "...".
    CutWithFullStops(table);
    table.setItemDelegateForColumn(kCustomColumn, new LegendTextDelegate(&table));
    table.setItemDelegateForColumn(kBlankColumn, new BlankBoxDelegate(&table));
    table.setColumnCount(kColumnCount);
    table.setSelectionBehavior(QAbstractItemView::SelectItems);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    table.setWordWrap(false);
    // Tab leaves the table for the next control, as everywhere else.
    table.setTabKeyNavigation(false);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowsToFont(table);
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(kCustomColumn, QHeaderView::Stretch);
    const int headings[kColumnCount] = {IDS_LEGEND_COLUMN_LAYER, IDS_LEGEND_COLUMN_KEY, IDS_LEGEND_COLUMN_DEFAULT,
                                        IDS_LEGEND_COLUMN_CUSTOM, IDS_LEGEND_COLUMN_BLANK};
    for (int column = 0; column < kColumnCount; ++column) {
        auto* heading = new QTableWidgetItem(platform::LoadString(headings[column]));
        heading->setTextAlignment(column == kKeyColumn || column == kBlankColumn ? Qt::AlignCenter
                                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
        table.setHorizontalHeaderItem(column, heading);
    }
}

void CLegendDlg::SetUpKeyboardAccess()
{
    m_stcLayer.setBuddy(&m_cmbLayer);
    m_stcSize.setBuddy(&m_spnSize);
    m_stcPaper.setBuddy(&m_cmbPaper);
    m_stcTexts.setBuddy(&m_tblTexts);
    // On Linux Qt names a combo box by the item it shows; what the box is
    // for goes out as its description there, and as its name elsewhere.
    const std::pair<QWidget*, const QLabel*> named[] = {
        {&m_cmbLayer, &m_stcLayer}, {&m_spnSize, &m_stcSize}, {&m_cmbPaper, &m_stcPaper}, {&m_tblTexts, &m_stcTexts}};
    for (const auto& [control, label] : named) {
        control->setAccessibleName(PlainLabel(label->text()));
        control->setAccessibleDescription(PlainLabel(label->text()));
    }
    m_preview.setFocusPolicy(Qt::NoFocus);
    // Top to bottom on the right, where the choices are, then the pages
    // and the commands.
    QWidget* const chain[] = {&m_cmbLayer, &m_spnSize,  &m_cmbPaper,   &m_tblTexts,   &m_btnPrevious,
                              &m_btnNext,  &m_btnPrint, &m_btnSavePdf, &m_btnSaveSvg, &m_btnClose};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    m_cmbLayer.setFocus();
}

legend::SheetOptions CLegendDlg::Options() const
{
    legend::SheetOptions options;
    const int layer = m_cmbLayer.currentData().toInt();
    if (layer != kAllLayers)
        options.layer = layer;
    options.legendSize = m_spnSize.value();
    options.paper = static_cast<legend::PaperSize>(m_cmbPaper.currentData().toInt());
    return options;
}

void CLegendDlg::SetOptions(const legend::SheetOptions& options)
{
    {
        const QSignalBlocker layerBlocker(m_cmbLayer);
        const QSignalBlocker sizeBlocker(m_spnSize);
        const QSignalBlocker paperBlocker(m_cmbPaper);
        const int layer =
            options.layer && *options.layer >= 0 && *options.layer < LayerCount ? *options.layer : kAllLayers;
        m_cmbLayer.setCurrentIndex(m_cmbLayer.findData(layer));
        m_spnSize.setValue(options.legendSize);
        m_cmbPaper.setCurrentIndex(m_cmbPaper.findData(static_cast<int>(options.paper)));
    }
    FillTable();
    Rebuild();
}

void CLegendDlg::FillTable()
{
    const int chosen = m_cmbLayer.currentData().toInt();
    const legend::LegendWords words = legend::WordsFor(platform::LanguageInForce());
    QTableWidget& table = m_tblTexts;
    m_bFilling = true;
    table.setRowCount(0);
    table.setColumnHidden(kLayerColumn, chosen != kAllLayers);
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (chosen != kAllLayers && chosen != layer)
            continue;
        for (int key = 0; key < KeyCount; ++key) {
            const int row = table.rowCount();
            table.insertRow(row);
            const std::optional<std::string>& custom = m_texts.Custom(layer, key);
            const bool blank = custom && custom->empty();
            const QString defaultText =
                QString::fromStdString(legend::DefaultLegendText(m_config, m_keyNames, words, layer, key));

            table.setItem(
                row, kLayerColumn,
                MakeItem(platform::LoadString(IDS_LAYER_FIRST + layer), shown, Qt::AlignLeft | Qt::AlignVCenter));
            QTableWidgetItem* number = MakeItem(QString::number(key + 1), shown, Qt::AlignCenter);
            number->setData(kLayerRole, layer);
            number->setData(kKeyRole, key);
            table.setItem(row, kKeyColumn, number);
            QTableWidgetItem* byDefault = MakeItem(defaultText, shown, Qt::AlignLeft | Qt::AlignVCenter);
            byDefault->setToolTip(defaultText);
            table.setItem(row, kDefaultColumn, byDefault);
            table.setItem(row, kCustomColumn,
                          MakeItem(custom ? QString::fromStdString(*custom) : QString(),
                                   blank ? shown : shown | Qt::ItemIsEditable, Qt::AlignLeft | Qt::AlignVCenter));
            QTableWidgetItem* blankBox = MakeItem(QString(), shown | Qt::ItemIsUserCheckable, Qt::AlignCenter);
            blankBox->setCheckState(blank ? Qt::Checked : Qt::Unchecked);
            table.setItem(row, kBlankColumn, blankBox);
        }
    }
    m_bFilling = false;
}

void CLegendDlg::OnTextChanged(QTableWidgetItem* item)
{
    if (m_bFilling || item == nullptr)
        return;
    const QTableWidgetItem* number = m_tblTexts.item(item->row(), kKeyColumn);
    QTableWidgetItem* customItem = m_tblTexts.item(item->row(), kCustomColumn);
    if (number == nullptr || customItem == nullptr)
        return;
    const int layer = number->data(kLayerRole).toInt();
    const int key = number->data(kKeyRole).toInt();
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

    m_bFilling = true;
    if (item->column() == kBlankColumn) {
        const bool blank = item->checkState() == Qt::Checked;
        // Blank is a text of its own, the empty one; unticked, the key
        // shows its default again.
        m_texts.SetCustom(layer, key, blank ? std::optional<std::string>(std::string()) : std::nullopt);
        customItem->setText(QString());
        customItem->setFlags(blank ? shown : shown | Qt::ItemIsEditable);
    } else if (item->column() == kCustomColumn) {
        const QString text = FitLegendTextSize(item->text());
        if (text != item->text())
            item->setText(text);
        m_texts.SetCustom(layer, key, text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString()));
    }
    m_bFilling = false;
    Rebuild();
}

void CLegendDlg::Rebuild()
{
    const legend::LegendWords words = legend::WordsFor(platform::LanguageInForce());
    legend::SheetTexts sheetTexts;
    for (int layer = 0; layer < LayerCount; ++layer) {
        const auto l = static_cast<std::size_t>(layer);
        sheetTexts.layerNames[l] = QString::fromStdString(words.layerNames[l]);
        for (int key = 0; key < KeyCount; ++key) {
            sheetTexts.legends[l][static_cast<std::size_t>(key)] =
                QString::fromStdString(legend::LegendText(m_config, m_keyNames, words, m_texts, layer, key));
        }
    }
    auto sheet = std::make_unique<legend::LegendSheet>(std::move(sheetTexts), Options());
    m_nPage = std::clamp(m_nPage, 0, std::max(0, sheet->PageCount() - 1));
    m_preview.SetPage(sheet.get(), m_nPage);
    m_pSheet = std::move(sheet);
    ShowPageNumber();
}

void CLegendDlg::ShowPage(int page)
{
    if (page < 0 || page >= m_pSheet->PageCount() || page == m_nPage)
        return;
    m_nPage = page;
    m_preview.SetPage(m_pSheet.get(), m_nPage);
    ShowPageNumber();
}

void CLegendDlg::ShowPageNumber()
{
    const int count = m_pSheet->PageCount();
    const QString page = QString::number(m_nPage + 1);
    const QString pages = QString::number(count);
    m_stcPage.setText(platform::LoadString(IDS_LEGEND_PAGE).arg(page, pages));
    m_preview.setAccessibleName(platform::LoadString(IDS_LEGEND_PREVIEW_NAME).arg(page, pages));
    // A button about to go grey hands the focus on rather than drop it.
    if (m_btnPrevious.hasFocus() && m_nPage == 0)
        m_btnNext.setFocus();
    if (m_btnNext.hasFocus() && m_nPage + 1 >= count)
        m_btnPrevious.setFocus();
    m_btnPrevious.setEnabled(m_nPage > 0);
    m_btnNext.setEnabled(m_nPage + 1 < count);
}

QString CLegendDlg::OfferedPath(const QString& suffix, std::optional<int> page) const
{
    const QFileInfo file(m_strConfigFile);
    const QString folder = m_strConfigFile.isEmpty() ? platform::DataFolder() : file.absolutePath();
    const QString base =
        m_strConfigFile.isEmpty() ? QString::fromLatin1(kConfigFileInitialName) : file.completeBaseName();
    const QString name = page ? platform::LoadString(IDS_LEGEND_PAGE_FILE_NAME).arg(base, QString::number(*page + 1))
                              : platform::LoadString(IDS_LEGEND_FILE_NAME).arg(base);
    return QDir(folder).filePath(name + QLatin1Char('.') + suffix);
}

bool CLegendDlg::StoreSheet(const QString& path, const QByteArray& bytes)
{
    std::error_code error = std::make_error_code(std::errc::io_error);  // nothing was drawn
    if (!bytes.isEmpty()) {
        error = StoreFile(std::filesystem::path(path.toStdU16String()),
                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    if (!error)
        return true;
    static_cast<void>(ShowMsgBox(platform::LoadString(IDS_LEGEND_TITLE),
                                 platform::LoadString(IDS_LEGEND_SAVE_FAILED)
                                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(error.message())),
                                 MSGBOX_ICON_ERROR | MSGBOX_OK));
    return false;
}

void CLegendDlg::OnSavePdf()
{
    const QString path = AskForFileToSave(this, platform::LoadString(IDS_LEGEND_PDF_FILTER), QStringLiteral("pdf"),
                                          OfferedPath(QStringLiteral("pdf"), std::nullopt));
    if (path.isEmpty())
        return;
    static_cast<void>(StoreSheet(path, legend::SheetBytes(*m_pSheet, legend::SheetFormat::Pdf)));
}

void CLegendDlg::OnSaveSvg()
{
    // An SVG picture is one page: the one shown.
    const int count = m_pSheet->PageCount();
    const QString path =
        AskForFileToSave(this, platform::LoadString(IDS_LEGEND_SVG_FILTER), QStringLiteral("svg"),
                         OfferedPath(QStringLiteral("svg"), count > 1 ? std::optional<int>(m_nPage) : std::nullopt));
    if (path.isEmpty())
        return;
    if (!StoreSheet(path, legend::SheetBytes(*m_pSheet, legend::SheetFormat::Svg, m_nPage)) || count <= 1)
        return;
    static_cast<void>(
        ShowMsgBox(platform::LoadString(IDS_LEGEND_TITLE),
                   platform::LoadString(IDS_LEGEND_SVG_ONE_PAGE)
                       .arg(QString::number(m_nPage + 1), QString::number(count), QDir::toNativeSeparators(path)),
                   MSGBOX_ICON_NOTICE | MSGBOX_OK));
}

void CLegendDlg::OnPrint()
{
    const int count = m_pSheet->PageCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The sheet's own paper, every millimetre of it: the sheet keeps its
    // margins, and the ruler shows any scaling the printer adds.
    printer.setPageLayout(QPageLayout(m_pSheet->PageSize(), QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    printer.setFromTo(1, count);

    bool accepted = false;
    if (const PrintDialogAnswer& answer = DialogAnswer()) {
        accepted = answer(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, count);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, count > 1);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, count > 1);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;

    std::vector<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    for (int page = 0; page < count; ++page) {
        const bool wanted = printer.printRange() == QPrinter::CurrentPage      ? page == m_nPage
            : printer.printRange() == QPrinter::PageRange && !ranges.isEmpty() ? ranges.contains(page + 1)
                                                                               : true;
        if (wanted)
            pages.push_back(page);
    }
    QPainter painter;
    bool printed = !pages.empty() && painter.begin(&printer);
    for (std::size_t i = 0; printed && i < pages.size(); ++i) {
        if (i != 0)
            printed = printer.newPage();
        if (printed)
            m_pSheet->DrawPage(painter, pages[i]);
    }
    if (painter.isActive())
        printed = painter.end() && printed;
    if (!printed && !pages.empty()) {
        static_cast<void>(ShowMsgBox(IDS_LEGEND_TITLE, IDS_LEGEND_PRINT_FAILED, MSGBOX_ICON_ERROR | MSGBOX_OK));
    }
}

void CLegendDlg::done(int result)
{
    // A text still being typed is kept, as if its cell had been left.
    m_tblTexts.setCurrentIndex(QModelIndex());
    QDialog::done(result);
}

}  // namespace velno
