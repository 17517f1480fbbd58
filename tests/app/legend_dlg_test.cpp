// The Print Key Legends dialog and the legend texts as part of the document,
// offscreen: the preview follows every choice, the texts typed reach the
// document as one undoable change, Save and Open carry them in the legend
// file beside the .dat (which stays as it was), a legend file that cannot
// be read or written is told about with nothing lost, and Save as PDF, Save
// as SVG and Print write what they say.
#include "app/file_commands.h"
#include "app/legend_dlg.h"
#include "app/msg_box.h"
#include "app/zirel_unp_app.h"
#include "app/zirel_unp_dlg.h"
#include "legend/legend_export.h"
#include "tests/app/dialog_test_support.h"
#include <velno/virtual_keypad.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace velno;
using namespace velno::testing;

namespace {

constexpr KeyCode kA = 42;
constexpr KeyCode kEnter = 53;

// The window, with the question about unsaved changes answered by the test.
class TestDlg : public CZirelUnpDlg {
public:
    using CZirelUnpDlg::CZirelUnpDlg;
    std::optional<int> unsavedAnswer = IDNO;
    int unsavedAsked = 0;

protected:
    void RestartProgram() override { }
    int AskAboutUnsavedChanges() override
    {
        ++unsavedAsked;
        return unsavedAnswer ? *unsavedAnswer : CZirelUnpDlg::AskAboutUnsavedChanges();
    }
};

// Opens the legend dialog from the window's File menu command, runs `use`
// on it, and closes it with its Close button.
void UseLegendDialog(TestDlg& window, const std::function<void(CLegendDlg&)>& use)
{
    bool used = false;
    QTimer::singleShot(0, [&use, &used] {
        auto* dialog = qobject_cast<CLegendDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        use(*dialog);
        used = true;
        const QString close = platform::LoadString(IDS_LEGEND_CLOSE);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == close)
                button->click();
        }
    });
    // A dialog that never closes fails the test rather than hang it.
    QTimer::singleShot(5000, [] {
        if (auto* dialog = qobject_cast<CLegendDlg*>(QApplication::activeModalWidget()))
            dialog->done(kNotEnded);
    });
    window.OnPrintLegends();
    QVERIFY2(used, "the legend dialog did not come up");
}

// The row of the table that holds key `key` (0-based) of the layer `layer`.
int RowOf(CLegendDlg& dialog, int layer, int key)
{
    const QTableView& table = dialog.TextTable();
    const QAbstractItemModel& model = *table.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, CLegendDlg::kKeyColumn).data().toString() == QString::number(key + 1)
            && (table.isColumnHidden(CLegendDlg::kLayerColumn)
                || model.index(row, CLegendDlg::kLayerColumn).data().toString()
                    == platform::LoadString(IDS_LAYER_FIRST + layer)))
            return row;
    }
    return -1;
}

QModelIndex CellOf(CLegendDlg& dialog, int layer, int key, int column)
{
    return dialog.TextTable().model()->index(RowOf(dialog, layer, key), column);
}

// Types or pastes `text` into the custom cell of `row` as a user would, leaving the
// editor open.
void TypeInto(CLegendDlg& dialog, int row, const QString& text)
{
    QTableView& table = dialog.TextTable();
    const QModelIndex cell = table.model()->index(row, CLegendDlg::kCustomColumn);
    table.setCurrentIndex(cell);
    table.edit(cell);
    // Editors closed before linger until deleted; the open one shows.
    QLineEdit* editor = nullptr;
    for (QLineEdit* line : table.viewport()->findChildren<QLineEdit*>()) {
        if (line->isVisible())
            editor = line;
    }
    QVERIFY(editor != nullptr);
    editor->selectAll();
    // Keys for what a keyboard types; what none does comes as a paste.
    if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; }))
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
}

// Every layer, in legends too large for more than one keypad on a page: a
// page for each layer.
void ChooseEveryLayerOnPagesOfTheirOwn(CLegendDlg& dialog)
{
    dialog.LayerChoice().setCurrentIndex(LayerCount);
    dialog.SizeChoice().setValue(25.0);
}

void FinishTyping(CLegendDlg& dialog) { dialog.TextTable().setCurrentIndex(QModelIndex()); }

// Ticks or clears the Blank box of a key, as a click on it would.
void SetBlank(CLegendDlg& dialog, int layer, int key, Qt::CheckState state)
{
    QVERIFY(dialog.TextTable().model()->setData(CellOf(dialog, layer, key, CLegendDlg::kBlankColumn), state,
                                                Qt::CheckStateRole));
}

