// The Open and Save commands, offscreen, with the file dialog answered by
// the test: the settings the dialog is given, the exact bytes of a saved
// file, Open of what Save wrote, and every way a file can fail to be read or
// written, after which the configuration and the old file stay as they were.
#include "app/file_commands.h"
#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/resources.h"
#include "model/config_text.h"
#include "model/file_bytes.h"
#include "model/key_codes.h"
#include "tests/app/dialog_test_support.h"
#include "tests/model/config_summary.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// A file too large to hold asks for more memory than there is; under the
// sanitizers too, the allocation must fail the ordinary way.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif

using namespace velno;

namespace {

constexpr KeyCode kA = 42;

// What the process itself may do with a file, rather than its mode bits.
constexpr QFileDevice::Permissions kUserPermissions{QFileDevice::ReadUser | QFileDevice::WriteUser
                                                    | QFileDevice::ExeUser};

// What the command gave the file dialog.
struct DialogSeen {
    QFileDialog::AcceptMode kind = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QString folder;
    QStringList filters;
    QString defaultSuffix;
    QStringList selected;
    bool confirmsOverwrite = false;
    bool native = false;
};

// The configuration of the example file: key 1 "Caps" "a", key 2 switching
// to layer 2, key 3 "Delay0.5s" on layer 2, default tracks, properties 1 1 0.
KeyboardConfig ExampleConfig()
{
    KeyboardConfig config;
    InitDefaults(config);
    AssignCodes(config.keys[0].layers[0], std::vector<KeyCode>{KEY_CAPS, kA});
    config.keys[1].layerSwitch = 2;
    AssignCodes(config.keys[2].layers[1], std::vector<KeyCode>{KEY_DELAY});
    config.keyProperty = {1, 1, 0};
    return config;
}

// Something in every part of the configuration that a file carries.
KeyboardConfig BusyConfig()
{
    KeyboardConfig config = ExampleConfig();
    AssignCodes(config.keys[20].layers[2], std::vector<KeyCode>{1, 2, 3, 106, 0});
    AssignCodes(config.keys[7].layers[0], std::vector<KeyCode>{kA});
    config.keys[7].layerSwitch = 3;
    config.tracks[1].enabled = 0;
    config.tracks[2].enterAtEnd = 0;
    AssignCodes(config.tracks[2].prefix, std::vector<KeyCode>{10, 11, 12});
    AssignCodes(config.tracks[0].suffix, std::vector<KeyCode>{});
    config.keyProperty = {0, 1, 1};
    return config;
}

// Not what any file gives: what Open must leave alone when it fails.
KeyboardConfig ConfigBeforeOpen()
{
    KeyboardConfig config = BusyConfig();
    config.currentLayer = 2;
    config.currentKey = 9;
    AssignCodes(config.keys[4].layers[0], std::vector<KeyCode>{kA});
    config.keyProperty = {1, 0, 1};
    return config;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The local time written on the date line of a file's text.
std::optional<LocalTime> DateLineTime(const QByteArray& bytes)
{
    static const QRegularExpression dateLine(
        QStringLiteral("\\r\\n\\* @date\\t{4}(\\d{4})-(\\d\\d)-(\\d\\d) ([ \\d]\\d):([ \\d]\\d):([ \\d]\\d)\\r\\n"));
    const QRegularExpressionMatch match = dateLine.match(QString::fromLatin1(bytes));
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&match](int n) { return match.captured(n).trimmed().toInt(); };
    return LocalTime{field(1), field(2), field(3), field(4), field(5), field(6)};
}

QDateTime ToDateTime(const LocalTime& time)
{
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogSettings_data();
    void dialogSettings();
    void saveWritesTheExactBytes_data();
    void saveWritesTheExactBytes();
    void openRestoresWhatSaveWrote();
    void realDialogsSaveAndOpenUserDat();
    void saveFailures_data();
    void saveFailures();
    void saveFailingPartWayKeepsTheOldFile();
    void openFailures_data();
    void openFailures();
    void openOfAFileWithoutConfiguration_data();
    void openOfAFileWithoutConfiguration();

private:
    [[nodiscard]] QString InData(const QString& name) const { return QDir(m_dataFolder).filePath(name); }
    // Runs Open into `config`, noting the keys it reports loaded.
    void Open(KeyboardConfig& config);
    // One failure box, with this text, was shown.
    void VerifyOneBox(const QString& text);

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_dataFolder;
    QString m_answer;  // the dialog's answer: a path, or empty for Cancel
    std::vector<DialogSeen> m_dialogs;
    std::vector<testing::SeenBox> m_boxes;
    std::vector<int> m_loaded;
    QTimer m_boxAnswerer;
};

void FileCommandsTest::initTestCase()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    m_dataFolder = platform::DataFolder();
    QVERIFY(m_dataFolder.startsWith(m_home->path()));

