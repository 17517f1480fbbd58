// How the program cuts texts too long for their place, offscreen: always
// with three full stops, "...", never the one-character ellipsis; as much
// of the text as fits, never half a character; on key faces, in the cells
// and headings of the code lists.
#include "app/button_ctrl.h"
#include "app/code_sequence_list.h"
#include "app/cut_text.h"
#include "app/platform/dialog_units.h"

#include <QFontMetrics>
#include <QTableWidget>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace velno;

namespace {

// The cut marker the tests expect: three plain full stops. Whether any of the text can be kept at
// all depends on this marker's width.
const QString kMark = QStringLiteral("...");
// The single-character ellipsis. No cut text may contain it, whether in a list cell, a list
// heading or a key face.
const QChar kEllipsis(0x2026);

// Widths measured against the text or the marker. For example, OnePixelShort is the full text's
// advance minus one, so even the shortest possible cut must happen.
enum class Room { Whole, OnePixelShort, Half, MarkOnly, LessThanMark, Nothing };

// The width to offer CutToWidth for `room`. Nothing falls through the switch to zero, and so does
// any value outside the enumeration.
int WidthFor(Room room, const QString& text, const QFontMetrics& metrics)
{
    switch (room) {
    case Room::Whole: return metrics.horizontalAdvance(text);
    case Room::OnePixelShort: return metrics.horizontalAdvance(text) - 1;
    case Room::Half: return metrics.horizontalAdvance(text) / 2;
    case Room::MarkOnly: return metrics.horizontalAdvance(kMark);
    case Room::LessThanMark: return metrics.horizontalAdvance(kMark) - 1;
    case Room::Nothing: break;
    }
    return 0;
}

// Whether `at` falls between two characters as a reader sees them.
bool IsCharacterBoundary(const QString& text, qsizetype at)
{
    // Grapheme boundaries treat a surrogate pair or a letter with its combining accent as one
    // character. A position inside either of them is not a boundary.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    return finder.isAtBoundary();
}

}  // namespace

// Registers Room as a metatype so QTest::addColumn<Room> and QFETCH can carry it.
Q_DECLARE_METATYPE(Room)