// Sets a key's typed text as finishing its editor would.
void SetText(CLegendDlg& dialog, int layer, int key, const QString& text)
{
    QVERIFY(dialog.TextTable().model()->setData(CellOf(dialog, layer, key, CLegendDlg::kCustomColumn), text));
}

bool HasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

std::optional<std::string> Text(const char* text) { return std::string(text); }

// The bytes of a .dat without its date line, which tells when it was saved.
QByteArray WithoutDate(QByteArray bytes)
{
    static const QRegularExpression dateLine(QStringLiteral("\\* @date[^\\r\\n]*"));
    return QString::fromLatin1(bytes).remove(dateLine).toLatin1();
}

int PdfPages(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++pages;
    return pages;
}

}  // namespace

class LegendDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewFollowsTheChoices_data();
    void previewFollowsTheChoices();
    void pagesOfEveryLayer();
    void typedTextsAreOneChangeOfTheDocument();
    void saveAndOpenCarryTheLegendFile();
    void legendFileThatCannotBeRead_data();
    void legendFileThatCannotBeRead();
    void legendFileThatCannotBeWritten();
    void saveAsPdfAndSvg_data();
    void saveAsPdfAndSvg();
    void printsThePagesChosenOnTheSheetsPaper_data();
    void printsThePagesChosenOnTheSheetsPaper();

private:
    [[nodiscard]] TestDlg& Window();
    [[nodiscard]] std::unique_ptr<CLegendDlg> Dialog();
    [[nodiscard]] QString Path(const QString& name) const { return m_home->filePath(name); }
    void AnswerFileDialogs(const QString& path);

    std::unique_ptr<QTemporaryDir> m_home;
    CZirelUnpApp m_app;
    std::unique_ptr<TestDlg> m_dlg;
    legend::LegendTexts m_texts;  // of the dialogs made alone
    QFileDialog::AcceptMode m_dialogMode = QFileDialog::AcceptOpen;
    QString m_offered;  // the file the last file dialog offered
    QString m_filter;
};

void LegendDlgTest::initTestCase()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_home->filePath(QStringLiteral("keypad.state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
}

void LegendDlgTest::init()
{
    platform::SetLanguageInForce(Language::English);
    InitDefaults(m_app.m_config);
    LoadEnglishKeyNames(m_app.m_keyNames);
    SetCodes(m_app.m_config, 0, 0, {kA});
    SetCodes(m_app.m_config, 20, 0, {kEnter});
    m_texts = {};
}

void LegendDlgTest::cleanup()
{
    SetFileDialogAnswer({});
    SetPrintDialogAnswer({});
    m_dlg.reset();
}

TestDlg& LegendDlgTest::Window()
{
    if (!m_dlg) {
        m_dlg = std::make_unique<TestDlg>(m_app.m_config, m_app.m_keyNames);
        m_dlg->show();
    }
    return *m_dlg;
}

std::unique_ptr<CLegendDlg> LegendDlgTest::Dialog()
{
    auto dialog = std::make_unique<CLegendDlg>(m_app.m_config, m_app.m_keyNames, m_texts, Path("shop.dat"));
    // The same paper wherever the test runs.
    legend::SheetOptions options = dialog->Options();
    options.paper = legend::PaperSize::A4;
    dialog->SetOptions(options);
    dialog->show();
    return dialog;
}

void LegendDlgTest::AnswerFileDialogs(const QString& path)
{
    SetFileDialogAnswer([this, path](const QFileDialog& dialog) {
        m_dialogMode = dialog.acceptMode();
        m_offered = dialog.selectedFiles().value(0);
        m_filter = dialog.nameFilters().join(u';');
        return path;
    });
}

void LegendDlgTest::previewFollowsTheChoices_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("layer 2") << "layer 2";
    QTest::newRow("all layers") << "all layers";
    QTest::newRow("legend size") << "size";
    QTest::newRow("Letter paper") << "letter";
    QTest::newRow("next page") << "next page";
    QTest::newRow("a typed text") << "text";
}

