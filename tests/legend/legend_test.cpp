// The legend sheets: what each legend says, the legend file, where the
// legends sit, and the PDF, SVG and PNG files, the last through velnoctl.
#include "cli/velnoctl.h"
#include "legend/legend_export.h"
#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"
#include "model/config_text.h"
#include "model/keypad_geometry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace velno::legend {
namespace {

// Key codes by their English names.
constexpr KeyCode kEsc = 0;
constexpr KeyCode kSeven = 20;
constexpr KeyCode kE = 30;
constexpr KeyCode kO = 36;
constexpr KeyCode kF = 45;
constexpr KeyCode kEnter = 53;
constexpr KeyCode kC = 57;
constexpr KeyCode kLCtrl = 66;
constexpr KeyCode kSpace = 69;
constexpr KeyCode kPadSeven = 93;
constexpr KeyCode kPadEnter = 106;

// Stores codes as the sequence that key types on that layer, with layer and key counted from zero
// and not checked. The count becomes the number of codes given, and std::copy writes them with no
// bound, so the caller must stay within the length of the sequence's codes (the 24-code list in
// SampleConfig counts on that).
void Set(KeyboardConfig& config, int layer, int key, std::initializer_list<KeyCode> codes)
{
    CodeSequence& sequence = config.keys[static_cast<std::size_t>(key)].layers[static_cast<std::size_t>(layer)];
    sequence.count = static_cast<std::int32_t>(codes.size());
    std::copy(codes.begin(), codes.end(), sequence.codes.begin());
}

// A keypad with a little of everything a legend shows.
KeyboardConfig SampleConfig()
{
    // Key 0 types a word, key 1 a numeric-pad key, key 2 a modifier with a key, and key 4 switches
    // layers. Key 5 has 24 codes, enough to need wrapping. Layers 1 and 2 each get a few keys of
    // their own, so every layer has something to show.
    KeyboardConfig config;
    Set(config, 0, 0, {kC, kO, kF, kF, kE, kE});
    Set(config, 0, 1, {kPadSeven});
    Set(config, 0, 2, {kLCtrl, kC});
    config.keys[4].layerSwitch = 2;
    Set(config, 0, 5, {kEsc, kSeven, kE,     kO,     kF,   kC,     kEnter, kSpace, kEsc, kSeven, kE,     kO,
                       kF,   kC,     kEnter, kSpace, kEsc, kSeven, kE,     kO,     kF,   kC,     kEnter, kSpace});
    Set(config, 1, 11, {kEnter});
    Set(config, 1, 20, {kPadEnter});
    Set(config, 2, 18, {kSpace});
    return config;
}

// The blank text at layer 2, key 1 is deliberate. It must still win over that key's default "7",
// as the test below checks.
LegendTexts SampleTexts()
{
    LegendTexts texts;
    texts.SetCustom(0, 3, "Coffee");
    texts.SetCustom(1, 0, "咖啡");
    texts.SetCustom(2, 1, "");
    return texts;
}

// Builds exactly what a sheet draws. Key names come from the language's built-in string table,
// layer titles from its legend words, and each legend from LegendText, which puts a typed text
// ahead of the key's default.
SheetTexts SheetTextsOf(const KeyboardConfig& config, const LegendTexts& texts, Language language)
{
    const StringTable& strings = BuiltInStrings(language);
    KeyNameTable names;
    names.Load([&strings](int id) { return strings.Get(id); });
    const LegendWords words = WordsFor(language);
    SheetTexts sheet;
    for (int layer = 0; layer < LayerCount; ++layer) {
        sheet.layerNames[static_cast<std::size_t>(layer)] =
            QString::fromStdString(words.layerNames[static_cast<std::size_t>(layer)]);
        for (int key = 0; key < KeyCount; ++key) {
            sheet.legends[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)] =
                QString::fromStdString(LegendText(config, names, words, texts, layer, key));
        }
    }
    return sheet;
}

SheetTexts SampleSheetTexts() { return SheetTextsOf(SampleConfig(), SampleTexts(), Language::English); }

