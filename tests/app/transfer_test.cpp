// Writing the configuration into the keypad and reading it back from the main
// window, through the real link and a virtual keypad: the no-device box, the
// progress box and its percentage, the result box over it, and what reaches
// the configuration.
#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/zirel_unp_app.h"
#include "app/zirel_unp_dlg.h"
#include "model/device_reports.h"
#include "tests/app/dialog_test_support.h"
#include <velno/virtual_keypad.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace velno;
using velno::testing::SetCodes;

namespace {

constexpr KeyCode kA = 42;
constexpr KeyCode kB = 59;
constexpr KeyCode kLShift = 54;

// The image starts zeroed, so any bytes the packer does not set compare equal between two
// packings.
std::array<std::uint8_t, kImageSize> Packed(const KeyboardConfig& config)
{
    std::array<std::uint8_t, kImageSize> image{};
    PackDeviceReports(config, image);
    return image;
}

// A box as it came up: its text, whether the progress box of a transfer was
// open beneath it, and whether the keypad showed as on-line then.
struct SeenBox {
    QString title;
    QString text;
    bool overProgressBox = false;
    bool online = false;
};

// Watches every CMsgBox the window opens while a command runs: notes each
// message box and presses its Ok, and notes the captions the progress box
// shows. `onProgressBox` runs once, when the progress box first shows.
class BoxWatcher {
public:
    explicit BoxWatcher(CZirelUnpDlg& dlg)
        : m_dlg(dlg)
    {
        // Polling every 2 ms lets the watcher act while a command blocks in a box's modal loop,
        // since the timer fires inside that loop.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(2);
    }

    std::vector<SeenBox> boxes;
    QStringList progressCaptions;  // distinct, in order
    std::function<void()> onProgressBox;

private:
    void Look()
    {
        // Only the active modal widget is examined, so a box beneath another is not seen until it
        // is on top.
        auto* box = qobject_cast<CMsgBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (box == m_dlg.Transfer().m_pProgressBox) {
            // A caption is added only when it differs from the last one, so repeated polls of an
            // unchanged progress box add nothing.
            if (progressCaptions.isEmpty() || progressCaptions.back() != box->windowTitle())
                progressCaptions << box->windowTitle();
            if (onProgressBox) {
                // Swapping the callback out before calling it empties onProgressBox first. It
                // therefore runs once, even though later polls see the same progress box.
                std::function<void()> once;
                std::swap(once, onProgressBox);
                once();
            }
            return;
        }
        QString text;
        // The last non-empty label wins, because the loop overwrites text each time.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                text = label->text();
        // overProgressBox is read from m_pProgressBox when the box is seen, so a box shown after
        // the progress box closed records false.
        boxes.push_back(
            {box->windowTitle(), text, m_dlg.Transfer().m_pProgressBox != nullptr, m_dlg.Status().Online()});
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Ok")) {
                button->click();
                return;
            }
        }
        // A box without an Ok button is closed with -1, so the command's modal loop ends either
        // way.
        box->done(-1);
    }

    CZirelUnpDlg& m_dlg;
    QTimer m_timer;
};

// The percentages the progress box's caption showed, in order.
std::vector<int> Percentages(const QStringList& captions)
{
    // Takes the number in a trailing "[NN%]", so a caption ending in [35%] gives 35; captions
    // without it are skipped.
    static const QRegularExpression percent(QStringLiteral("\\[(\\d+)%\\]$"));
    std::vector<int> values;
    for (const QString& caption : captions) {
        const QRegularExpressionMatch match = percent.match(caption);
        if (match.hasMatch())
            values.push_back(match.captured(1).toInt());
    }
    return values;
}

}  // namespace

class TransferTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writeThenReadBack();
    void legendTextsStayOutOfTheKeypad();
    void unplugDuringRead();
    void noKeypad_data();
    void noKeypad();
    void refusedTransferShowsTheFailureAtOnce_data();
    void refusedTransferShowsTheFailureAtOnce();
    void progressWithoutTransferIsIgnored();
    void keypadInUseByAnotherProgram_data();
    void keypadInUseByAnotherProgram();

private:
    CZirelUnpDlg& Window();
    void PlugKeypad(const QByteArray& content = {});

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_keypadFile;
    CZirelUnpApp m_app;
    std::unique_ptr<CZirelUnpDlg> m_dlg;
};