void LegendDlgTest::previewFollowsTheChoices()
{
    QFETCH(QString, change);
    // Layer 2 has other keys than layer 1, so that its page differs.
    SetCodes(m_app.m_config, 5, 1, {kEnter});
    const std::unique_ptr<CLegendDlg> dialog = Dialog();
    if (change == QLatin1String("next page"))
        ChooseEveryLayerOnPagesOfTheirOwn(*dialog);
    const QImage before = dialog->Preview().PageImage();
    QVERIFY(!before.isNull());
    QVERIFY2(HasInk(before), "the preview is empty");

    if (change == QLatin1String("layer 2"))
        dialog->LayerChoice().setCurrentIndex(1);
    else if (change == QLatin1String("all layers"))
        dialog->LayerChoice().setCurrentIndex(LayerCount);
    else if (change == QLatin1String("size"))
        dialog->SizeChoice().setValue(12.5);
    else if (change == QLatin1String("letter"))
        dialog->PaperChoice().setCurrentIndex(1);
    else if (change == QLatin1String("next page"))
        QTest::mouseClick(&dialog->NextButton(), Qt::LeftButton);
    else
        SetText(*dialog, 0, 0, QStringLiteral("Coffee"));

    const QImage after = dialog->Preview().PageImage();
    QVERIFY(HasInk(after));
    QVERIFY2(after != before, "the preview did not change");
    const legend::SheetOptions options = dialog->Options();
    QCOMPARE(options.layer.has_value(), change != QLatin1String("all layers") && change != QLatin1String("next page"));
    QCOMPARE(options.legendSize,
             change == QLatin1String("size")            ? 12.5
                 : change == QLatin1String("next page") ? 25.0
                                                        : legend::kDefaultLegendSize);
    const bool letter = change == QLatin1String("letter");
    QCOMPARE(options.paper, letter ? legend::PaperSize::Letter : legend::PaperSize::A4);
    // The page as the paper is: taller than wide, by the paper's proportions.
    const double proportion = letter ? 279.4 / 215.9 : 297.0 / 210.0;
    QVERIFY(std::abs(double(after.height()) / after.width() - proportion) < 0.02);
}

void LegendDlgTest::pagesOfEveryLayer()
{
    const std::unique_ptr<CLegendDlg> dialog = Dialog();
    QCOMPARE(dialog->Sheet().PageCount(), 1);
    QVERIFY(!dialog->PreviousButton().isEnabled());
    QVERIFY(!dialog->NextButton().isEnabled());
    QCOMPARE(dialog->PageLabel().text(), QStringLiteral("Page 1 of 1"));
    QCOMPARE(dialog->TextTable().model()->rowCount(), KeyCount);
    QVERIFY(dialog->TextTable().isColumnHidden(CLegendDlg::kLayerColumn));

    // Every layer in large legends: a page each, walked with the buttons.
    ChooseEveryLayerOnPagesOfTheirOwn(*dialog);
    QCOMPARE(dialog->Sheet().PageCount(), LayerCount);
    QCOMPARE(dialog->TextTable().model()->rowCount(), LayerCount * KeyCount);
    QVERIFY(!dialog->TextTable().isColumnHidden(CLegendDlg::kLayerColumn));
    QTest::mouseClick(&dialog->NextButton(), Qt::LeftButton);
    QTest::mouseClick(&dialog->NextButton(), Qt::LeftButton);
    QCOMPARE(dialog->ShownPage(), 2);
    QCOMPARE(dialog->PageLabel().text(), QStringLiteral("Page 3 of 3"));
    QCOMPARE(dialog->Preview().accessibleName(), QStringLiteral("Preview of page 3 of 3"));
    QVERIFY(!dialog->NextButton().isEnabled());
    QVERIFY(dialog->PreviousButton().isEnabled());

    // Small legends put every layer on one page: the page shown follows.
    dialog->SizeChoice().setValue(legend::kMinLegendSize);
    QCOMPARE(dialog->Sheet().PageCount(), 1);
    QCOMPARE(dialog->ShownPage(), 0);
    QVERIFY(!dialog->NextButton().isEnabled() && !dialog->PreviousButton().isEnabled());
}

