// The document's undo history and modified state — the configuration and
// its legend texts — and the hand-over a language switch leaves for the next
// instance.
#include "app/edit_history.h"
#include "app/handover.h"
#include "tests/app/dialog_test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

using namespace velno;
using namespace velno::testing;

// QTEST_MAIN runs each private slot as its own test case; a slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class EditHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void stepsUndoAndRedoAndTheMarkFollows();
    void whatChangesNoSettingIsNoStep();
    void legendTextsAreOfTheDocumentButNotOfTheKeypad();
    void handoverGoesOverWhole();
    void handoverThatIsOldOrDamagedIsDroppedAndDeleted_data();
    void handoverThatIsOldOrDamagedIsDroppedAndDeleted();
};

void EditHistoryTest::stepsUndoAndRedoAndTheMarkFollows()
{
    KeyboardConfig config;
    InitDefaults(config);
    int restored = 0;
    // The callback counts restores: it is expected to run once for each undo or redo, not for
    // Record, which is why two records, two undos and two redos leave it at 4.
    CEditHistory history(config, [&restored] { ++restored; });
    QSignalSpy marks(&history, &CEditHistory::modifiedChanged);

    QVERIFY(history.Record([&config] { SetCodes(config, 0, 0, {42}); }));
    QVERIFY(history.Record([&config] { SetLayerSwitch(config, 1, 2); }));
    QVERIFY(history.Modified());
    // modifiedChanged fires only when the mark flips, so the second change adds no signal.
    QCOMPARE(marks.count(), 1);  // on the first change only

    // Undo keeps the user's place: the shown layer and the chosen key.
    config.currentLayer = 2;
    config.currentKey = 9;
    history.Stack().undo();
    QCOMPARE(config.keys[1].layerSwitch, 0);
    QCOMPARE(CodesOf(config.keys[0].layers[0]), std::vector<KeyCode>{42});
    QCOMPARE(config.currentLayer, 2);
    QCOMPARE(config.currentKey, 9);
    history.Stack().undo();
    QVERIFY(!history.Modified());  // back where it was saved
    QCOMPARE(marks.count(), 2);
    // The second signal is the flip back to unmodified, carried as false in its first argument.
    QCOMPARE(marks.last().at(0).toBool(), false);
    history.Stack().redo();
    history.Stack().redo();
    QCOMPARE(config.keys[1].layerSwitch, 2);
    QVERIFY(history.Modified());
    QCOMPARE(restored, 4);

    // Saved: not modified, and undoing past the save is a change again.
    history.MarkSaved();
    QVERIFY(!history.Modified());
    history.Stack().undo();
    QVERIFY(history.Modified());

    // Undone to the state saved by another road: not modified either.
    history.MarkSaved();
    config.currentLayer = 1;
    QVERIFY(history.Record([&config] { SetCodes(config, 5, 1, {7}); }));
    QVERIFY(history.Modified());
    QVERIFY(history.Record([&config] { ClearLayer(config, 5); }));
    // A clear that finds nothing to clear changes no setting, so Record returns false and adds no
    // step.
    QVERIFY(!history.Record([&config] { ClearLayer(config, 5); }));
    QVERIFY(!history.Modified());
}

void EditHistoryTest::whatChangesNoSettingIsNoStep()
{
    KeyboardConfig config;
    InitDefaults(config);
    CEditHistory history(config, {});
    // currentLayer is the user's place, not a setting: Record reports no change and leaves the
    // stack empty.
    QVERIFY(!history.Record([&config] { config.currentLayer = 1; }));
    QVERIFY(!history.Record([] {}));
    QVERIFY(!history.Stack().canUndo());
    QVERIFY(!history.Modified());
}

