/*
 * Builds the legend dialog and keeps its preview in step with its choices and texts. Each change
 * of layer, size, paper or a typed text ends in Rebuild. Rebuild makes a new LegendSheet from the
 * texts and Options(), clamps the shown page into it, and hands it to the preview before the old
 * sheet is released. ShowPage and ShowPageNumber then only move within that sheet. The commands
 * print or save m_pSheet, which the constructor's last Rebuild creates before any button can be
 * clicked.
 */
#include "app/legend_dlg.h"

#include "app/code_sequence_list.h"
#include "app/cut_text.h"
#include "app/legend_delegates.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"

#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <utility>

namespace velno {
namespace {

// Layers run from 0 to LayerCount - 1, so -1 cannot be mistaken for a layer.
constexpr int kAllLayers = -1;  // the layer choice's data for every layer

// A label's text as a screen reader's name: without its mnemonic and colon.
QString PlainLabel(QString text)
{
    // A bracketed mnemonic such as "(&L)" is removed whole, then any other '&', then trailing
    // colons, plain or full-width. Example: "Layer(&L)：" becomes "Layer：", then "Layer".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonic);
    text.remove(QLatin1Char('&'));
    while (text.endsWith(u':') || text.endsWith(u'：'))
        text.chop(1);
    return text.trimmed();
}

}  // namespace

CLegendDlg::CLegendDlg(const KeyboardConfig& config, const KeyNameTable& keyNames, legend::LegendTexts& texts,
                       const QString& configFile, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_keyNames(keyNames)
    , m_texts(texts)
    , m_strConfigFile(configFile)
    , m_textModel(config, keyNames, texts, legend::WordsFor(platform::LanguageInForce()))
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
    // The font is set first because PlaceControls measures dialog units from font().
    setFont(platform::DialogFont());
    setWindowTitle(platform::LoadString(IDS_LEGEND_TITLE));

    m_stcLayer.setText(platform::LoadString(IDS_LEGEND_LAYER_LABEL));
    // Each item's data is its layer index, which Options() reads back; All layers comes last, with
    // kAllLayers.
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
    // Plain text, so that a translated string with a '<' in it is never taken for rich text.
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

    // SetUpTable runs before PlaceControls, which sizes the table's columns; those columns exist
    // only once the model is set.
    SetUpTable();
    PlaceControls();
    SetUpKeyboardAccess();

    // The layer choice changes both the table's rows and the sheet; size and paper change only the
    // sheet.
    connect(&m_cmbLayer, &QComboBox::currentIndexChanged, this, [this] {
        ShowChosenLayer();
        Rebuild();
    });
    connect(&m_spnSize, &QDoubleSpinBox::valueChanged, this, [this] { Rebuild(); });
    connect(&m_cmbPaper, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    // ShowPage ignores pages outside the sheet, so these buttons need no bounds checks of their
    // own.
    connect(&m_btnPrevious, &QPushButton::clicked, this, [this] { ShowPage(m_nPage - 1); });
    connect(&m_btnNext, &QPushButton::clicked, this, [this] { ShowPage(m_nPage + 1); });
    connect(&m_btnPrint, &QPushButton::clicked, this, &CLegendDlg::OnPrint);
    connect(&m_btnSavePdf, &QPushButton::clicked, this, &CLegendDlg::OnSavePdf);
    connect(&m_btnSaveSvg, &QPushButton::clicked, this, &CLegendDlg::OnSaveSvg);
    connect(&m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Every edit the model reports rebuilds the sheet from the texts as they now are.
    connect(&m_textModel, &CLegendTableModel::TextsChanged, this, [this] { Rebuild(); });

    // This first Rebuild creates m_pSheet, which Sheet(), ShowPage, ShowPageNumber and the
    // commands dereference without a check.
    ShowChosenLayer();
    Rebuild();
}

CLegendDlg::~CLegendDlg()
{
    // The preview may not outlive the sheet it points at.
    m_preview.SetPage(nullptr, 0);
}

void CLegendDlg::PlaceControls()
{
    // Dialog units follow the dialog's font, so the whole layout scales with it; every Rect below
    // is in those units.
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

    // Only the fixed columns get widths here; kCustomColumn stretches over the rest, as SetUpTable
    // sets it.
    m_tblTexts.setColumnWidth(kLayerColumn, dlu.X(36));
    m_tblTexts.setColumnWidth(kKeyColumn, dlu.X(22));
    m_tblTexts.setColumnWidth(kDefaultColumn, dlu.X(92));
    m_tblTexts.setColumnWidth(kBlankColumn, dlu.X(30));
}

void CLegendDlg::SetUpTable()
{
    QTableView& table = m_tblTexts;
    table.setModel(&m_textModel);
    // Cells and headings too narrow for their text end in "...".
    CutWithFullStops(table);
    table.setItemDelegateForColumn(kCustomColumn, new CLegendTextDelegate(&table));
    table.setItemDelegateForColumn(kBlankColumn, new CBlankBoxDelegate(&table));
    table.setSelectionBehavior(QAbstractItemView::SelectItems);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing into a selected cell starts editing it at once.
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
    // Each control gets its label's text, cleaned by PlainLabel, as both its name and its
    // description.
    for (const auto& [control, label] : named) {
        control->setAccessibleName(PlainLabel(label->text()));
        control->setAccessibleDescription(PlainLabel(label->text()));
    }
    // The preview takes no focus and is left out of the tab chain below.
    m_preview.setFocusPolicy(Qt::NoFocus);
    // Top to bottom on the right, where the choices are, then the pages
    // and the commands.
    QWidget* const chain[] = {&m_cmbLayer, &m_spnSize,  &m_cmbPaper,   &m_tblTexts,   &m_btnPrevious,
                              &m_btnNext,  &m_btnPrint, &m_btnSavePdf, &m_btnSaveSvg, &m_btnClose};
    // Each pair links one control to the next, starting from the layer choice, which takes the
    // first focus.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    m_cmbLayer.setFocus();
}

legend::SheetOptions CLegendDlg::Options() const
{
    legend::SheetOptions options;
    // The data is a layer index or kAllLayers, as the constructor stored it; for All layers,
    // options.layer stays empty.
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
        // Signals are held while the three controls are set, so that the single Rebuild below runs
        // instead of one per control.
        const QSignalBlocker layerBlocker(m_cmbLayer);
        const QSignalBlocker sizeBlocker(m_spnSize);
        const QSignalBlocker paperBlocker(m_cmbPaper);
        // A missing or out-of-range layer shows All layers, so findData always finds an item.
        // Example: a layer of LayerCount gives kAllLayers.
        const int layer =
            options.layer && *options.layer >= 0 && *options.layer < LayerCount ? *options.layer : kAllLayers;
        m_cmbLayer.setCurrentIndex(m_cmbLayer.findData(layer));
        m_spnSize.setValue(options.legendSize);
        m_cmbPaper.setCurrentIndex(m_cmbPaper.findData(static_cast<int>(options.paper)));
    }
    // Because signals were held, the table's rows and the sheet are brought up to date here.
    ShowChosenLayer();
    Rebuild();
}

void CLegendDlg::ShowChosenLayer()
{
    // Read back from the combo box, so it follows the choice just made.
    const std::optional<int> layer = Options().layer;
    m_textModel.ShowLayer(layer);
    // The Layer column tells which layer a row belongs to; it is needed only when every layer is
    // listed.
    m_tblTexts.setColumnHidden(kLayerColumn, layer.has_value());
}

void CLegendDlg::Rebuild()
{
    const legend::LegendWords words = legend::WordsFor(platform::LanguageInForce());
    // The words are taken afresh for the language in force, and the texts include any edit just
    // made.
    auto sheet =
        std::make_unique<legend::LegendSheet>(legend::SheetTextsFor(m_config, m_keyNames, words, m_texts), Options());
    // The page is clamped into the new sheet. Example: 0-based page 2 of a sheet that now has 2
    // pages becomes 1; a sheet with no pages gives 0.
    m_nPage = std::clamp(m_nPage, 0, std::max(0, sheet->PageCount() - 1));
    // The preview gets the new sheet before m_pSheet releases the old one, so the preview never
    // points at a freed sheet.
    m_preview.SetPage(sheet.get(), m_nPage);
    m_pSheet = std::move(sheet);
    ShowPageNumber();
}

void CLegendDlg::ShowPage(int page)
{
    // For a page out of range, or the page already shown, nothing changes and nothing is redrawn.
    if (page < 0 || page >= m_pSheet->PageCount() || page == m_nPage)
        return;
    m_nPage = page;
    m_preview.SetPage(m_pSheet.get(), m_nPage);
    ShowPageNumber();
}

void CLegendDlg::ShowPageNumber()
{
    const int count = m_pSheet->PageCount();
    // Shown 1-based: m_nPage 0 of a 3-page sheet reads as page 1 of 3.
    const QString page = QString::number(m_nPage + 1);
    const QString pages = QString::number(count);
    m_stcPage.setText(platform::LoadString(IDS_LEGEND_PAGE).arg(page, pages));
    m_preview.setAccessibleName(platform::LoadString(IDS_LEGEND_PREVIEW_NAME).arg(page, pages));
    // A button about to go grey hands the focus on rather than drop it.
    if (m_btnPrevious.hasFocus() && m_nPage == 0)
        m_btnNext.setFocus();
    if (m_btnNext.hasFocus() && m_nPage + 1 >= count)
        m_btnPrevious.setFocus();
    // Previous greys out on the first page and Next on the last; with one page, both do.
    m_btnPrevious.setEnabled(m_nPage > 0);
    m_btnNext.setEnabled(m_nPage + 1 < count);
}

// A file or print that failed has been told of in a box; the dialog stays
// as it was either way.
void CLegendDlg::OnSavePdf() { static_cast<void>(SaveSheetAsPdf(*m_pSheet, m_strConfigFile, this)); }

void CLegendDlg::OnSaveSvg()
{
    // An SVG picture is one page: the one shown.
    static_cast<void>(SaveSheetAsSvg(*m_pSheet, m_nPage, m_strConfigFile, this));
}

// The shown page is passed along, so a Current page choice in the print dialog prints what the
// preview shows.
void CLegendDlg::OnPrint() { static_cast<void>(PrintSheet(*m_pSheet, m_nPage, windowTitle(), this)); }

void CLegendDlg::done(int result)
{
    // A text still being typed is kept, as if its cell had been left.
    m_tblTexts.setCurrentIndex(QModelIndex());
    QDialog::done(result);
}

}  // namespace velno