void TransferTest::initTestCase()
{
    // The virtual keypad's file and the program's data both live in a fresh temporary folder, so
    // no run touches another run's keypad or the user's own data folder.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_keypadFile = m_home->filePath(QStringLiteral("keypad.state"));
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_keypadFile));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
}

void TransferTest::init()
{
    // English is set so the box texts compared below match. Removing the keypad file leaves the
    // keypad unplugged at the start of each test.
    platform::SetLanguageInForce(Language::English);
    QFile::remove(m_keypadFile);
    InitDefaults(m_app.m_config);
    testing::LoadEnglishKeyNames(m_app.m_keyNames);
}

// Dropping the window here means each test gets a new one, made on first use by Window().
void TransferTest::cleanup() { m_dlg.reset(); }

CZirelUnpDlg& TransferTest::Window()
{
    // Made on first use and shown at once. PlugKeypad calls this too, so it can wait on the
    // window's status.
    if (!m_dlg) {
        m_dlg = std::make_unique<CZirelUnpDlg>(m_app.m_config, m_app.m_keyNames);
        m_dlg->show();
    }
    return *m_dlg;
}

void TransferTest::PlugKeypad(const QByteArray& content)
{
    QFile plug(m_keypadFile);
    QVERIFY(plug.open(QIODevice::WriteOnly));
    // The file coming into existence is what the test then waits up to five seconds to see as the
    // keypad coming on-line.
    QCOMPARE(plug.write(content), content.size());
    plug.close();
    QTRY_VERIFY_WITH_TIMEOUT(Window().Status().Online(), 5000);
}

void TransferTest::writeThenReadBack()
{
    CZirelUnpDlg& dlg = Window();
    PlugKeypad();
    KeyboardConfig& config = m_app.m_config;
    SetCodes(config, 0, 0, {kLShift, kA});
    SetCodes(config, 20, 2, {kB});
    SetLayerSwitch(config, 4, 3);
    config.keyProperty = {1, 1, 1};
    config.tracks[2].enabled = 0;
    // This copy is what the keypad must hold after Write, whatever Read later does to config.
    const KeyboardConfig written = config;
    QVERIFY(dlg.Document().History().Modified());

    {
        BoxWatcher watcher(dlg);
        dlg.OnWriteKeyboard();
        QCOMPARE(watcher.boxes.size(), std::size_t{1});
        QCOMPARE(watcher.boxes[0].title, QStringLiteral("Data Transmission"));
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Keyboard data write success !"));
        QVERIFY(watcher.boxes[0].overProgressBox);
        // The percentages must never go down and must end above 0 and at most 100. If none were
        // found, the captions seen are printed.
        const std::vector<int> percentages = Percentages(watcher.progressCaptions);
        QVERIFY2(!percentages.empty(), qPrintable(watcher.progressCaptions.join(u'|')));
        QVERIFY(std::ranges::is_sorted(percentages));
        QVERIFY(percentages.back() > 0 && percentages.back() <= 100);
    }
    QVERIFY(dlg.Transfer().m_pProgressBox == nullptr);
    // What the keypad holds counts as saved.
    QVERIFY(!dlg.Document().History().Modified());
    QFile state(m_keypadFile);
    QVERIFY(state.open(QIODevice::ReadOnly));
    const QByteArray stored = state.readAll();
    const auto expected = Packed(written);
    // The keypad file must hold exactly the packed image of the written configuration, kImageSize
    // bytes.
    QCOMPARE(stored, QByteArray(reinterpret_cast<const char*>(expected.data()), static_cast<qsizetype>(kImageSize)));

    // Emptied on screen, then read back from the keypad.
    static_cast<void>(ResetAll(config));
    // After ResetAll the faces are refreshed by hand, so the blank key 0 shows the reset reached
    // the screen before Read.
    for (int k = 0; k < KeyCount; ++k)
        dlg.RefreshKeyFace(k);
    QCOMPARE(dlg.KeyButton(0).text(), QString());
    // Nothing unsaved, so Read has nothing to ask first.
    dlg.Document().History().MarkSaved();
    {
        BoxWatcher watcher(dlg);
        dlg.OnReadKeyboard();
        QCOMPARE(watcher.boxes.size(), std::size_t{1});
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Keyboard data read success !"));
        QVERIFY(watcher.boxes[0].overProgressBox);
    }
    QVERIFY(dlg.Transfer().m_bReadSucceeded);
    QVERIFY(!dlg.Document().History().Modified());
    QVERIFY(dlg.Document().History().Stack().canUndo());  // Read is undone like any change
    // Read must bring back exactly what Write stored: the packed image, the mode and the disabled
    // track.
    QVERIFY(Packed(config) == expected);
    QCOMPARE(config.keyProperty.mode, 1);
    QCOMPARE(config.tracks[2].enabled, 0);
    // Every face shows what was read, on the layer shown.
    QCOMPARE(dlg.KeyButton(0).text(), QStringLiteral("LShift\r\nA"));
    QCOMPARE(dlg.KeyButton(4).text(), QStringLiteral("L3"));
    QCOMPARE(dlg.KeyButton(20).text(), QString());
}