// Typed, ticked Blank, cut at the size a legend text may have, one typed
// text still open as the dialog closes: all of it reaches the document as
// one change, marked and undone as any other.
void LegendDlgTest::typedTextsAreOneChangeOfTheDocument()
{
    TestDlg& window = Window();
    QVERIFY(!window.isWindowModified());
    const QString tooLong = QString(70, QChar(0x5496));  // 咖, three bytes each
    UseLegendDialog(window, [&tooLong](CLegendDlg& dialog) {
        TypeInto(dialog, RowOf(dialog, 0, 0), QStringLiteral("Coffee"));
        FinishTyping(dialog);
        SetBlank(dialog, 0, 1, Qt::Checked);
        QVERIFY(!(CellOf(dialog, 0, 1, CLegendDlg::kCustomColumn).flags() & Qt::ItemIsEditable));
        TypeInto(dialog, RowOf(dialog, 0, 2), tooLong);
        FinishTyping(dialog);
        // The rows of every layer name each key of each layer.
        dialog.LayerChoice().setCurrentIndex(LayerCount);
        TypeInto(dialog, RowOf(dialog, 1, 4), QStringLiteral("Tea"));
        // Left open: Close keeps it.
    });
    const legend::LegendTexts& texts = window.Document().Legends();
    QCOMPARE(texts.Custom(0, 0), Text("Coffee"));
    QCOMPARE(texts.Custom(0, 1), Text(""));
    QCOMPARE(texts.Custom(0, 2), std::optional<std::string>(QString(66, QChar(0x5496)).toStdString()));
    QCOMPARE(texts.Custom(1, 4), Text("Tea"));
    QCOMPARE(texts.Custom(0, 4), std::nullopt);
    QVERIFY(window.isWindowModified());

    // Emptied again, and Blank unticked: the defaults come back.
    UseLegendDialog(window, [](CLegendDlg& dialog) {
        QCOMPARE(dialog.LayerChoice().currentIndex(), LayerCount);  // as last chosen
        SetBlank(dialog, 0, 1, Qt::Unchecked);
        SetText(dialog, 1, 4, QString());
    });
    QCOMPARE(texts.Custom(0, 1), std::nullopt);
    QCOMPARE(texts.Custom(1, 4), std::nullopt);

    window.OnUndo();
    QCOMPARE(texts.Custom(0, 1), Text(""));
    QCOMPARE(texts.Custom(1, 4), Text("Tea"));
    window.OnUndo();
    QVERIFY(texts.Empty());
    QVERIFY(!window.isWindowModified());
    window.OnRedo();
    QCOMPARE(texts.Custom(0, 0), Text("Coffee"));
    QVERIFY(window.isWindowModified());

    // Nothing typed: no change at all.
    const int steps = window.Document().History().Stack().count();
    UseLegendDialog(window, [](CLegendDlg&) {});
    QCOMPARE(window.Document().History().Stack().count(), steps);
}

void LegendDlgTest::saveAndOpenCarryTheLegendFile()
{
    TestDlg& window = Window();
    QVERIFY(QDir().mkpath(Path("with")) && QDir().mkpath(Path("without")));
    const QString plainFile = Path("without/shop.dat");
    const QString file = Path("with/shop.dat");
    const QString legendFile = file + QStringLiteral(".legend");

    // Saved without texts: no legend file.
    AnswerFileDialogs(plainFile);
    window.OnSave();
    QVERIFY(QFile::exists(plainFile));
    QVERIFY(!QFile::exists(plainFile + QStringLiteral(".legend")));

    const KeyboardConfig config = m_app.m_config;
    static_cast<void>(window.Document().History().Record([&window] {
        window.Document().Legends().SetCustom(0, 0, "Coffee");
        window.Document().Legends().SetCustom(1, 20, "");
        window.Document().Legends().SetCustom(2, 7, "咖啡");
    }));
    const legend::LegendTexts typed = window.Document().Legends();
    AnswerFileDialogs(file);
    window.OnSave();
    QVERIFY(!window.isWindowModified());
    QCOMPARE(legend::ReadLegendFile(std::filesystem::path(legendFile.toStdU16String())).texts, typed);
    // The .dat is what it is without legends.
    const QByteArray saved = FileBytes(file);
    QCOMPARE(WithoutDate(saved), WithoutDate(FileBytes(plainFile)));

    window.OnNew();
    QVERIFY(window.Document().Legends().Empty());
    QVERIFY(!window.isWindowModified());

    window.OnOpen();
    QCOMPARE(window.Document().Legends(), typed);
    QVERIFY(SameKeypadSettings(m_app.m_config, config));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(FileBytes(file), saved);

    // Every text taken away: the file beside it says so rather than keep
    // texts that are no longer the configuration's.
    static_cast<void>(window.Document().History().Record([&window] { window.Document().Legends() = {}; }));
    QVERIFY(window.isWindowModified());
    window.OnSave();
    QVERIFY(!window.isWindowModified());
    QVERIFY(QFile::exists(legendFile));
    const legend::LegendFileResult read = legend::ReadLegendFile(std::filesystem::path(legendFile.toStdU16String()));
    QVERIFY(read.error.empty());
    QVERIFY(read.texts.Empty());
}