// Makes the folder on every call; mkpath also succeeds when it already exists. Files written here
// stay after the run so people can look at them.
QString ArtifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELNO_LEGEND_ARTIFACTS_DIR));
    return QDir(QStringLiteral(VELNO_LEGEND_ARTIFACTS_DIR)).filePath(name);
}

// ---------------------------------------------------------------------------
// What a legend says

struct DefaultCase {
    // Printed with the failure message, so a failing case can be found among the others.
    const char* name;
    Language language;
    int layer;
    int key;
    std::string expected;
};

TEST(LegendText, DefaultsAreWhatTheKeysType)
{
    // Layer and key are indices from zero. KeyCount and LayerCount are one past the last key and
    // layer, and must give an empty text rather than fail. Key 4 gets its layer switch on no
    // particular layer, so layer 2 shows it too.
    const DefaultCase cases[] = {
        {"a word", Language::English, 0, 0, "coffee"},
        {"a numeric-pad key, as it types", Language::English, 0, 1, "7"},
        {"the Chinese names' prefix too", Language::SimplifiedChinese, 0, 1, "7"},
        {"a modifier and a key", Language::English, 0, 2, "<LCtrl>c"},
        {"a layer key, on every layer", Language::English, 2, 4, "Layer 2"},
        {"a layer key in Chinese", Language::SimplifiedChinese, 0, 4, "第二层"},
        {"the numeric pad's Enter", Language::English, 1, 20, "<Enter>"},
        {"an empty key", Language::English, 0, 7, ""},
        {"no such key", Language::English, 0, KeyCount, ""},
        {"no such layer", Language::English, LayerCount, 0, ""},
    };
    const KeyboardConfig config = SampleConfig();
    for (const DefaultCase& c : cases) {
        // The name table is built again for each case because the cases differ in language.
        const StringTable& strings = BuiltInStrings(c.language);
        KeyNameTable names;
        names.Load([&strings](int id) { return strings.Get(id); });
        EXPECT_EQ(DefaultLegendText(config, names, WordsFor(c.language), c.layer, c.key), c.expected) << c.name;
    }
}

TEST(LegendText, TypedTextsWinEvenWhenBlank)
{
    // Layer 2, key 1 has a blank typed text, and the result is blank rather than the default.
    const SheetTexts sheet = SampleSheetTexts();
    EXPECT_EQ(sheet.legends[0][3], QStringLiteral("Coffee"));
    EXPECT_EQ(sheet.legends[1][0], QStringLiteral("咖啡"));
    EXPECT_EQ(sheet.legends[2][1], QString());  // its default would be "7"
    EXPECT_EQ(sheet.legends[0][1], QStringLiteral("7"));
}

// ---------------------------------------------------------------------------
// The legend file

TEST(LegendFile, RoundTripsEveryText)
{
    // Texts written to a legend file and parsed back must compare equal. An empty set also
    // survives the trip.
    const LegendTexts texts = SampleTexts();
    const LegendFileResult read = ParseLegendFile(LegendFileText(texts));
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(read.texts == texts);
    EXPECT_TRUE(ParseLegendFile(LegendFileText(LegendTexts{})).texts.Empty());
}

TEST(LegendFile, StoresBesideTheConfiguration)
{
    // The legend file's name is the configuration's whole file name with ".legend" added, so
    // "shop.dat" gives "shop.dat.legend".
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path config =
        std::filesystem::path(folder.filePath(QStringLiteral("shop.dat")).toStdString());
    EXPECT_EQ(LegendFileFor(config).filename().string(), "shop.dat.legend");
    // A file that does not exist yet reads as no texts and no error.
    EXPECT_EQ(ReadLegendFile(LegendFileFor(config)).error, "") << "no file is no texts";
    // StoreLegendFile returning false is taken here as success.
    ASSERT_FALSE(StoreLegendFile(LegendFileFor(config), SampleTexts()));
    const LegendFileResult read = ReadLegendFile(LegendFileFor(config));
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(read.texts == SampleTexts());
}

