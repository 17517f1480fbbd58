#include "app/main_window_layout.h"

#include "app/platform/dialog_units.h"
#include "model/keypad_geometry.h"

#include <algorithm>

namespace velno {
namespace {

// The client area and the controls that reach its edges, in dialog units,
// as placed for English. The Chinese window is another size; its frame and
// description keep the English margins to the window's edges.
constexpr QSize kEnglishClient(335, 274);
constexpr QSize kChineseClient(339, 267);
constexpr QRect kKeypadFrame(6, 27, 323, 240);
constexpr QRect kDescription(11, 221, 311, 44);

}  // namespace

MainWindowLayout LayOutMainWindow(const QFont& font, Language language, int toolBarHeight)
{
    const platform::DialogUnits dlu(font);
    const QSize client = language == Language::SimplifiedChinese ? kChineseClient : kEnglishClient;
    // What the window has more than the English one widens the frame and
    // the description, and moves the description down with the frame's
    // bottom (a negative difference narrows and moves up).
    const QSize more = client - kEnglishClient;
    const QRect frame = kKeypadFrame.adjusted(0, 0, more.width(), more.height());
    const QRect description = kDescription.adjusted(0, more.height(), more.width(), more.height());

    // Every control below the tool bar, and the window's bottom, move down
    // by as much as the tool bar would reach into the frame.
    const int down = std::max(0, toolBarHeight - dlu.Y(frame.y()));
    const auto place = [&dlu, down](const QRect& units) {
        return dlu.Rect(units.x(), units.y(), units.width(), units.height()).translated(0, down);
    };
    MainWindowLayout layout;
    layout.client = dlu.Size(client.width(), client.height()) + QSize(0, down);
    layout.keypadFrame = place(frame);
    layout.layerGroup = place(QRect(18, 32, 66, 32));
    layout.layerSelector = place(QRect(26, 45, 48, 30));
    layout.statusPicture = place(QRect(106, 39, 54, 18));
    layout.statusText = place(QRect(163, 44, 55, 8));
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRect key = KeypadKey(k).rect;
        layout.keys[static_cast<std::size_t>(k)] = place(QRect(key.x, key.y, key.width, key.height));
    }
    layout.description = place(description);
    return layout;
}

}  // namespace velno