// The keypad holds no legend texts: Write leaves them unsaved, and Read,
// with nothing else unsaved, asks nothing and keeps them.
void TransferTest::legendTextsStayOutOfTheKeypad()
{
    CZirelUnpDlg& dlg = Window();
    PlugKeypad();
    // Both changes go into one recorded step, so a keypad change and a legend change sit in the
    // history together.
    static_cast<void>(dlg.Document().History().Record([&dlg, this] {
        SetCodes(m_app.m_config, 0, 0, {kA});
        dlg.Document().Legends().SetCustom(0, 0, "Coffee");
    }));
    {
        BoxWatcher watcher(dlg);
        dlg.OnWriteKeyboard();
        QCOMPARE(watcher.boxes.size(), std::size_t{1});
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Keyboard data write success !"));
    }
    // After Write the keypad settings count as saved, but the window stays modified because the
    // legend is still unsaved.
    QVERIFY(!dlg.Document().History().KeypadSettingsModified());
    QVERIFY(dlg.isWindowModified());
    {
        BoxWatcher watcher(dlg);
        dlg.OnReadKeyboard();
        QCOMPARE(watcher.boxes.size(), std::size_t{1});
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Keyboard data read success !"));
    }
    // The legend survives Read, and the window stays marked modified for it.
    QCOMPARE(dlg.Document().Legends().Custom(0, 0), std::optional<std::string>("Coffee"));
    QVERIFY(dlg.isWindowModified());
}

void TransferTest::unplugDuringRead()
{
    CZirelUnpDlg& dlg = Window();
    // A keypad holding other keys than the window.
    KeyboardConfig keypad;
    // The keypad's image has kB on key 3 while the window has kA. A Read that took effect would
    // therefore show in both the configuration and the face.
    InitDefaults(keypad);
    SetCodes(keypad, 3, 0, {kB});
    const auto written = Packed(keypad);
    PlugKeypad(QByteArray(reinterpret_cast<const char*>(written.data()), static_cast<qsizetype>(kImageSize)));

    KeyboardConfig& config = m_app.m_config;
    SetCodes(config, 3, 0, {kA});
    dlg.RefreshKeyFace(3);
    const KeyboardConfig before = config;
    // As if just saved: Read has nothing to ask first.
    dlg.Document().History().MarkSaved();

    BoxWatcher watcher(dlg);
    // Removing the file once the progress box shows unplugs the keypad in the middle of the read.
    watcher.onProgressBox = [this] { QFile::remove(m_keypadFile); };
    dlg.OnReadKeyboard();

    QCOMPARE(watcher.boxes.size(), std::size_t{1});
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("Keyboard data read failed !"));
    QVERIFY(watcher.boxes[0].overProgressBox);
    // The failure box comes over the progress box while the status already shows off-line.
    QVERIFY(!watcher.boxes[0].online);
    QVERIFY(dlg.Transfer().m_pProgressBox == nullptr);
    QCOMPARE(dlg.StatusText().text(), QStringLiteral("USB Off-Line"));
    QVERIFY(!dlg.Transfer().m_bReadSucceeded);
    // A failed Read leaves the configuration and key 3's face as they were.
    QVERIFY(Packed(config) == Packed(before));
    QCOMPARE(dlg.KeyButton(3).text(), QStringLiteral("a"));
}