void LegendDlgTest::legendFileThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: a folder of the legend file's name
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("Coffee, Tea") << "It is not a JSON file.";
    QTest::newRow("a newer version") << QByteArray(R"({"version": 7, "legends": []})")
                                     << "It is of version 7; this program reads version 1 and older.";
    QTest::newRow("a folder") << QByteArray() << "It is not a regular file.";
}

void LegendDlgTest::legendFileThatCannotBeRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    TestDlg& window = Window();
    const QString file = Path(QStringLiteral("%1.dat").arg(QTest::currentDataTag()));
    const QString legendFile = file + QStringLiteral(".legend");
    AnswerFileDialogs(file);
    window.OnSave();
    const KeyboardConfig saved = m_app.m_config;
    if (content.isEmpty()) {
        QVERIFY(QDir().mkpath(legendFile));
    } else {
        QFile broken(legendFile);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(content);
    }
    // Other keys and texts in the window, which Open replaces.
    static_cast<void>(window.Document().History().Record([this, &window] {
        SetCodes(m_app.m_config, 0, 0, {});
        window.Document().Legends().SetCustom(0, 3, "Tea");
    }));

    std::optional<SeenBox> seen;
    AnswerNextBox(seen);
    window.OnOpen();
    QVERIFY2(seen.has_value(), "no box told of the legend file");
    QCOMPARE(seen->title, QStringLiteral("Print Key Legends"));
    // The reason, told apart from the file's name, which holds the row's tag.
    QVERIFY2(seen->text.contains(QDir::toNativeSeparators(legendFile))
                 && QString(seen->text).remove(QDir::toNativeSeparators(legendFile)).contains(reason),
             qPrintable(seen->text));
    QVERIFY(SameKeypadSettings(m_app.m_config, saved));
    QCOMPARE(window.Document().FileName(), file);
    QVERIFY(window.Document().Legends().Empty());
    QVERIFY(!window.isWindowModified());
}