TEST(LegendFile, RefusesWhatIsNotOne)
{
    // Each of these must give a non-empty error, and the whole file is refused. The last case is
    // one byte over kMaxLegendTextSize, so a text that is too long rejects the file, while entries
    // for no key (next test) are only left out.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"version\": 1,"},
        {"a list", "[1, 2]"},
        {"no version", "{\"legends\": []}"},
        {"a version in words", "{\"version\": \"1\", \"legends\": []}"},
        {"a newer version", "{\"version\": 2, \"legends\": []}"},
        {"legends not a list", "{\"version\": 1, \"legends\": {}}"},
        {"a text too long",
         "{\"version\": 1, \"legends\": [{\"layer\": 1, \"key\": 1, \"text\": \""
             + std::string(kMaxLegendTextSize + 1, 'x') + "\"}]}"},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_NE(ParseLegendFile(bytes).error, "") << name;
}

TEST(LegendFile, LeavesOutEntriesForNoKey)
{
    // The file counts layers and keys from 1. Layer 3, key 21 is stored at index (2, 20), while
    // layer 0, layer 4, key 22, a fractional layer and a non-string text are dropped without an
    // error. An unknown top-level field such as "comment" is ignored.
    const LegendFileResult read = ParseLegendFile(R"({"version": 1, "comment": "kept for later", "legends": [
        {"layer": 0, "key": 1, "text": "no layer 0"},
        {"layer": 4, "key": 1, "text": "no layer 4"},
        {"layer": 1, "key": 22, "text": "no key 22"},
        {"layer": 1.5, "key": 1, "text": "half a layer"},
        {"layer": 1, "key": 2, "text": 7},
        {"layer": 3, "key": 21, "text": "VOID"}
    ]})");
    ASSERT_EQ(read.error, "");
    LegendTexts expected;
    expected.SetCustom(2, 20, "VOID");
    EXPECT_TRUE(read.texts == expected);
}

// ---------------------------------------------------------------------------
// Where the legends sit

struct LayoutCase {
    // The page count of the whole sheet, and how many layer blocks the first page holds.
    const char* name;
    SheetOptions options;
    int pages;
    int blocksOnFirstPage;
};

TEST(LegendSheet, FitsBlocksToThePage)
{
    // Options are {layer, legend size in mm, paper}, where no layer means all layers. At 12 mm six
    // blocks fit, so each of the three layers appears twice. At 30 mm only one block fits, so the
    // three layers take three pages.
    const LayoutCase cases[] = {
        {"one layer, 18 mm on A4: four copies", {0, 18.0, PaperSize::A4}, 1, 4},
        {"all layers, 18 mm: one page", {std::nullopt, 18.0, PaperSize::A4}, 1, 3},
        {"all layers, 12 mm: two copies of each", {std::nullopt, 12.0, PaperSize::A4}, 1, 6},
        {"all layers, 30 mm: a page each", {std::nullopt, 30.0, PaperSize::A4}, 3, 1},
        {"the largest legends on Letter", {std::nullopt, kMaxLegendSize, PaperSize::Letter}, 3, 1},
        {"one layer, 30 mm: one copy", {2, 30.0, PaperSize::Letter}, 1, 1},
    };
    for (const LayoutCase& c : cases) {
        const LegendSheet sheet(SampleSheetTexts(), c.options);
        ASSERT_EQ(sheet.PageCount(), c.pages) << c.name;
        EXPECT_EQ(static_cast<int>(sheet.Page(0).blocks.size()), c.blocksOnFirstPage) << c.name;
        // The page rectangle in millimetres with its corner at the origin, as block rectangles are
        // measured.
        const QRectF paper(QPointF(0, 0), sheet.PageSizeMm());
        for (int page = 0; page < sheet.PageCount(); ++page) {
            std::array<int, LayerCount> perLayer{};
            for (const PlacedBlock& block : sheet.Page(page).blocks) {
                // Both the block's keys and its title must lie on the paper.
                EXPECT_TRUE(paper.contains(block.keys.united(block.title))) << c.name;
                // Keys must never cover the ruler's area.
                EXPECT_FALSE(block.keys.intersects(sheet.RulerRect())) << c.name;
                ++perLayer[static_cast<std::size_t>(block.layer)];
            }
            // Each block carries one legend per key. For example, four blocks give 4 × KeyCount
            // legends.
            EXPECT_EQ(static_cast<int>(sheet.Page(page).legends.size()),
                      static_cast<int>(sheet.Page(page).blocks.size()) * KeyCount)
                << c.name;
            // All layers: each as often as the others on one page, or one
            // layer to a page; one layer: only that layer.
            const int shown = static_cast<int>(std::ranges::count_if(perLayer, [](int n) { return n > 0; }));
            // The || is taken before ?:. An optional layer that holds 0 still counts as set, so a
            // one-layer sheet, or any sheet of several pages, must show just one layer per page.
            EXPECT_EQ(shown, c.options.layer || sheet.PageCount() > 1 ? 1 : LayerCount) << c.name;
            // Each layer on the page appears as often as the most frequent one, so copies are
            // shared out evenly.
            EXPECT_TRUE(std::ranges::all_of(perLayer, [&](int n) { return n == 0 || n == std::ranges::max(perLayer); }))
                << c.name;
        }
        // No two blocks overlap.
        const std::vector<PlacedBlock>& blocks = sheet.Page(0).blocks;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            for (std::size_t j = i + 1; j < blocks.size(); ++j)
                EXPECT_FALSE(blocks[i].keys.intersects(blocks[j].keys)) << c.name;
        }
    }
}

