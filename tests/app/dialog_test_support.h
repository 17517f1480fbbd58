// What the Qt tests of the program's windows share: comparing and filling
// configurations, reading and clicking the rows of a code list, answering
// the next message box and noting what it showed, running a dialog modally
// without the risk of a hang, and the English key names.
#pragma once

#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velno::testing {

// ----- Configurations

inline bool SameConfig(const KeyboardConfig& a, const KeyboardConfig& b)
{
    // A plain aggregate of 32-bit integers, without padding.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::vector<KeyCode> CodesOf(const CodeSequence& sequence)
{
    return {sequence.Codes().begin(), sequence.Codes().end()};
}

inline void SetCodes(KeyboardConfig& config, int k, int layer, std::vector<KeyCode> codes)
{
    AssignCodes(config.keys[static_cast<std::size_t>(k)].layers[static_cast<std::size_t>(layer)], codes);
}

// The key names of the English string table, as the program loads them.
inline void LoadEnglishKeyNames(KeyNameTable& names)
{
    names.Load([](int id) -> std::optional<std::string> {
        const QString text = platform::LoadString(Language::English, id);
        return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    });
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ----- The rows of a list

// The texts of one column, top to bottom; "<none>" for a cell without an item.
inline QStringList Column(const QTableWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << (list.item(row, column) ? list.item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

inline QStringList Headings(const QTableWidget& list)
{
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.horizontalHeaderItem(column)->text();
    return texts;
}

// Right-clicks `row` of the list (or below the rows when row is -1) and
// chooses `commandId` from the menu that comes up; returns the menu's texts,
// empty when no menu came.
inline QStringList RightClickRow(QTableWidget& list, int row, int commandId)
{
    QStringList offered;
    QTimer::singleShot(0, [&offered, commandId] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->data().toInt() == commandId)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at =
        row >= 0 ? list.visualItemRect(list.item(row, 1)).center() : QPoint(10, list.viewport()->height() - 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
    // A menu that did not come leaves its timer behind: let it run out here.
    QCoreApplication::processEvents();
    return offered;
}

// What the system delivers for a double click: a click, then the double
// click's own press.
inline void DoubleClickRow(QTableWidget& list, int row)
{
    const QPoint at = list.visualItemRect(list.item(row, 1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// ----- Message boxes

// What a message box showed.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;  // left to right
    QImage icon;
};

// The box's buttons, left to right.
inline QList<QPushButton*> ButtonsOf(const CMsgBox& box)
{
    QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    std::ranges::sort(buttons, {}, [](const QPushButton* button) { return button->x(); });
    return buttons;
}

inline SeenBox Seen(const CMsgBox& box)
{
    SeenBox seen{box.windowTitle(), {}, {}, {}};
    if (const auto* text = box.findChild<QLabel*>(QString::number(CMsgBox::IDC_TEXT)))
        seen.text = text->text();
    if (const auto* icon = box.findChild<QLabel*>(QString::number(CMsgBox::IDC_ICON)))
        seen.icon = icon->pixmap().toImage();
    for (const QPushButton* button : ButtonsOf(box))
        seen.buttons << button->text();
    return seen;
}

// Ends the next CMsgBox by pressing the button with `buttonText`, or with
// its first button when `buttonText` is empty, noting what it showed; a box
// without such a button is ended with -1, and a box that never comes
// leaves `seen` empty.
inline void AnswerNextBox(const QString& buttonText, std::optional<SeenBox>& seen)
{
    QTimer::singleShot(0, [buttonText, &seen] {
        auto* box = qobject_cast<CMsgBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen = Seen(*box);
        for (QPushButton* button : ButtonsOf(*box)) {
            if (buttonText.isEmpty() || button->text() == buttonText) {
                button->click();
                return;
            }
        }
        box->done(-1);
    });
}

// Ends the next CMsgBox with its only button.
inline void AnswerNextBox(std::optional<SeenBox>& seen) { AnswerNextBox(QString(), seen); }

// ----- Modal runs

// What RunModal returns for a run that nothing ended.
inline constexpr int kNotEnded = -1;

// Runs the dialog modally with `during` inside the run; a run that nothing
// ends is ended with kNotEnded after 5 s, so that a fault fails instead of
// hanging.
template <class Dialog> int RunModal(Dialog& dlg, const std::function<void()>& during)
{
    QTimer::singleShot(0, &dlg, during);
    QTimer::singleShot(5000, &dlg, [&dlg] { dlg.done(kNotEnded); });
    return dlg.DoModal();
}

}  // namespace velno::testing