    // Every box the commands show is noted and answered with its "Ok".
    m_boxAnswerer.setInterval(10);
    connect(&m_boxAnswerer, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<CMsgBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        m_boxes.push_back(testing::Seen(*box));
        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        if (buttons.size() == 1)
            buttons.front()->click();
        else
            box->done(-1);
    });
    m_boxAnswerer.start();
}

void FileCommandsTest::init()
{
    platform::SetLanguageInForce(Language::English);
    QDir(m_dataFolder).removeRecursively();
    QVERIFY(QDir().mkpath(m_dataFolder));
    m_answer.clear();
    m_dialogs.clear();
    m_boxes.clear();
    m_loaded.clear();
    SetFileDialogAnswer([this](const QFileDialog& dialog) {
        m_dialogs.push_back({dialog.acceptMode(), dialog.fileMode(), dialog.directory().absolutePath(),
                             dialog.nameFilters(), dialog.defaultSuffix(), dialog.selectedFiles(),
                             !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                             !dialog.testOption(QFileDialog::DontUseNativeDialog)});
        return m_answer;
    });
}

void FileCommandsTest::cleanup() { SetFileDialogAnswer({}); }

void FileCommandsTest::Open(KeyboardConfig& config)
{
    OpenConfigFile(nullptr, config, [this](int k) { m_loaded.push_back(k); });
}

void FileCommandsTest::VerifyOneBox(const QString& text)
{
    QCOMPARE(m_boxes.size(), std::size_t(1));
    const testing::SeenBox& box = m_boxes.front();
    QCOMPARE(box.title, QStringLiteral("Work Failed"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("Ok")});
    QCOMPARE(box.icon, MsgBoxIcon(MSGBOX_ICON_ERROR).pixmap(QSize(32, 32), qApp->devicePixelRatio()).toImage());
}

void FileCommandsTest::dialogSettings_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QFileDialog::FileMode>("fileMode");
    QTest::addColumn<QString>("offered");

    QTest::newRow("Open") << false << QFileDialog::ExistingFile << QString();
    QTest::newRow("Save") << true << QFileDialog::AnyFile << QStringLiteral("USER.dat");
}

void FileCommandsTest::dialogSettings()
{
    QFETCH(bool, save);
    QFETCH(QFileDialog::FileMode, fileMode);
    QFETCH(QString, offered);
    WriteFile(InData(QStringLiteral("USER.dat")), "<1 1 5 >\r\n");
    KeyboardConfig config = ConfigBeforeOpen();

    // Cancelled: nothing is read, written or said.
    if (save)
        SaveConfigFile(nullptr, config);
    else
        Open(config);

    QCOMPARE(m_dialogs.size(), std::size_t(1));
    const DialogSeen& dialog = m_dialogs.front();
    QCOMPARE(dialog.kind, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode, fileMode);
    QCOMPARE(dialog.folder, m_dataFolder);
    QCOMPARE(dialog.filters, QStringList{QStringLiteral("DAT Files (*.dat)")});
    QCOMPARE(dialog.defaultSuffix, QStringLiteral("dat"));
    QCOMPARE(dialog.selected, offered.isEmpty() ? QStringList() : QStringList{InData(offered)});
    QVERIFY(dialog.confirmsOverwrite);
    QVERIFY(dialog.native);

    QCOMPARE(testing::Summary(config), testing::Summary(ConfigBeforeOpen()));
    QVERIFY(m_loaded.empty());
    QVERIFY(m_boxes.empty());
    QCOMPARE(QDir(m_dataFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("USER.dat")});
    QCOMPARE(testing::FileBytes(InData(QStringLiteral("USER.dat"))), QByteArray("<1 1 5 >\r\n"));
}

void FileCommandsTest::saveWritesTheExactBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("old");

    QTest::newRow("new USER.dat") << QStringLiteral("USER.dat") << QByteArray();
    QTest::newRow("over a longer file") << QStringLiteral("USER.dat") << QByteArray(5000, 'x');
    QTest::newRow("name beyond ASCII") << QStringLiteral("键盘 1.dat") << QByteArray();
}