TEST(LegendSheet, KeysSitOnAPitchOfSizePlusOne)
{
    // The pitch is the legend size plus a 1 mm gap.
    for (const double size : {kMinLegendSize, kDefaultLegendSize, 22.5}) {
        const LegendSheet sheet(SampleSheetTexts(), {0, size, PaperSize::A4});
        const double pitch = size + 1.0;
        const std::vector<PlacedLegend>& legends = sheet.Page(0).legends;
        // Offsets are taken from key 0's corner. They may be negative; only their being whole
        // multiples of the pitch is checked.
        const QPointF origin = legends[0].rect.topLeft();
        for (int key = 0; key < KeyCount; ++key) {
            const QRectF rect = legends[static_cast<std::size_t>(key)].rect;
            const KeyGeometry geometry = KeypadKey(key);
            // A double key spans two pitches less one gap. At 18 mm the pitch is 19, so a wide or
            // tall key is 2 × 19 − 1 = 37 mm.
            const QSizeF expected(geometry.face == KeyFace::Wide ? 2 * pitch - 1 : size,
                                  geometry.face == KeyFace::Tall ? 2 * pitch - 1 : size);
            EXPECT_NEAR(rect.width(), expected.width(), 1e-9) << "key " << key + 1 << " at " << size;
            EXPECT_NEAR(rect.height(), expected.height(), 1e-9) << "key " << key + 1 << " at " << size;
            // A key placed on the grid gives a whole column and row, for example (38 mm) / 19 = 2.
            const double column = (rect.left() - origin.x()) / pitch;
            const double row = (rect.top() - origin.y()) / pitch;
            EXPECT_NEAR(column, std::round(column), 1e-9) << "key " << key + 1;
            EXPECT_NEAR(row, std::round(row), 1e-9) << "key " << key + 1;
        }
    }
}

TEST(LegendSheet, LongTextWrapsThenEndsInAnEllipsis)
{
    const QRectF normal(0, 0, kDefaultLegendSize, kDefaultLegendSize);
    // Short text comes back as one line, and text of spaces only gives no lines.
    EXPECT_EQ(FitLegendText(QStringLiteral("Coffee"), normal, kDefaultLegendSize), QStringList{"Coffee"});
    EXPECT_TRUE(FitLegendText(QStringLiteral("   "), normal, kDefaultLegendSize).isEmpty());

    const QString words = QStringLiteral("Esc + 7 + e + o + f + c + Enter + Space");
    const QStringList wrapped = FitLegendText(words, normal, kDefaultLegendSize);
    ASSERT_GT(wrapped.size(), 1);
    // The wrapped lines, joined, must hold every word of the text in order, so wrapping loses
    // nothing when it fits.
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')).simplified(), words.simplified()) << "all of it fits";

    // Six repeats are more than one legend can hold, so the last line kept must end in "...".
    const QString endless = QString(words + QStringLiteral(" + ")).repeated(6);
    const QStringList cut = FitLegendText(endless, normal, kDefaultLegendSize);
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_TRUE(cut.last().endsWith(QStringLiteral("..."))) << cut.join(QLatin1Char('|')).toStdString();
    // An 18 × 37 mm tall legend is given the same text and must keep at least as many lines.
    EXPECT_LE(cut.size(), FitLegendText(endless, QRectF(0, 0, 18, 37), kDefaultLegendSize).size())
        << "a tall legend holds more lines";

    // A word longer than the legend is broken, not run over the edge.
    const QStringList broken = FitLegendText(QString(40, QLatin1Char('W')), normal, kDefaultLegendSize);
    EXPECT_GT(broken.size(), 1);
}