class CutTextTest : public QObject {
    Q_OBJECT

private slots:
    void cutToWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Room>("room");
        QTest::addColumn<bool>("cut");
        const QString names = QStringLiteral("LShift + A + Delay0.5s");
        QTest::newRow("fits exactly") << names << Room::Whole << false;
        QTest::newRow("one pixel short") << names << Room::OnePixelShort << true;
        QTest::newRow("half the room") << names << Room::Half << true;
        QTest::newRow("room for the mark alone") << names << Room::MarkOnly << true;
        QTest::newRow("less than the mark") << names << Room::LessThanMark << true;
        QTest::newRow("no room") << names << Room::Nothing << true;
        // Wide glyphs mixed with Latin text, cut at half the room.
        QTest::newRow("Chinese, half the room") << QStringLiteral("第一层: 左Shift + 回车") << Room::Half << true;
        // An empty text needs no room, so it must come back unchanged even at width zero.
        QTest::newRow("empty text") << QString() << Room::Nothing << false;
    }

    void cutToWidth()
    {
        QFETCH(QString, text);
        QFETCH(Room, room);
        QFETCH(bool, cut);
        const QFontMetrics metrics(platform::DialogFont());
        const int width = WidthFor(room, text, metrics);

        const QString shown = CutToWidth(text, metrics, width);

        QVERIFY2(!shown.contains(kEllipsis), qPrintable(shown));
        // Clamped at zero so the check still means "fits" when a width is zero or below.
        QVERIFY2(metrics.horizontalAdvance(shown) <= std::max(width, 0), qPrintable(shown));
        if (!cut) {
            QCOMPARE(shown, text);
            return;
        }
        // When the marker alone is wider than the room, nothing of the text can be kept.
        if (metrics.horizontalAdvance(kMark) > width) {
            // As many full stops as fit, and nothing of the text.
            QVERIFY2(kMark.startsWith(shown), qPrintable(shown));
            // One more full stop would overflow, which proves as many full stops are kept as fit.
            QVERIFY(metrics.horizontalAdvance(shown + QLatin1Char('.')) > width);
            return;
        }
        QVERIFY2(shown.endsWith(kMark), qPrintable(shown));
        const QString kept = shown.chopped(kMark.size());
        QVERIFY(text.startsWith(kept));
        // The longest start that fits: one character more would not.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        finder.setPosition(kept.size());
        const qsizetype next = finder.toNextBoundary();
        QVERIFY(next > kept.size());
        QVERIFY(metrics.horizontalAdvance(text.left(next) + kMark) > width);
    }

    void cutsNeverSplitACharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("outside the basic plane") << QStringLiteral("Key \U0001F600\U0001F600\U0001F600 sends");
        QTest::newRow("a letter with its accent") << QStringLiteral("Cafe\u0301 e\u0301te\u0301 Cafe\u0301");
    }

    void cutsNeverSplitACharacter()
    {
        QFETCH(QString, text);
        const QFontMetrics metrics(platform::DialogFont());
        // Tries every pixel width from zero up to the full text, so every possible cut point is
        // reached.
        for (int width = 0; width <= metrics.horizontalAdvance(text); ++width) {
            const QString shown = CutToWidth(text, metrics, width);
            // The marker is stripped only from a real cut. A text that is shown whole keeps all of
            // its characters.
            const QString kept = shown.endsWith(kMark) && shown != text ? shown.chopped(kMark.size()) : shown;
            // Skipped when the text is shown whole, or when only full stops are shown, which the
            // texts here never start with.
            if (shown == text || !text.startsWith(kept))
                continue;  // whole, or the full stops alone
            QVERIFY2(IsCharacterBoundary(text, kept.size()),
                     qPrintable(QStringLiteral("width %1: %2").arg(width).arg(shown)));
        }
    }

    void keyFacesCutWithFullStops_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("face");
        // Lines are separated by CR LF in the caption.
        QTest::addColumn<QStringList>("lines");  // empty: only how the first line ends is known
        QTest::newRow("a name too wide for the face") << QStringLiteral("Delay0.5s") << QSize(44, 44) << QStringList();
        // Three names on a face only 20 pixels high. The expected layout is a single line of full
        // stops alone.
        QTest::newRow("names left over") << QStringLiteral("LShift\r\nA\r\nB") << QSize(92, 20)
                                         << QStringList{QStringLiteral("...")};
    }

    void keyFacesCutWithFullStops()
    {
        QFETCH(QString, caption);
        QFETCH(QSize, face);
        QFETCH(QStringList, lines);
        const QFontMetrics metrics(platform::DialogFont());
        // Each laid-out line carries its own rectangle, and its text must fit that rectangle's
        // width.
        const std::vector<CaptionLine> laidOut = LayOutCaption(caption, metrics, face);
        QVERIFY(!laidOut.empty());
        QStringList texts;
        for (const CaptionLine& line : laidOut) {
            QVERIFY2(!line.text.contains(kEllipsis), qPrintable(line.text));
            QVERIFY2(metrics.horizontalAdvance(line.text) <= line.rect.width(), qPrintable(line.text));
            texts << line.text;
        }
        if (lines.isEmpty())
            QVERIFY2(texts.first().endsWith(kMark) && texts.first().size() > kMark.size(), qPrintable(texts.first()));
        else
            QCOMPARE(texts, lines);
    }

    void listsCutWithFullStops()
    {
        QTableWidget list;
        list.setFont(platform::DialogFont());
        // The set-up is expected to install CCutTextDelegate and CCutTextHeader; the qobject_cast
        // checks below depend on that.
        SetUpReportList(list, false);
        list.setRowCount(1);
        const QString name = QStringLiteral("Delay0.5s Delay0.5s Delay0.5s");
        list.setItem(0, kSequenceColumnName, new QTableWidgetItem(name));
        list.resize(400, 200);
        list.show();
        // Waiting for exposure gives the view real geometry, so visualRect returns the cell's
        // actual rectangle.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        constexpr int kNarrow = 50;
        // Set after showing, so the cell ends up far narrower than the name it holds.
        list.setColumnWidth(kSequenceColumnName, kNarrow);

        // The cell, as painted.
        const auto* cells = qobject_cast<CCutTextDelegate*>(list.itemDelegate());
        QVERIFY(cells != nullptr);
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.widget = &list;
        option.font = list.font();
        option.rect = list.visualRect(list.model()->index(0, kSequenceColumnName));
        // ShownOption returns the option as it would be painted. Its text is already cut, and its
        // elide mode is none so the style adds no ellipsis of its own.
        const QStyleOptionViewItem cell = cells->ShownOption(option, list.model()->index(0, kSequenceColumnName));
        QVERIFY2(cell.text.endsWith(kMark) && name.startsWith(cell.text.chopped(kMark.size())), qPrintable(cell.text));
        QCOMPARE(cell.textElideMode, Qt::ElideNone);
        // The check is strictly less than the column width, so the cell's padding takes part of
        // the room.
        QVERIFY(QFontMetrics(cell.font).horizontalAdvance(cell.text) < kNarrow);

        // The heading of the same column.
        const auto* header = qobject_cast<CCutTextHeader*>(list.horizontalHeader());
        QVERIFY(header != nullptr);
        // Twenty pixels forces the heading to be cut as well.
        list.setColumnWidth(kSequenceColumnName, 20);
        const QStyleOptionHeaderV2 heading = header->ShownOption(kSequenceColumnName);
        QVERIFY2(!heading.text.contains(kEllipsis), qPrintable(heading.text));
        QVERIFY2(heading.text != list.horizontalHeaderItem(kSequenceColumnName)->text(), qPrintable(heading.text));
        // Either full stops alone or a kept start followed by the marker, depending on how wide
        // the marker is.
        QVERIFY(kMark.startsWith(heading.text) || heading.text.endsWith(kMark));
        QCOMPARE(heading.textElideMode, Qt::ElideNone);

        // A second set-up keeps the one delegate and heading row.
        SetUpReportList(list, true);
        QCOMPARE(list.itemDelegate(), cells);
        QCOMPARE(list.horizontalHeader(), header);
    }
};

QTEST_MAIN(CutTextTest)
#include "cut_text_test.moc"