void FileCommandsTest::saveWritesTheExactBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, old);
    const QString path = InData(name);
    if (!old.isEmpty())
        WriteFile(path, old);
    m_answer = path;
    const KeyboardConfig config = ExampleConfig();

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    SaveConfigFile(nullptr, config);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QVERIFY(m_boxes.empty());
    const QByteArray bytes = testing::FileBytes(path);
    const std::optional<LocalTime> time = DateLineTime(bytes);
    QVERIFY(time.has_value());
    QVERIFY(ToDateTime(*time) >= before.addMSecs(-before.time().msec()));
    QVERIFY(ToDateTime(*time) <= after);
    const std::string expected = FileBytesFromConfigText(BuildConfigText(config, name.toStdString(), *time));
    QCOMPARE(bytes, QByteArray::fromStdString(expected));

    // The same facts, spelled out: the name only, CR LF, one zero byte at
    // the end, no byte-order mark.
    QVERIFY(bytes.startsWith(QByteArray(63, '*') + "\r\n* @file\t\t\t\t" + name.toUtf8() + "\r\n"));
    QVERIFY(bytes.endsWith("* @content\t\tEnd\r\n" + QByteArray(63, '*') + "\r\n" + QByteArray(1, '\0')));
    QCOMPARE(bytes.count('\0'), 1);
    QCOMPARE(bytes.count("\r\n"), 92);
    QCOMPARE(bytes.count('\n'), 92);
    QVERIFY(bytes.contains("\r\n<1 1 42 43 >\r\n<1 2 >\r\n<1 3 >\r\n<2 1 109 >\r\n<2 2 109 >\r\n<2 3 109 >\r\n"
                           "<3 1 >\r\n<3 2 114 >\r\n<3 3 >\r\n"));
    if (name == QStringLiteral("USER.dat"))
        QCOMPARE(bytes.size(), 1730);
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_dataFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{name});
}

void FileCommandsTest::openRestoresWhatSaveWrote()
{
    m_answer = InData(QStringLiteral("busy.dat"));
    const KeyboardConfig saved = BusyConfig();
    SaveConfigFile(nullptr, saved);
    QVERIFY(m_boxes.empty());

    KeyboardConfig config = ConfigBeforeOpen();
    Open(config);

    QVERIFY(m_boxes.empty());
    QCOMPARE(m_dialogs.back().kind, QFileDialog::AcceptOpen);
    // A switch key comes back with empty layers: the file holds no codes
    // for it.
    KeyboardConfig expected = saved;
    expected.keys[7].layers = {};
    QCOMPARE(testing::Summary(config), testing::Summary(expected));
    QCOMPARE(config.currentLayer, 2);
    QCOMPARE(config.currentKey, 9);
    std::vector<int> everyKey(KeyCount);
    std::iota(everyKey.begin(), everyKey.end(), 0);
    QCOMPARE(m_loaded, everyKey);
}

void FileCommandsTest::realDialogsSaveAndOpenUserDat()
{
    SetFileDialogAnswer({});
    // Answers the next file dialog: first the offer as it stands, then the
    // name typed into the open dialog.
    // The dialog is looked for until it shows, however slowly it comes up.
    const auto answerDialog = [](const QString& typed) {
        auto* poll = new QTimer;
        auto* waited = new QElapsedTimer;
        waited->start();
        QObject::connect(poll, &QTimer::timeout, [poll, waited, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                if (waited->elapsed() > 20000) {
                    poll->deleteLater();
                    delete waited;
                }
                return;
            }
            poll->deleteLater();
            delete waited;
            auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!typed.isEmpty() && nameEdit != nullptr) {
                nameEdit->clear();
                QTest::keyClicks(nameEdit, typed);
            }
            QMetaObject::invokeMethod(dialog, "accept");
            // A dialog that did not take the answer ends as cancelled.
            QTimer::singleShot(1000, dialog, &QFileDialog::reject);
        });
        poll->start(20);
    };

    answerDialog(QString());
    SaveConfigFile(nullptr, BusyConfig());
    const QByteArray bytes = testing::FileBytes(InData(QStringLiteral("USER.dat")));
    QVERIFY(bytes.contains("\r\n* @file\t\t\t\tUSER.dat\r\n"));

    KeyboardConfig config = ConfigBeforeOpen();
    answerDialog(QStringLiteral("USER.dat"));
    Open(config);

    QVERIFY(m_boxes.empty());
    QCOMPARE(config.keyProperty.mode, 1);
    QCOMPARE(config.keys[7].layerSwitch, 3);
    QCOMPARE(config.keys[4].layers[0].count, 0);
    QCOMPARE(m_loaded.size(), std::size_t(KeyCount));
}

void FileCommandsTest::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("old");  // the old file's content, if there is one
    QTest::addColumn<bool>("folderInItsPlace");

    QTest::newRow("read-only file") << QStringLiteral("USER.dat") << QByteArray("<1 1 5 >\r\n") << false;
    QTest::newRow("folder that does not exist") << QStringLiteral("missing/USER.dat") << QByteArray() << false;
    QTest::newRow("folder in the file's place") << QStringLiteral("USER.dat") << QByteArray() << true;
}