// ---------------------------------------------------------------------------
// The files

// The SVG's rectangles in millimetres, from its size and view box.
std::vector<QSizeF> SvgRectsMm(const QByteArray& svg)
{
    // The svg element must come before any rect, because its width in mm divided by the view box
    // width (its third space-separated number) gives mm per unit. For example, "210mm" over a view
    // box width of 2100 gives 0.1 mm per unit. A rect read earlier would scale by 0.
    QXmlStreamReader reader(svg);
    double mmPerUnit = 0.0;
    std::vector<QSizeF> rects;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QStringLiteral("svg")) {
            const QString width = attributes.value(QStringLiteral("width")).toString();
            const QStringList viewBox = attributes.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
            EXPECT_TRUE(width.endsWith(QStringLiteral("mm"))) << width.toStdString();
            mmPerUnit = width.chopped(2).toDouble() / viewBox.value(2).toDouble();
        } else if (reader.name() == QStringLiteral("rect")) {
            // Every rect in the document is counted, so this relies on the sheet drawing its
            // legends, and nothing else, as rects.
            rects.emplace_back(attributes.value(QStringLiteral("width")).toDouble() * mmPerUnit,
                               attributes.value(QStringLiteral("height")).toDouble() * mmPerUnit);
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return rects;
}

TEST(LegendExport, SvgKeysHaveTheirSizeInMillimetres)
{
    for (const double size : {kDefaultLegendSize, 25.0}) {
        // Layer index 1 alone, so every block on the page is the same layer.
        const LegendSheet sheet(SampleSheetTexts(), {1, size, PaperSize::A4});
        const std::vector<QSizeF> rects = SvgRectsMm(SheetBytes(sheet, SheetFormat::Svg));
        ASSERT_EQ(rects.size(), sheet.Page(0).legends.size());
        const double pitch = size + 1.0;
        int normal = 0;
        int tall = 0;
        int wide = 0;
        for (const QSizeF& rect : rects) {
            // Allows 0.05 mm for rounding in the SVG's numbers.
            const auto near = [](double a, double b) { return std::abs(a - b) < 0.05; };
            if (near(rect.width(), size) && near(rect.height(), size))
                ++normal;
            else if (near(rect.width(), size) && near(rect.height(), 2 * pitch - 1))
                ++tall;
            else if (near(rect.width(), 2 * pitch - 1) && near(rect.height(), size))
                ++wide;
            else
                ADD_FAILURE() << "a " << rect.width() << " x " << rect.height() << " mm legend at " << size;
        }
        // Each copy of the keypad has 18 single keys, 2 tall ones and 1 wide one. At one copy that
        // makes the 21 keys that KeyCount gives.
        const int copies = static_cast<int>(sheet.Page(0).blocks.size());
        EXPECT_EQ(normal, 18 * copies);
        EXPECT_EQ(tall, 2 * copies);
        EXPECT_EQ(wide, 1 * copies);
    }
}