void EditHistoryTest::legendTextsAreOfTheDocumentButNotOfTheKeypad()
{
    KeyboardConfig config;
    InitDefaults(config);
    legend::LegendTexts legends;
    int restored = 0;
    // This overload also tracks the legend texts, so their changes become undo steps of the same
    // stack.
    CEditHistory history(config, legends, [&restored] { ++restored; });
    QSignalSpy marks(&history, &CEditHistory::modifiedChanged);

    QVERIFY(history.Record([&legends] { legends.SetCustom(0, 4, "Coffee"); }));
    QVERIFY(history.Modified());
    // Legend texts change the document but are not kept on the keypad, so the keypad flag stays
    // clear.
    QVERIFY(!history.KeypadSettingsModified());
    // Setting the same text again changes nothing and records no step.
    QVERIFY(!history.Record([&legends] { legends.SetCustom(0, 4, "Coffee"); }));
    QVERIFY(history.Record([&config] { SetCodes(config, 0, 0, {42}); }));
    QVERIFY(history.KeypadSettingsModified());

    // Written to the keypad: its settings are kept there, the texts are not.
    history.MarkKeypadSettingsSaved();
    QVERIFY(!history.KeypadSettingsModified());
    QVERIFY(history.Modified());
    // Still one signal: Modified has been true since the first change.
    QCOMPARE(marks.count(), 1);

    history.Stack().undo();
    QCOMPARE(legends.Custom(0, 4), std::optional<std::string>("Coffee"));
    history.Stack().undo();
    QVERIFY(legends.Empty());
    QCOMPARE(restored, 2);
    // The keypad was marked saved while it held code 42, so undoing that code is a keypad change
    // again.
    QVERIFY(history.KeypadSettingsModified());  // the keypad has the codes
    history.Stack().redo();
    history.Stack().redo();
    history.MarkSaved();
    QVERIFY(!history.Modified());
    QCOMPARE(history.SavedLegends(), legends);
    QCOMPARE(marks.last().at(0).toBool(), false);
}

void EditHistoryTest::handoverGoesOverWhole()
{
    QTemporaryDir folder;
    const QString path = HandoverPath(folder.path());
    Handover handover;
    InitDefaults(handover.current);
    InitDefaults(handover.saved);
    SetCodes(handover.current, 3, 2, {54, 42, 113, 53});
    SetLayerSwitch(handover.current, 20, 3);
    handover.current.tracks[1].enabled = 0;
    handover.current.keyProperty = {1, 0, 1};
    SetCodes(handover.saved, 0, 0, {1});
    // A non-ASCII name with a space, plus an empty custom text at layer 2 key 20, check that the
    // write and read keep every character and an entry whose text is empty.
    handover.fileName = QStringLiteral("/tmp/商店 keys.dat");
    handover.currentLegends.SetCustom(0, 0, "咖啡");
    handover.currentLegends.SetCustom(2, 20, "");
    handover.savedLegends.SetCustom(1, 3, "Tea");
    QVERIFY(WriteHandover(path, handover));

    const std::optional<Handover> taken = TakeHandover(path, QDateTime::currentDateTime());
    QVERIFY(taken);
    QVERIFY(SameKeypadSettings(taken->current, handover.current));
    QVERIFY(SameKeypadSettings(taken->saved, handover.saved));
    QCOMPARE(taken->fileName, handover.fileName);
    QCOMPARE(taken->currentLegends, handover.currentLegends);
    QCOMPARE(taken->savedLegends, handover.savedLegends);
    // Taking the hand-over deletes its file, so a second take finds nothing and returns no value.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!TakeHandover(path, QDateTime::currentDateTime()));
}

void EditHistoryTest::handoverThatIsOldOrDamagedIsDroppedAndDeleted_data()
{
    // An empty value means the row writes a real hand-over through WriteHandover instead of raw
    // bytes.
    QTest::addColumn<QByteArray>("bytes");  // empty: a real hand-over
    QTest::addColumn<int>("ageSeconds");
    // Read 61 s after the file's last write, the hand-over counts as too old to take.
    QTest::newRow("written 61 s ago") << QByteArray() << 61;
    QTest::newRow("another file") << QByteArray("<1 1 42 >\r\n") << 0;
    QTest::newRow("cut short") << QByteArray("VelnoU hand-over 1\nfile 3\nabc\ncurrent 900\n<1 1") << 0;
    QTest::newRow("a length that lies") << QByteArray("VelnoU hand-over 1\nfile 99999999\nabc\n") << 0;
}

void EditHistoryTest::handoverThatIsOldOrDamagedIsDroppedAndDeleted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, ageSeconds);
    QTemporaryDir folder;
    const QString path = HandoverPath(folder.path());
    if (bytes.isEmpty()) {
        Handover handover;
        InitDefaults(handover.current);
        InitDefaults(handover.saved);
        QVERIFY(WriteHandover(path, handover));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The age is counted from the file's own modification time, so the time the test takes to run
    // does not change it.
    const QDateTime now = QFileInfo(path).lastModified().addSecs(ageSeconds);
    QVERIFY(!TakeHandover(path, now));
    // A dropped hand-over is deleted as well, whatever the reason it was refused.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(EditHistoryTest)
#include "edit_history_test.moc"
