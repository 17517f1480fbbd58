// The legend texts' table as a model: which key of which layer each row
// is, what its cells show and allow, and that editing the cells edits the
// typed texts (a text, an emptied cell, the Blank box, a text too long)
// and nothing else.
#include "app/legend_table_model.h"
#include "app/platform/resources.h"
#include "tests/app/dialog_test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>

using namespace velno;
using namespace velno::testing;

// Lets QVariant, and so the QTest columns "before" and "after", hold an optional text:
// std::nullopt for a key with no custom text, an engaged empty string for a blank legend, anything
// else for a typed text.
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

using Model = CLegendTableModel;

// Key codes that init() puts on keys of different layers, so that each layer's default legend
// differs from the others'.
constexpr KeyCode kA = 42;
constexpr KeyCode kEnter = 53;

// Wraps a literal as an engaged optional, so data rows can write Text("Tea") or Text(""), while
// none, the disengaged value, means the key shows its default.
std::optional<std::string> Text(const char* text) { return std::string(text); }

}  // namespace

// QtTest calls init() before every test function and before every data row, so each case starts
// from the same configuration and from empty texts.
class LegendTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void rowsNameTheirLayerAndKey_data();
    void rowsNameTheirLayerAndKey();
    void editingACellEditsTheTexts_data();
    void editingACellEditsTheTexts();
    void everyTextRoundTrips();

private:
    // Builds a model over the fixture's members. The tests expect edits through the model to show
    // up in m_texts, so the fixture has to outlive the model. A layer of std::nullopt shows every
    // layer.
    [[nodiscard]] std::unique_ptr<Model> MakeModel(std::optional<int> layer);

    // Starts from InitDefaults, then gets the key codes set in init().
    KeyboardConfig m_config{};
    KeyNameTable m_names;
    // The custom texts under test, per layer and key: none, the empty text of a blank legend, or a
    // typed text.
    legend::LegendTexts m_texts;
};

void LegendTableModelTest::init()
{
    // The model's "Layer %1" caption and the default legends are checked against English words.
    platform::SetLanguageInForce(Language::English);
    InitDefaults(m_config);
    LoadEnglishKeyNames(m_names);
    // Different keys on different layers, so that a row of the wrong layer
    // shows the wrong default.
    SetCodes(m_config, 0, 0, {kA});
    SetCodes(m_config, 5, 1, {kEnter});
    SetCodes(m_config, 20, 2, {kA, kEnter});
    // Cleared here because a data row's SetCustom would otherwise carry into the next row.
    m_texts = {};
}

std::unique_ptr<Model> LegendTableModelTest::MakeModel(std::optional<int> layer)
{
    // Uses the same English words that the expected default from DefaultLegendText is built with,
    // so the Default column can be compared text for text.
    auto model = std::make_unique<Model>(m_config, m_names, m_texts, legend::WordsFor(Language::English));
    model->ShowLayer(layer);
    return model;
}

void LegendTableModelTest::rowsNameTheirLayerAndKey_data()
{
    // -1 becomes std::nullopt when the model is made. LayerCount, one past the last layer, is
    // passed as it is and must list every layer.
    QTest::addColumn<int>("shown");  // -1: every layer
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("key");
    // With one layer shown, the row equals the key. With every layer shown, the row is layer *
    // KeyCount + key, so layer 1, key 5 sits at row KeyCount + 5.
    QTest::newRow("layer 1, first key") << 0 << 0 << 0 << 0;
    QTest::newRow("layer 2, key 6") << 1 << 5 << 1 << 5;
    QTest::newRow("layer 3, last key") << 2 << KeyCount - 1 << 2 << KeyCount - 1;
    QTest::newRow("every layer, first row") << -1 << 0 << 0 << 0;
    QTest::newRow("every layer, layer 2 key 6") << -1 << KeyCount + 5 << 1 << 5;
    QTest::newRow("every layer, last row") << -1 << LayerCount * KeyCount - 1 << 2 << KeyCount - 1;
    // ShowLayer with a layer out of range falls back to every layer, so row KeyCount + 5 still
    // names layer 1, key 5.
    QTest::newRow("a layer that does not exist: every layer") << LayerCount << KeyCount + 5 << 1 << 5;
}