// Waits up to 60 seconds. A non-zero exit is reported with the tool's error output, and whatever
// the tool printed on standard output is returned either way.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(LegendExport, PdfHoldsEveryLegendInOrder)
{
    const LegendSheet sheet(SampleSheetTexts(), {std::nullopt, kDefaultLegendSize, PaperSize::A4});
    const QString pdf = ArtifactPath(QStringLiteral("legend_sheet.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SheetBytes(sheet, SheetFormat::Pdf));
    file.close();

    // -raw keeps the order in which the sheet draws its texts.
    // A wrapped legend's lines join with a space.
    const QString text =
        RunTool(QStringLiteral(VELNO_PDFTOTEXT), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).simplified();
    // Each text must come after the one before it. "␣" is how key 18's Space shows, and "50 mm" is
    // the ruler's label after all the blocks.
    const QStringList expected = {
        QStringLiteral("Layer 1"), QStringLiteral("coffee"),  QStringLiteral("7"),       QStringLiteral("<LCtrl>c"),
        QStringLiteral("Coffee"),  QStringLiteral("Layer 2"), QStringLiteral("Layer 2"), QStringLiteral("咖啡"),
        QStringLiteral("<Enter>"), QStringLiteral("Layer 3"), QStringLiteral("␣"),       QStringLiteral("50 mm"),
    };
    qsizetype from = 0;
    for (const QString& legend : expected) {
        // Searching from just past the previous match makes the order count. A text found only
        // earlier fails with the whole extracted text printed.
        const qsizetype at = text.indexOf(legend, from);
        ASSERT_GE(at, 0) << legend.toStdString() << " missing after " << from << " in:\n" << text.toStdString();
        from = at + legend.size();
    }
    // A picture of the page, for people to look at.
    RunTool(QStringLiteral(VELNO_PDFTOPPM),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"), pdf,
             ArtifactPath(QStringLiteral("legend_sheet_page"))});
    EXPECT_TRUE(QFile::exists(ArtifactPath(QStringLiteral("legend_sheet_page.png"))));
}

// Gray at one byte per pixel, as DifferingShare reads one byte for each. Bytes that do not load
// give a null picture.
QImage Png(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The share of pixels that differ clearly between two pictures, within
// `region` (the whole picture when empty).
double DifferingShare(const QImage& a, const QImage& b, QRect region = {})
{
    // Pictures of different sizes count as wholly different.
    if (a.size() != b.size())
        return 1.0;
    // The region is clipped to the picture.
    region = region.isEmpty() ? a.rect() : region & a.rect();
    qsizetype differing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const uchar* lineA = a.constScanLine(y);
        const uchar* lineB = b.constScanLine(y);
        // A pixel counts only when its gray differs by more than 64 of 255, so slight antialiasing
        // differences pass. For example, 3 such pixels in a 10 × 10 region give 0.03.
        for (int x = region.left(); x <= region.right(); ++x)
            differing += std::abs(int(lineA[x]) - int(lineB[x])) > 64 ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(region.width() * region.height());
}

// The resolution both the drawn page and the stored reference use. Changing it alone makes their
// sizes differ.
constexpr int kReviewDpi = 100;

// The most that any one legend of the page differs by: one legend drawn
// wrong is a small share of the page but a large one of its own place.
double WorstLegend(const QImage& a, const QImage& b, const LegendSheet& sheet)
{
    // At 100 dpi that is about 3.94 px per mm, so an 18 mm legend covers about 71 px.
    const double pxPerMm = kReviewDpi / 25.4;
    double worst = 0.0;
    for (const PlacedLegend& legend : sheet.Page(0).legends) {
        // Maps the legend's place in page millimetres to pixels from the picture's top-left, grown
        // to whole pixels.
        const QRect place = QRectF(legend.rect.topLeft() * pxPerMm, legend.rect.size() * pxPerMm).toAlignedRect();
        worst = std::max(worst, DifferingShare(a, b, place));
    }
    return worst;
}

// The reference was looked at and found right; set
// VELNO_UPDATE_LEGEND_REFERENCE=1 to draw it again after a deliberate
// change, and look at it before committing it.
TEST(LegendExport, SheetLooksAsReviewed)
{
    // When the variable is 1 the reference is rewritten first, so the comparison that follows
    // matches it.
    const LegendSheet sheet(SampleSheetTexts(), {std::nullopt, kDefaultLegendSize, PaperSize::A4});
    const QByteArray png = SheetBytes(sheet, SheetFormat::Png, 0, kReviewDpi);
    const QString reference = QStringLiteral(VELNO_LEGEND_FIXTURES_DIR "/sheet_reference.png");
    if (qEnvironmentVariableIntValue("VELNO_UPDATE_LEGEND_REFERENCE") == 1) {
        QFile out(reference);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png);
    }
    // The drawn page is always kept among the artifacts, to compare by eye when the test fails.
    QFile drawn(ArtifactPath(QStringLiteral("legend_sheet_drawn.png")));
    ASSERT_TRUE(drawn.open(QIODevice::WriteOnly | QIODevice::Truncate));
    drawn.write(png);
    drawn.close();

    const QImage expected = QImage(reference).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(expected.isNull()) << reference.toStdString();
    const QImage actual = Png(png);
    ASSERT_EQ(actual.size(), expected.size());
    // The whole page may differ in under 0.1% of its pixels, and no single legend in more than
    // 0.5% of its own place.
    EXPECT_LT(DifferingShare(actual, expected), 0.001)
        << "compare " << drawn.fileName().toStdString() << " with " << reference.toStdString();
    EXPECT_LT(WorstLegend(actual, expected, sheet), 0.005)
        << "compare " << drawn.fileName().toStdString() << " with " << reference.toStdString();

    // The comparison sees one legend that says something else.
    SheetTexts changed = SampleSheetTexts();
    changed.legends[0][9] = QStringLiteral("VOID");
    // Drawn with the same options, so every legend sits where it does on `sheet`. Only legend 9 of
    // layer 0 says something else, and the per-legend check must catch it.
    const QImage other = Png(SheetBytes(LegendSheet(changed, sheet.Options()), SheetFormat::Png, 0, kReviewDpi));
    EXPECT_GT(WorstLegend(other, actual, sheet), 0.005);
}

// What a line of text draws like, alone on a small white picture.
QImage TextPicture(const QString& text)
{
    // Only layer 0, key 0 has a text, and at the largest size.
    SheetTexts texts;
    texts.legends[0][0] = text;
    const LegendSheet sheet(texts, {0, kMaxLegendSize, PaperSize::A4});
    QImage page = Png(SheetBytes(sheet, SheetFormat::Png, 0, 100));
    const QRectF rect = sheet.Page(0).legends[0].rect;
    const double pxPerMm = 100 / 25.4;
    // Crops that one legend's place out of the page at 100 dpi, so pictures of different texts
    // compare pixel for pixel.
    return page.copy(QRectF(rect.topLeft() * pxPerMm, rect.size() * pxPerMm).toRect());
}

TEST(LegendExport, ChineseLegendsHaveTheirGlyphs)
{
    // Characters no font has are drawn as the same empty boxes, so two
    // different words that draw alike have no glyphs.
    const QImage coffee = TextPicture(QStringLiteral("咖啡"));
    const QImage tea = TextPicture(QStringLiteral("茶水"));
    // Two private-use characters, which draw as missing-glyph boxes.
    const QImage missing = TextPicture(QString(QChar(0xE000)) + QChar(0xE001));
    const QImage blank = TextPicture(QString());
    EXPECT_GT(DifferingShare(coffee, blank), 0.005) << "the text is drawn";
    EXPECT_GT(DifferingShare(coffee, tea), 0.005) << "as its own glyphs";
    EXPECT_GT(DifferingShare(coffee, missing), 0.005) << "not as boxes";
}

// ---------------------------------------------------------------------------
// velnoctl legend

struct Ran {
    // Stays -1 unless the run returns.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs velnoctl in this process with empty input and captured output. Only LANG is set, to English
// UTF-8, so the messages checked below come out in English.
Ran Velnoctl(const std::vector<std::string>& args)
{
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    Ran ran;
    ran.status = cli::RunVelnoctl(views, in, out, err, cli::Environment{{"LANG", "en_US.UTF-8"}});
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

class VelnoctlLegend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Each test starts from a configuration file built from SampleConfig.
        std::ofstream(Path("shop.dat"), std::ios::binary) << BuildConfigText(SampleConfig(), "shop.dat", {});
    }
    std::string Path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)).toStdString(); }
    QByteArray Read(const char* name) const
    {
        QFile file(QString::fromStdString(Path(name)));
        // An unreadable or missing file gives empty bytes, so the start and content checks fail
        // rather than stop the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture ends.
    QTemporaryDir m_folder;
};