// A legend file that may not be replaced: the .dat is saved, the box says
// the texts are not, and they stay unsaved so that closing asks about them.
void LegendDlgTest::legendFileThatCannotBeWritten()
{
    TestDlg& window = Window();
    const QString file = Path("locked.dat");
    const QString legendFile = file + QStringLiteral(".legend");
    {
        QFile locked(legendFile);
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.write(R"({"version": 1, "legends": []})");
    }
    QVERIFY(QFile::setPermissions(legendFile, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const auto unlock = qScopeGuard(
        [&legendFile] { QFile::setPermissions(legendFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    static_cast<void>(window.Document().History().Record([this, &window] {
        SetCodes(m_app.m_config, 2, 0, {kA});
        window.Document().Legends().SetCustom(0, 2, "Milk");
    }));

    AnswerFileDialogs(file);
    std::optional<SeenBox> seen;
    AnswerNextBox(seen);
    window.OnSave();
    QVERIFY2(seen.has_value(), "no box told of the legend file");
    QVERIFY2(seen->text.contains(QDir::toNativeSeparators(legendFile)), qPrintable(seen->text));
    QVERIFY(QFile::exists(file));
    QCOMPARE(window.Document().FileName(), file);
    QVERIFY(window.isWindowModified());
    QVERIFY(!window.Document().History().KeypadSettingsModified());
    window.unsavedAnswer = IDCANCEL;
    QVERIFY(!window.Document().MaySetAside());
    QCOMPARE(window.unsavedAsked, 1);
}

void LegendDlgTest::saveAsPdfAndSvg_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("everyLayer");
    QTest::addColumn<QString>("offered");  // the file name the dialog offers
    QTest::addColumn<QByteArray>("start");  // of the file written
    QTest::newRow("PDF") << "pdf" << false << "shop legends.pdf" << QByteArray("%PDF-");
    QTest::newRow("PDF of every layer") << "pdf" << true << "shop legends.pdf" << QByteArray("%PDF-");
    QTest::newRow("SVG") << "svg" << false << "shop legends.svg" << QByteArray("<?xml");
    QTest::newRow("SVG of page 2 of every layer") << "svg" << true << "shop legends page 2.svg" << QByteArray("<?xml");
    QTest::newRow("into a folder") << "pdf" << false << "shop legends.pdf" << QByteArray();
}

void LegendDlgTest::saveAsPdfAndSvg()
{
    QFETCH(QString, format);
    QFETCH(bool, everyLayer);
    QFETCH(QString, offered);
    QFETCH(QByteArray, start);
    const std::unique_ptr<CLegendDlg> dialog = Dialog();
    if (everyLayer) {
        ChooseEveryLayerOnPagesOfTheirOwn(*dialog);
        dialog->ShowPage(1);
    }
    const QString target = Path(QStringLiteral("out/%1.%2").arg(QTest::currentDataTag(), format));
    QVERIFY(QDir().mkpath(Path("out")));
    if (start.isEmpty())
        QVERIFY(QDir().mkpath(target));
    AnswerFileDialogs(target);

    std::optional<SeenBox> seen;
    AnswerNextBox(seen);
    if (format == QLatin1String("pdf"))
        dialog->OnSavePdf();
    else
        dialog->OnSaveSvg();
    QCoreApplication::processEvents();

    QCOMPARE(m_dialogMode, QFileDialog::AcceptSave);
    QCOMPARE(m_offered, Path(offered));
    QVERIFY2(m_filter.contains(QStringLiteral("*.") + format), qPrintable(m_filter));
    if (start.isEmpty()) {
        QVERIFY(seen.has_value());
        QVERIFY2(seen->text.startsWith(
                     QStringLiteral("The key legends could not be saved in %1").arg(QDir::toNativeSeparators(target))),
                 qPrintable(seen->text));
        return;
    }
    const QByteArray bytes = FileBytes(target);
    QVERIFY2(bytes.startsWith(start), bytes.left(20).constData());
    if (format == QLatin1String("pdf"))
        QCOMPARE(PdfPages(bytes), dialog->Sheet().PageCount());
    else
        QVERIFY(bytes.contains("<svg"));
    // One page of several saved as SVG: said so, with the page's number.
    const bool onePageOfSeveral = format == QLatin1String("svg") && everyLayer;
    QCOMPARE(seen.has_value(), onePageOfSeveral);
    if (onePageOfSeveral) {
        QVERIFY2(seen->text.contains(QStringLiteral("page 2 of %1").arg(dialog->Sheet().PageCount())),
                 qPrintable(seen->text));
        QCOMPARE(bytes, legend::SheetBytes(dialog->Sheet(), legend::SheetFormat::Svg, 1));
    }
}

void LegendDlgTest::printsThePagesChosenOnTheSheetsPaper_data()
{
    QTest::addColumn<bool>("everyLayer");
    QTest::addColumn<bool>("letter");
    QTest::addColumn<bool>("currentPageOnly");
    QTest::addColumn<QString>("mediaBox");
    QTest::newRow("one layer on A4") << false << false << false << "0 0 595.";
    QTest::newRow("every layer on Letter") << true << true << false << "0 0 612.";
    QTest::newRow("the page shown") << true << false << true << "0 0 595.";
}

void LegendDlgTest::printsThePagesChosenOnTheSheetsPaper()
{
    QFETCH(bool, everyLayer);
    QFETCH(bool, letter);
    QFETCH(bool, currentPageOnly);
    QFETCH(QString, mediaBox);
    const std::unique_ptr<CLegendDlg> dialog = Dialog();
    if (everyLayer)
        ChooseEveryLayerOnPagesOfTheirOwn(*dialog);
    if (letter)
        dialog->PaperChoice().setCurrentIndex(1);
    dialog->ShowPage(dialog->Sheet().PageCount() - 1);
    const QString output = Path(QStringLiteral("printed %1.pdf").arg(QTest::currentDataTag()));
    bool asked = false;
    SetPrintDialogAnswer([&](QPrinter& printer) {
        asked = true;
        // As the dialog would hand it over: the paper and the whole page.
        const QPageLayout layout = printer.pageLayout();
        if (layout.pageSize().id() != (letter ? QPageSize::Letter : QPageSize::A4) || !printer.fullPage()
            || layout.orientation() != QPageLayout::Portrait)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        if (currentPageOnly)
            printer.setPrintRange(QPrinter::CurrentPage);
        return true;
    });
    dialog->OnPrint();
    QVERIFY(asked);
    const QByteArray bytes = FileBytes(output);
    QVERIFY2(bytes.startsWith("%PDF-"), "nothing was printed on the sheet's paper");
    QCOMPARE(PdfPages(bytes), currentPageOnly ? 1 : dialog->Sheet().PageCount());
    QVERIFY2(bytes.contains(("/MediaBox [" + mediaBox).toLatin1()),
             bytes.mid(bytes.indexOf("/MediaBox"), 40).constData());
}

QTEST_MAIN(LegendDlgTest)
#include "legend_dlg_test.moc"
