// The keypad's status as the main window shows it, driven by a link to the
// virtual keypad: plugged in and out, refused to this user and then
// allowed, and a state file that cannot serve.
#include "app/keypad_status.h"
#include <velno/link_messages.h>
#include <velno/virtual_keypad.h>
#include <velno/window_handle.h>
#include <velno/zirel_interface.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace velno;
using namespace std::chrono_literals;
using State = KeypadStatus::State;

namespace {

// Hands the link's messages to a status on the test's thread, as the main
// window does.
class StatusWindow : public QObject, public MessageWindow {
public:
    explicit StatusWindow(KeypadStatus& status)
        : m_status(status)
    {
    }

    void post(UINT message, WPARAM, LPARAM) override
    {
        QMetaObject::invokeMethod(
            this,
            [this, message] {
                if (message == WM_LINK_ONLINE)
                    m_status.OnLinkOnline();
                else if (message == WM_LINK_OFFLINE)
                    m_status.OnLinkOffline();
            },
            Qt::QueuedConnection);
    }

private:
    KeypadStatus& m_status;
};

// A short look-again interval, so that granted access shows at once.
constexpr auto kQuickCheck = 20ms;
constexpr int kNotice = 3000;  // ms a plug or an unplug may take to be noticed

}  // namespace

class KeypadStatusTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsPlugAndUnplug();
    void refusedThenAllowedThenPulledOut();
    void virtualKeypadThatCannotServe();

private:
    void Start();
    [[nodiscard]] bool Plug(QFileDevice::Permissions permissions);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_keypadFile;
    std::unique_ptr<CZirelInterface> m_link;
    std::unique_ptr<KeypadStatus> m_status;
    std::unique_ptr<StatusWindow> m_window;
};

void KeypadStatusTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_keypadFile = m_folder->filePath(QStringLiteral("keypad.state"));
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_keypadFile));
}

void KeypadStatusTest::cleanup()
{
    if (m_link)
        m_link->Close();
    m_window.reset();
    m_status.reset();
    m_link.reset();
    QFile::setPermissions(m_keypadFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_folder.reset();
}

void KeypadStatusTest::Start()
{
    m_link = std::make_unique<CZirelInterface>();
    m_status = std::make_unique<KeypadStatus>(*m_link, kQuickCheck);
    m_window = std::make_unique<StatusWindow>(*m_status);
    m_status->Start();
    QVERIFY(m_link->Open(m_window.get()));
}

bool KeypadStatusTest::Plug(QFileDevice::Permissions permissions)
{
    // Given its permissions before it appears: the link never sees it otherwise.
    QFile plug(m_keypadFile + QStringLiteral(".new"));
    return plug.open(QIODevice::WriteOnly) && plug.setPermissions(permissions) && plug.rename(m_keypadFile);
}

void KeypadStatusTest::followsPlugAndUnplug()
{
    Start();
    QCOMPARE(m_status->Current(), State::Offline);
    QVERIFY(Plug(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::Online, kNotice);
    QVERIFY(m_status->Online());
    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::Offline, kNotice);
}

void KeypadStatusTest::refusedThenAllowedThenPulledOut()
{
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    QVERIFY(Plug(readOnly));
    Start();
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::NoAccess, kNotice);
    QVERIFY(!m_status->Online());

    // An administrator applied the rule while the keypad stayed plugged in.
    QVERIFY(QFile::setPermissions(m_keypadFile, readOnly | QFileDevice::WriteOwner));
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::Online, kNotice);

    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::Offline, kNotice);
    // Refused again, then pulled out while refused.
    QVERIFY(Plug(readOnly));
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::NoAccess, kNotice);
    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_COMPARE_WITH_TIMEOUT(m_status->Current(), State::Offline, kNotice);
}

void KeypadStatusTest::virtualKeypadThatCannotServe()
{
    QVERIFY(QDir().mkpath(m_keypadFile));
    const auto removeGuard = qScopeGuard([this] { QDir(m_keypadFile).removeRecursively(); });
    Start();
    QCOMPARE(m_status->Current(), State::VirtualKeypadUnusable);
    // The link's messages never make it look usable.
    m_status->OnLinkOnline();
    m_status->OnLinkOffline();
    QCOMPARE(m_status->Current(), State::VirtualKeypadUnusable);
}

QTEST_GUILESS_MAIN(KeypadStatusTest)
#include "keypad_status_test.moc"