TEST_F(VelnoctlLegend, WritesEachFormat)
{
    // The format follows the extension, in either case, as "sheet.SVG" shows. Each file must start
    // with its format's signature.
    const std::pair<const char*, QByteArray> outputs[] = {
        {"sheet.pdf", "%PDF-"}, {"sheet.SVG", "<?xml"}, {"sheet.png", "\x89PNG"}};
    for (const auto& [name, start] : outputs) {
        const Ran ran = Velnoctl({"legend", Path("shop.dat"), "-o", Path(name), "--layer", "1", "--size", "20"});
        EXPECT_EQ(ran.status, 0) << name << ": " << ran.err;
        EXPECT_EQ(ran.err, "") << name;
        EXPECT_TRUE(Read(name).startsWith(start)) << name;
    }
}

TEST_F(VelnoctlLegend, TakesTheLegendFileBesideTheConfiguration)
{
    LegendTexts texts;
    // The file named after the configuration is read without being asked for.
    texts.SetCustom(0, 6, "VOID");
    ASSERT_FALSE(StoreLegendFile(std::filesystem::path(Path("shop.dat.legend")), texts));
    ASSERT_EQ(Velnoctl({"legend", Path("shop.dat"), "-o", Path("beside.svg")}).status, 0);
    EXPECT_TRUE(Read("beside.svg").contains(">VOID<"));

    LegendTexts other;
    other.SetCustom(0, 6, "Tea");
    ASSERT_FALSE(StoreLegendFile(std::filesystem::path(Path("other.legend")), other));
    // --labels replaces the file beside the configuration entirely, so its VOID must be gone.
    ASSERT_EQ(Velnoctl({"legend", Path("shop.dat"), "-o", Path("labels.svg"), "--labels", Path("other.legend")}).status,
              0);
    EXPECT_TRUE(Read("labels.svg").contains(">Tea<"));
    EXPECT_FALSE(Read("labels.svg").contains(">VOID<"));
}

