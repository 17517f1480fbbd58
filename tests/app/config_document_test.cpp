// The document under the main window, driven without a window: the
// question before edits are set aside and its three answers, New, Open and
// Save with the current file and the legend file, and the hand-over to the
// next instance.
#include "app/config_document.h"
#include "app/file_commands.h"
#include "app/msg_box.h"
#include "tests/app/dialog_test_support.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velno;
using namespace velno::testing;

namespace {

constexpr KeyCode kA = 42;

}  // namespace

class ConfigDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setAside_data();
    void setAside();
    void openSaveAndNewKeepTheFileName();
    void handoverCarriesTheWholeDocument();

private:
    // An edit of the document, one step of its history.
    void Edit(int k);

    std::unique_ptr<QTemporaryDir> m_folder;
    KeyboardConfig m_config;
    std::unique_ptr<ConfigDocument> m_document;
    int m_asked = 0;
    int m_answer = IDCANCEL;
    QString m_fileAnswer;  // the file dialogs' choice; empty: Cancel
    QStringList m_offered;  // what each file dialog offered
};

void ConfigDocumentTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    InitDefaults(m_config);
    m_document = std::make_unique<ConfigDocument>(m_config, nullptr, [] {});
    m_asked = 0;
    m_offered.clear();
    m_fileAnswer.clear();
    m_document->SetUnsavedQuestion([this] {
        ++m_asked;
        return m_answer;
    });
    SetFileDialogAnswer([this](const QFileDialog& dialog) {
        m_offered << (dialog.selectedFiles().isEmpty() ? QString() : dialog.selectedFiles().constFirst());
        return m_fileAnswer;
    });
}

void ConfigDocumentTest::cleanup()
{
    SetFileDialogAnswer({});
    m_document.reset();
}

void ConfigDocumentTest::Edit(int k)
{
    QVERIFY(m_document->Record([this, k] { SetCodes(m_config, k, 0, {kA}); }));
}

void ConfigDocumentTest::setAside_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");  // the file the save dialog picks; empty: Cancel
    QTest::addColumn<bool>("setAside");
    QTest::newRow("discard") << int(IDNO) << QString() << true;
    QTest::newRow("cancel") << int(IDCANCEL) << QString() << false;
    QTest::newRow("save") << int(IDYES) << QStringLiteral("kept.dat") << true;
    QTest::newRow("save, then cancel the dialog") << int(IDYES) << QString() << false;
}

// Unsaved edits are asked about before New drops them; the answer decides.
void ConfigDocumentTest::setAside()
{
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, setAside);
    QVERIFY(m_document->New().has_value());
    QCOMPARE(m_asked, 0);  // nothing to lose yet

    Edit(3);
    m_answer = answer;
    m_fileAnswer = saveAs.isEmpty() ? QString() : m_folder->filePath(saveAs);
    const std::optional<KeySet> shown = m_document->New();
    QCOMPARE(m_asked, 1);
    QCOMPARE(shown.has_value(), setAside);
    QCOMPARE(m_config.keys[3].layers[0].count, setAside ? 0 : 1);
    QCOMPARE(m_document->History().Modified(), false == setAside);
    if (!saveAs.isEmpty())
        QVERIFY(QFile::exists(m_fileAnswer));
}

void ConfigDocumentTest::openSaveAndNewKeepTheFileName()
{
    const QString file = m_folder->filePath(QStringLiteral("shop.dat"));
    Edit(4);
    QVERIFY(m_document->Record([this] { m_document->Legends().SetCustom(0, 4, "Tea"); }));
    m_fileAnswer = file;
    QVERIFY(m_document->Save());
    QCOMPARE(m_document->FileName(), file);
    QVERIFY(!m_document->History().Modified());
    QVERIFY(QFile::exists(file + QStringLiteral(".legend")));

    // Saving again offers the same file.
    Edit(5);
    QVERIFY(m_document->Save());
    QCOMPARE(m_offered.size(), 2);
    QCOMPARE(QFileInfo(m_offered.last()).fileName(), QStringLiteral("shop.dat"));

    QVERIFY(m_document->New().has_value());
    QVERIFY(m_document->FileName().isEmpty());
    QVERIFY(m_document->Legends().Empty());

    std::vector<int> loaded;
    QVERIFY(m_document->Open([&loaded](int k) { loaded.push_back(k); }));
    QCOMPARE(loaded.size(), std::size_t{KeyCount});
    QCOMPARE(m_document->FileName(), file);
    QCOMPARE(m_config.keys[5].layers[0].count, 1);
    QCOMPARE(m_document->Legends().Custom(0, 4), std::optional<std::string>("Tea"));
    QVERIFY(!m_document->History().Modified());
    // Open is one step: Undo brings back the document before it.
    m_document->History().Stack().undo();
    QCOMPARE(m_config.keys[5].layers[0].count, 0);

    m_fileAnswer.clear();
    QVERIFY(!m_document->Open([](int) {}));  // cancelled
}

// What a language switch hands over comes back whole in the next instance,
// unsaved changes still unsaved.
void ConfigDocumentTest::handoverCarriesTheWholeDocument()
{
    const QString file = m_folder->filePath(QStringLiteral("shop.dat"));
    m_fileAnswer = file;
    Edit(1);
    QVERIFY(m_document->Save());
    Edit(2);
    QVERIFY(m_document->Record([this] { m_document->Legends().SetCustom(1, 2, "Milk"); }));
    QVERIFY(m_document->WriteHandover(m_folder->path()));

    KeyboardConfig next;
    InitDefaults(next);
    ConfigDocument taken(next, nullptr, [] {});
    taken.TakeHandover(m_folder->path());
    QVERIFY(SameKeypadSettings(next, m_config));
    QCOMPARE(taken.FileName(), file);
    QCOMPARE(taken.Legends(), m_document->Legends());
    QVERIFY(taken.History().Modified());
    QVERIFY(taken.History().KeypadSettingsModified());

    // Taken once: a second start finds nothing.
    KeyboardConfig third;
    InitDefaults(third);
    ConfigDocument none(third, nullptr, [] {});
    none.TakeHandover(m_folder->path());
    QVERIFY(none.FileName().isEmpty());
    QVERIFY(!none.History().Modified());
}

QTEST_MAIN(ConfigDocumentTest)
#include "config_document_test.moc"