void LegendTableModelTest::rowsNameTheirLayerAndKey()
{
    QFETCH(int, shown);
    QFETCH(int, row);
    QFETCH(int, layer);
    QFETCH(int, key);
    // Only the key this row should name gets a text, so "Coffee" in the row's Custom cell shows
    // that the row maps to the right layer and key.
    m_texts.SetCustom(layer, key, "Coffee");
    const std::unique_ptr<Model> made = MakeModel(shown < 0 ? std::nullopt : std::optional<int>(shown));
    const Model& model = *made;
    // Mirrors the model's rule: a negative layer, or one past the last, lists every layer.
    const bool every = shown < 0 || shown >= LayerCount;
    QCOMPARE(model.rowCount(), every ? LayerCount * KeyCount : KeyCount);
    QCOMPARE(model.columnCount(), Model::kColumnCount);
    QCOMPARE(model.LayerOf(row), layer);
    QCOMPARE(model.KeyOf(row), key);

    // Reads one cell of the row under test, by column and role; the role defaults to what the view
    // displays.
    const auto cell = [&model, row](int column, int role = Qt::DisplayRole) {
        return model.index(row, column).data(role);
    };
    // Layers and keys are shown counted from 1: layer index 1 reads "Layer 2" and key index 5
    // reads "6".
    QCOMPARE(cell(Model::kLayerColumn).toString(), QStringLiteral("Layer %1").arg(layer + 1));
    QCOMPARE(cell(Model::kKeyColumn).toString(), QString::number(key + 1));
    // Built from the configuration, names and words the model was given. A row that names the
    // wrong layer shows a different default, because init() put different codes on each layer.
    const QString byDefault = QString::fromStdString(
        legend::DefaultLegendText(m_config, m_names, legend::WordsFor(Language::English), layer, key));
    QCOMPARE(cell(Model::kDefaultColumn).toString(), byDefault);
    // The tooltip carries the whole default text as well.
    QCOMPARE(cell(Model::kDefaultColumn, Qt::ToolTipRole).toString(), byDefault);
    QCOMPARE(cell(Model::kCustomColumn).toString(), QStringLiteral("Coffee"));
    QCOMPARE(cell(Model::kCustomColumn, Qt::EditRole).toString(), QStringLiteral("Coffee"));
    // A non-empty custom text leaves the Blank box unticked.
    QCOMPARE(cell(Model::kBlankColumn, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Only this row's key has a text.
    const int other = row == 0 ? 1 : 0;
    // Row 0 is checked against row 1, and every other row against row 0. In each case that row is
    // a different key, so its empty Custom cell shows the text landed on one row only.
    QCOMPARE(model.index(other, Model::kCustomColumn).data().toString(), QString());
}

void LegendTableModelTest::editingACellEditsTheTexts_data()
{
    // before is put in place before the edit; after is what Custom must return once the edit is
    // done.
    QTest::addColumn<std::optional<std::string>>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<std::optional<std::string>>("after");
    QTest::addColumn<bool>("changed");  // told as a change of the texts

    // A key with no custom text, the state in which its default legend shows.
    const std::optional<std::string> none;
    const int text = Model::kCustomColumn;
    const int blank = Model::kBlankColumn;
    const int edit = Qt::EditRole;
    const int check = Qt::CheckStateRole;
    QTest::newRow("typed") << none << text << edit << QVariant(QStringLiteral("Coffee")) << true << Text("Coffee")
                           << true;
    // A text outside ASCII replaces the old text as it was typed.
    QTest::newRow("typed over") << Text("Tea") << text << edit << QVariant(QStringLiteral("咖啡")) << true
                                << Text("咖啡") << true;
    // Emptying the text cell removes the custom text instead of making a blank legend. Only the
    // Blank box makes a key blank.
    QTest::newRow("emptied: the default again")
        << Text("Tea") << text << edit << QVariant(QString()) << true << none << true;
    // setData still succeeds, but with the text unchanged it emits neither TextsChanged nor
    // dataChanged.
    QTest::newRow("the same text: no change")
        << Text("Tea") << text << edit << QVariant(QStringLiteral("Tea")) << true << Text("Tea") << false;
    // 70 copies of a character three bytes long in UTF-8, 210 bytes in all, come back as 66
    // copies, 198 bytes. The cut drops whole characters and never leaves part of one.
    QTest::newRow("too long: cut at a whole character")
        << none << text << edit << QVariant(QString(70, QChar(0x5496))) << true
        << std::optional<std::string>(QString(66, QChar(0x5496)).toStdString()) << true;
    // Ticking Blank replaces a typed text with the empty text of a blank legend.
    QTest::newRow("Blank ticked over a text")
        << Text("Tea") << blank << check << QVariant(int(Qt::Checked)) << true << Text("") << true;
    // Unticking Blank returns the key to no custom text, not to the text it held before it was
    // blanked.
    QTest::newRow("Blank cleared: the default again")
        << Text("") << blank << check << QVariant(int(Qt::Unchecked)) << true << none << true;
    // The value carries the Qt::CheckState enum itself instead of an int, and must be taken the
    // same way.
    QTest::newRow("Blank ticked as the view does it")
        << none << blank << check << QVariant::fromValue(Qt::Checked) << true << Text("") << true;
    // The text cell of a blank legend refuses typing: the text stays empty and nothing is
    // signalled.
    QTest::newRow("typed into a blank legend: refused")
        << Text("") << text << edit << QVariant(QStringLiteral("Tea")) << false << Text("") << false;
    // Only the Custom and Blank columns take edits.
    QTest::newRow("the default's column: refused")
        << none << int(Model::kDefaultColumn) << edit << QVariant(QStringLiteral("Tea")) << false << none << false;
    // The Custom column takes text through EditRole only; a check state sent there is refused.
    QTest::newRow("a text as a check: refused")
        << Text("Tea") << text << check << QVariant(int(Qt::Checked)) << false << Text("Tea") << false;
}

void LegendTableModelTest::editingACellEditsTheTexts()
{
    QFETCH(std::optional<std::string>, before);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(std::optional<std::string>, after);
    QFETCH(bool, changed);
    // Layer 1, key 5 is row 1 * KeyCount + 5 in the every-layer view made below.
    constexpr int kLayer = 1;
    constexpr int kKey = 5;
    m_texts.SetCustom(kLayer, kKey, before);
    const std::unique_ptr<Model> made = MakeModel(std::nullopt);
    Model& model = *made;
    const int row = kLayer * KeyCount + kKey;
    // The spies start after the text is set and the model made, so they count only what this one
    // setData emits.
    QSignalSpy texts(&model, &Model::TextsChanged);
    QSignalSpy cells(&model, &Model::dataChanged);

    // A refused edit must return false and also leave the text and the signals untouched.
    QCOMPARE(model.setData(model.index(row, column), value, role), accepted);
    QCOMPARE(m_texts.Custom(kLayer, kKey), after);
    QCOMPARE(texts.count(), changed ? 1 : 0);
    // Each accepted change repaints its row through one dataChanged.
    QCOMPARE(cells.count(), changed ? 1 : 0);
    // No other key's text moved.
    legend::LegendTexts expected;
    // expected holds this key's text at most, so a write to any other key makes the two differ.
    expected.SetCustom(kLayer, kKey, after);
    QCOMPARE(m_texts, expected);

    // The row as it shows now: a blank legend has an empty text that cannot
    // be typed into, and its box ticked.
    const bool isBlank = after && after->empty();
    const QModelIndex custom = model.index(row, Model::kCustomColumn);
    // No custom text and a blank legend both display as empty; the Blank box below tells them
    // apart.
    QCOMPARE(custom.data().toString(), after ? QString::fromStdString(*after) : QString());
    QCOMPARE(bool(custom.flags() & Qt::ItemIsEditable), !isBlank);
    QCOMPARE(model.index(row, Model::kBlankColumn).data(Qt::CheckStateRole).toInt(),
             int(isBlank ? Qt::Checked : Qt::Unchecked));
    // The Blank box stays checkable whether it is ticked or not, which is how a blank legend is
    // cleared.
    QVERIFY(model.index(row, Model::kBlankColumn).flags() & Qt::ItemIsUserCheckable);
    // The Layer, Key and Default cells can be selected but neither edited nor checked.
    for (int other : {Model::kLayerColumn, Model::kKeyColumn, Model::kDefaultColumn})
        QCOMPARE(model.index(row, other).flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

// Texts read from a file, shown in the table and typed again into a model
// over empty texts, come out as they went in.
void LegendTableModelTest::everyTextRoundTrips()
{
    legend::LegendTexts source;
    source.SetCustom(0, 0, "Coffee");
    // Blank legends stand next to typed texts, so both ways of writing a row, the box and the text
    // cell, get used.
    source.SetCustom(0, 20, "");
    source.SetCustom(1, 5, "咖啡");
    source.SetCustom(2, 7, "VOID");
    source.SetCustom(2, 20, "");
    m_texts = source;
    const std::unique_ptr<Model> made = MakeModel(std::nullopt);
    const Model& shown = *made;

    legend::LegendTexts typed;
    // Made without ShowLayer yet indexed by the rows of shown, which lists every layer. The rows
    // line up only if a new model lists every layer too.
    Model typing(m_config, m_names, typed, legend::WordsFor(Language::English));
    for (int row = 0; row < shown.rowCount(); ++row) {
        // Blank rows are written through the box, because their text cell refuses typing.
        if (shown.index(row, Model::kBlankColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            QVERIFY(typing.setData(typing.index(row, Model::kBlankColumn), int(Qt::Checked), Qt::CheckStateRole));
        } else {
            // Every other row gets back whatever its text cell holds for editing. For a key
            // without a text that is empty, which must be accepted and leave the key without a
            // text.
            QVERIFY(typing.setData(typing.index(row, Model::kCustomColumn),
                                   shown.index(row, Model::kCustomColumn).data(Qt::EditRole)));
        }
    }
    // Equal only if no text was lost, added, moved, or turned between blank and none.
    QCOMPARE(typed, source);
    // Reading through the shown model left its texts as they were.
    QCOMPARE(m_texts, source);
}

// Generates main(), which creates the application and runs each private slot, calling init()
// before every case.
QTEST_MAIN(LegendTableModelTest)
#include "legend_table_model_test.moc"