TEST_F(VelnoctlLegend, RefusesWrongUsageAndBadLabels)
{
    // A version newer than the tool's gives the "newer than" refusal.
    std::ofstream(Path("broken.legend")) << "{\"version\": 9}";
    const struct {
        std::vector<std::string> extra;
        int status;
        const char* says;
    } cases[] = {
        {{}, 2, "missing -o"},
        {{"-o", "-"}, 2, "missing -o"},
        {{"-o", Path("sheet.txt")}, 2, "must end in .pdf"},
        {{"-o", Path("s.pdf"), "--layer", "4"}, 2, "--layer takes"},
        {{"-o", Path("s.pdf"), "--size", "9"}, 2, "--size takes"},
        {{"-o", Path("s.pdf"), "--size", "36"}, 2, "--size takes"},
        {{"-o", Path("s.pdf"), "--size", "18mm"}, 2, "--size takes"},
        {{"-o", Path("s.pdf"), "--page", "a5"}, 2, "--page takes"},
        {{"-o", Path("s.svg"), "--size", "30"}, 2, "takes 3 pages"},
        {{"-o", Path("s.pdf"), "--labels", Path("none.legend")}, 1, "no such file"},
        {{"-o", Path("s.pdf"), "--labels", Path("broken.legend")}, 1, "newer than"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"legend", Path("shop.dat")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Ran ran = Velnoctl(args);
        EXPECT_EQ(ran.status, c.status) << c.says << ": " << ran.err;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
        // Each refusal is exactly one line.
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    }
    // No output file is left behind by any refusal.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("s.pdf"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("s.svg"))));
}

}  // namespace
}  // namespace velno::legend

int main(int argc, char** argv)
{
    // Off screen also when the test runner lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and painting need a QGuiApplication. It takes its own arguments out of argv before
    // Google Test reads the rest.
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