void TransferTest::noKeypad_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void TransferTest::noKeypad()
{
    QFETCH(bool, write);
    CZirelUnpDlg& dlg = Window();
    // PlugKeypad is not called and init removed the file, so the window starts off-line.
    QVERIFY(!dlg.Status().Online());
    SetCodes(m_app.m_config, 1, 0, {kA});
    const auto before = Packed(m_app.m_config);

    BoxWatcher watcher(dlg);
    write ? dlg.OnWriteKeyboard() : dlg.OnReadKeyboard();

    QCOMPARE(watcher.boxes.size(), std::size_t{1});
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("No Device"));
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("Please connect the Keyboard via Usb Cable !"));
    // The no-device box comes with no progress box before it. The missing file shows the attempt
    // created nothing.
    QVERIFY(!watcher.boxes[0].overProgressBox);
    QVERIFY(watcher.progressCaptions.isEmpty());
    QVERIFY(Packed(m_app.m_config) == before);
    QVERIFY(!QFile::exists(m_keypadFile));
}

void TransferTest::refusedTransferShowsTheFailureAtOnce_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("text");
    QTest::newRow("read") << false << QStringLiteral("Keyboard data read failed !");
    QTest::newRow("write") << true << QStringLiteral("Keyboard data write failed!");
}

void TransferTest::refusedTransferShowsTheFailureAtOnce()
{
    QFETCH(bool, write);
    QFETCH(QString, text);
    CZirelUnpDlg& dlg = Window();
    // The window still believes in a keypad the link no longer has open:
    // the link refuses the transfer and no result will come.
    dlg.Status().OnLinkOnline();
    QVERIFY(dlg.Status().Online());

    BoxWatcher watcher(dlg);
    write ? dlg.OnWriteKeyboard() : dlg.OnReadKeyboard();

    QCOMPARE(watcher.boxes.size(), std::size_t{1});
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Data Transmission"));
    QCOMPARE(watcher.boxes[0].text, text);
    // The failure box comes straight away, with no progress box before it and none left open.
    QVERIFY(!watcher.boxes[0].overProgressBox);
    QVERIFY(watcher.progressCaptions.isEmpty());
    QVERIFY(dlg.Transfer().m_pProgressBox == nullptr);
}

void TransferTest::progressWithoutTransferIsIgnored()
{
    CZirelUnpDlg& dlg = Window();
    BoxWatcher watcher(dlg);
    // A progress message arrives with no transfer running; the 50 ms wait lets it be delivered.
    dlg.post(WM_LINK_PROGRESS, 50, 0);
    QTest::qWait(50);
    QVERIFY(watcher.boxes.empty());
    QVERIFY(watcher.progressCaptions.isEmpty());
    // It must open no box and leave the window shown.
    QVERIFY(dlg.isVisible());
}

void TransferTest::keypadInUseByAnotherProgram_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

// Another program's transfer holds the keypad's lock: nothing is sent, the
// box says why, and the keypad is the window's again once the lock is gone.
void TransferTest::keypadInUseByAnotherProgram()
{
#if defined(Q_OS_UNIX)
    QFETCH(bool, write);
    CZirelUnpDlg& dlg = Window();
    PlugKeypad();
    // The keypad's bytes before the attempt, compared afterwards to show nothing was written.
    const QByteArray held = testing::FileBytes(m_keypadFile);
    const QByteArray lockPath = QFile::encodeName(m_keypadFile + QStringLiteral(".lock"));
    // This process takes an exclusive lock on the keypad file's .lock companion. The window's link
    // is expected to treat that as another program's transfer.
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(lock >= 0);
    // LOCK_NB makes flock fail rather than wait, so a lock already held fails the test instead of
    // hanging it.
    QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
    {
        BoxWatcher watcher(dlg);
        write ? dlg.OnWriteKeyboard() : dlg.OnReadKeyboard();
        QCOMPARE(watcher.boxes.size(), std::size_t{1});
        QCOMPARE(watcher.boxes[0].title, QStringLiteral("Keypad in Use"));
        QVERIFY2(watcher.boxes[0].text.startsWith(QStringLiteral("The keypad is in use by another program")),
                 qPrintable(watcher.boxes[0].text));
        QVERIFY(watcher.progressCaptions.isEmpty());
    }
    QCOMPARE(testing::FileBytes(m_keypadFile), held);
    ::unlink(lockPath.constData());
    ::close(lock);

    // With the lock file removed and its descriptor closed, the lock is gone. The same command
    // then reaches the keypad and ends in the usual Data Transmission box.
    BoxWatcher watcher(dlg);
    write ? dlg.OnWriteKeyboard() : dlg.OnReadKeyboard();
    QCOMPARE(watcher.boxes.size(), std::size_t{1});
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Data Transmission"));
#else
    QSKIP("the keypad's lock is tested where flock exists");
#endif
}

QTEST_MAIN(TransferTest)
#include "transfer_test.moc"