void FileCommandsTest::saveFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, old);
    QFETCH(bool, folderInItsPlace);
    const QString path = InData(name);
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!old.isEmpty()) {
        WriteFile(path, old);
        QVERIFY(QFile::setPermissions(path, readOnly));
    }
    if (folderInItsPlace)
        QVERIFY(QDir().mkpath(path));
    const auto restore =
        qScopeGuard([&path] { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    m_answer = path;

    SaveConfigFile(nullptr, ExampleConfig());

    VerifyOneBox(QStringLiteral("Create file failed !"));
    const QStringList left = QDir(m_dataFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    if (!old.isEmpty()) {
        QCOMPARE(testing::FileBytes(path), old);
        QCOMPARE(QFileInfo(path).permissions() & ~kUserPermissions, readOnly);
        QCOMPARE(left, QStringList{name});
    } else if (folderInItsPlace) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(left, QStringList{name});
    } else {
        QVERIFY(left.isEmpty());
    }
}

void FileCommandsTest::saveFailingPartWayKeepsTheOldFile()
{
#if defined(Q_OS_UNIX)
    // The file system refuses to let any file grow past 100 bytes, as a full
    // disk would, part-way through the new file's 1730.
    const QString path = InData(QStringLiteral("USER.dat"));
    const QByteArray old = QByteArray::fromStdString(
        FileBytesFromConfigText(BuildConfigText(BusyConfig(), "USER.dat", {2024, 3, 5, 9, 5, 7})));
    WriteFile(path, old);
    m_answer = path;

    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 100;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    {
        const auto restore = qScopeGuard([&saved, previousHandler] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        });
        SaveConfigFile(nullptr, ExampleConfig());
    }

    VerifyOneBox(QStringLiteral("Create file failed !"));
    QCOMPARE(testing::FileBytes(path), old);
    QCOMPARE(QDir(m_dataFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("USER.dat")});
#else
    QSKIP("the file size limit is a POSIX facility");
#endif
}

void FileCommandsTest::openFailures_data()
{
    QTest::addColumn<QString>("path");  // relative: in the data folder

    QTest::newRow("missing file") << QStringLiteral("missing.dat");
    QTest::newRow("a folder") << QStringLiteral("folder.dat");
    // Opens, then fails on the first read.
    if (QFileInfo::exists(QStringLiteral("/proc/self/mem")))
        QTest::newRow("read error") << QStringLiteral("/proc/self/mem");
#if defined(Q_OS_UNIX)
    // Neither would ever end: the window must not wait on them.
    QTest::newRow("a FIFO") << QStringLiteral("fifo.dat");
    QTest::newRow("a device") << QStringLiteral("/dev/zero");
#endif
}

void FileCommandsTest::openFailures()
{
    QFETCH(QString, path);
    QVERIFY(QDir().mkpath(InData(QStringLiteral("folder.dat"))));
#if defined(Q_OS_UNIX)
    QFile::remove(InData(QStringLiteral("fifo.dat")));
    QCOMPARE(mkfifo(QFile::encodeName(InData(QStringLiteral("fifo.dat"))).constData(), 0600), 0);
#endif
    m_answer = QDir(m_dataFolder).absoluteFilePath(path);
    KeyboardConfig config = ConfigBeforeOpen();

    Open(config);

    VerifyOneBox(QStringLiteral("Open file failed !"));
    QCOMPARE(testing::Summary(config), testing::Summary(ConfigBeforeOpen()));
    QCOMPARE(config.currentLayer, 2);
    QVERIFY(m_loaded.empty());
}

void FileCommandsTest::openOfAFileWithoutConfiguration_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("tooLarge");

    QTest::newRow("prose") << QByteArray("Dear user,\r\nthis is a letter, not a key set.\r\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    static constexpr char afterZero[] = "prose\0<1 1 5 >\r\n<255 >\r\n";
    QTest::newRow("records after the zero byte") << QByteArray(afterZero, sizeof afterZero - 1) << false;
    QTest::newRow("too large to hold") << QByteArray() << true;
}

void FileCommandsTest::openOfAFileWithoutConfiguration()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, tooLarge);
    QString path = InData(QStringLiteral("letter.dat"));
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    WriteFile(path, content);
    if (tooLarge) {
        // A sparse file larger than any address space; where this file
        // system cannot hold one, the memory file system may.
        constexpr qint64 kHuge = qint64(1) << 60;
        QFile huge(path);
        if (!huge.resize(kHuge)) {
            huge.remove();
            path = QStringLiteral("/dev/shm/velno-file-commands-test-%1.dat").arg(QCoreApplication::applicationPid());
            huge.setFileName(path);
            if (!huge.open(QIODevice::WriteOnly) || !huge.resize(kHuge))
                QSKIP("no file system here holds a sparse file that large");
        }
    }
    m_answer = path;
    KeyboardConfig config = ConfigBeforeOpen();

    Open(config);

    QVERIFY(m_boxes.empty());
    // Every key empty, the default tracks, key properties 0 0 0.
    QCOMPARE(testing::Summary(config), std::string());
    QCOMPARE(config.currentLayer, 2);
    QCOMPARE(m_loaded.size(), std::size_t(KeyCount));
}

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
