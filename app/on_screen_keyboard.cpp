#include "app/on_screen_keyboard.h"

#include "app/platform/resources.h"
#include "app/resource_ids.h"

namespace velno {
namespace {

constexpr const char* kKeyboardTexts = "dialog 103";

// Where a key button sits, in dialog units of the key set board, whose
// keyboard frame has its corner at (kBoardOriginX, kBoardOriginY).
struct KeyPlace {
    int x;
    int y;
    int width = 23;
    int height = 18;
};

constexpr int kBoardOriginX = 12;
constexpr int kBoardOriginY = 155;

// Rows of the keyboard.
constexpr int kFunctionRow = 165;
constexpr int kDigitRow = 186;
constexpr int kTopRow = 206;
constexpr int kHomeRow = 226;
constexpr int kBottomRow = 246;
constexpr int kSpaceRow = 266;
constexpr int kFunctionHeight = 19;
constexpr int kPadTallHeight = 37;
constexpr int kPitch = 24;
// Columns of the editing, navigation and numeric blocks.
constexpr int kNav1 = 387;
constexpr int kNav2 = 419;
constexpr int kNav3 = 451;
constexpr int kNavWidth = 30;
constexpr int kPad1 = 490;
constexpr int kPad2 = 514;
constexpr int kPad3 = 538;
constexpr int kPad4 = 562;

constexpr KeyPlace Function(int x, int width = 23) { return {x, kFunctionRow, width, kFunctionHeight}; }
constexpr KeyPlace Nav(int x, int y) { return {x, y, kNavWidth}; }

// Indexed by key code (button id - 1007).
constexpr std::array<KeyPlace, COnScreenKeyboard::kKeyButtonCount> kKeyPlaces{{
    Function(19),  // 0 Esc
    Function(54),
    Function(54 + kPitch),
    Function(54 + 2 * kPitch),
    Function(54 + 3 * kPitch),  // F1..F4
    Function(169),
    Function(169 + kPitch),
    Function(169 + 2 * kPitch),
    Function(169 + 3 * kPitch),  // F5..F8
    Function(283),
    Function(283 + kPitch),
    Function(283 + 2 * kPitch),
    Function(283 + 3 * kPitch),  // F9..F12
    // 13..25: ` 1 2 3 4 5 6 7 8 9 0 - =
    {19, kDigitRow},
    {19 + kPitch, kDigitRow},
    {19 + 2 * kPitch, kDigitRow},
    {19 + 3 * kPitch, kDigitRow},
    {19 + 4 * kPitch, kDigitRow},
    {19 + 5 * kPitch, kDigitRow},
    {19 + 6 * kPitch, kDigitRow},
    {19 + 7 * kPitch, kDigitRow},
    {19 + 8 * kPitch, kDigitRow},
    {19 + 9 * kPitch, kDigitRow},
    {19 + 10 * kPitch, kDigitRow},
    {19 + 11 * kPitch, kDigitRow},
    {19 + 12 * kPitch, kDigitRow},
    {331, kDigitRow, 47},  // 26 Backspace
    {19, kTopRow, 30},  // 27 Tab
    // 28..39: q w e r t y u i o p [ ]
    {50, kTopRow},
    {50 + kPitch, kTopRow},
    {50 + 2 * kPitch, kTopRow},
    {50 + 3 * kPitch, kTopRow},
    {50 + 4 * kPitch, kTopRow},
    {50 + 5 * kPitch, kTopRow},
    {50 + 6 * kPitch, kTopRow},
    {50 + 7 * kPitch, kTopRow},
    {50 + 8 * kPitch, kTopRow},
    {50 + 9 * kPitch, kTopRow},
    {50 + 10 * kPitch, kTopRow},
    {50 + 11 * kPitch, kTopRow},
    {338, kTopRow, 40},  // 40 backslash
    {19, kHomeRow, 42},  // 41 CapsLock
    // 42..52: a s d f g h j k l ; '
    {62, kHomeRow},
    {62 + kPitch, kHomeRow},
    {62 + 2 * kPitch, kHomeRow},
    {62 + 3 * kPitch, kHomeRow},
    {62 + 4 * kPitch, kHomeRow},
    {62 + 5 * kPitch, kHomeRow},
    {62 + 6 * kPitch, kHomeRow},
    {62 + 7 * kPitch, kHomeRow},
    {62 + 8 * kPitch, kHomeRow},
    {62 + 9 * kPitch, kHomeRow},
    {62 + 10 * kPitch, kHomeRow},
    {327, kHomeRow, 51},  // 53 Enter
    {19, kBottomRow, 50},  // 54 left Shift
    // 55..64: z x c v b n m , . /
    {70, kBottomRow},
    {70 + kPitch, kBottomRow},
    {70 + 2 * kPitch, kBottomRow},
    {70 + 3 * kPitch, kBottomRow},
    {70 + 4 * kPitch, kBottomRow},
    {70 + 5 * kPitch, kBottomRow},
    {70 + 6 * kPitch, kBottomRow},
    {70 + 7 * kPitch, kBottomRow},
    {70 + 8 * kPitch, kBottomRow},
    {70 + 9 * kPitch, kBottomRow},
    {311, kBottomRow, 67},  // 65 right Shift
    // 66..73: Ctrl Win Alt Space Alt Win Menu Ctrl
    {19, kSpaceRow, 29},
    {49, kSpaceRow, 29},
    {79, kSpaceRow, 29},
    {109, kSpaceRow, 147},
    {257, kSpaceRow, 29},
    {288, kSpaceRow, 29},
    {318, kSpaceRow, 29},
    {349, kSpaceRow, 29},
    Function(kNav1, kNavWidth),
    Function(kNav2, kNavWidth),
    Function(kNav3, kNavWidth),  // 74..76 Wakeup Sleep Power
    Nav(kNav1, kDigitRow),
    Nav(kNav2, kDigitRow),
    Nav(kNav3, kDigitRow),  // 77..79 Print Screen, Scroll, Pause
    Nav(kNav1, kTopRow),
    Nav(kNav2, kTopRow),
    Nav(kNav3, kTopRow),  // 80..82 Insert Home Page Up
    Nav(kNav1, kHomeRow),
    Nav(kNav2, kHomeRow),
    Nav(kNav3, kHomeRow),  // 83..85 Delete End Page Down
    Nav(kNav2, kBottomRow),  // 86 Up
    Nav(kNav1, kSpaceRow),
    Nav(kNav2, kSpaceRow),
    Nav(kNav3, kSpaceRow),  // 87..89 Left Down Right
    {kPad1, kDigitRow},
    {kPad2, kDigitRow},
    {kPad3, kDigitRow},  // 90..92 Num Lock / *
    {kPad1, kTopRow},
    {kPad2, kTopRow},
    {kPad3, kTopRow},  // 93..95 7 8 9
    {kPad1, kHomeRow},
    {kPad2, kHomeRow},
    {kPad3, kHomeRow},  // 96..98 4 5 6
    {kPad1, kBottomRow},
    {kPad2, kBottomRow},
    {kPad3, kBottomRow},  // 99..101 1 2 3
    {kPad1, kSpaceRow, 47},  // 102 0
    {kPad3, kSpaceRow},  // 103 .
    {kPad4, kDigitRow},  // 104 -
    {kPad4, kTopRow, 23, kPadTallHeight},  // 105 +
    {kPad4, kBottomRow, 23, kPadTallHeight},  // 106 Enter
}};

struct IndicatorPlace {
    int controlId;
    int x;
    int width;
};

constexpr std::array<IndicatorPlace, 3> kIndicatorPlaces{{
    {COnScreenKeyboard::IDC_NUM_LOCK, 491, 30},
    {COnScreenKeyboard::IDC_CAPS_LOCK, 524, 30},
    {COnScreenKeyboard::IDC_SCROLL_LOCK, 557, 32},
}};
constexpr int kIndicatorY = 168;
constexpr int kIndicatorHeight = 10;

// What screen readers call a key: the keys there are two of by side, and
// the numeric pad's, are told apart from their twins; the rest by their
// legends.
QString AccessibleKeyName(KeyCode code, const QString& legend)
{
    switch (code) {
    case KEY_LSHIFT:
    case KEY_LCTRL:
    case KEY_LWIN:
    case KEY_LALT: return platform::LoadString(IDS_LEFT_KEY_NAME).arg(legend);
    case KEY_RSHIFT:
    case KEY_RCTRL:
    case KEY_RWIN:
    case KEY_RALT: return platform::LoadString(IDS_RIGHT_KEY_NAME).arg(legend);
    default: break;
    }
    if (code >= KEY_PAD_FIRST && code <= KEY_PAD_LAST)
        return platform::LoadString(IDS_PAD_KEY_NAME).arg(legend);
    return legend;
}

}  // namespace

COnScreenKeyboard::COnScreenKeyboard(QWidget* parent, LockIndicators indicators)
    : QGroupBox(parent)
{
    for (int code = 0; code < kKeyButtonCount; ++code) {
        const int controlId = IDC_FIRST_KEY + code;
        auto button = std::make_unique<QPushButton>(platform::ResourceText(kKeyboardTexts, controlId), this);
        button->setObjectName(QString::number(controlId));
        button->setAccessibleName(AccessibleKeyName(code, button->text().replace(u'\n', u' ')));
        // Enter never presses a key of the board.
        button->setAutoDefault(false);
        connect(button.get(), &QPushButton::clicked, this, [this, code] { emit codeClicked(code); });
        m_keys[static_cast<std::size_t>(code)] = std::move(button);
    }
    if (indicators == LockIndicators::Shown) {
        for (std::size_t i = 0; i < kIndicatorPlaces.size(); ++i) {
            const int controlId = kIndicatorPlaces[i].controlId;
            auto indicator = std::make_unique<QRadioButton>(platform::ResourceText(kKeyboardTexts, controlId), this);
            indicator->setObjectName(QString::number(controlId));
            // Shown, never set or read: a click leaves it as it is.
            indicator->setCheckable(false);
            indicator->setFocusPolicy(Qt::NoFocus);
            m_indicators[i] = std::move(indicator);
        }
    }
}

COnScreenKeyboard::~COnScreenKeyboard() = default;

void COnScreenKeyboard::Place(const platform::DialogUnits& dlu, int x, int y)
{
    setGeometry(dlu.Rect(x, y, kWidthUnits, kHeightUnits));
    for (std::size_t code = 0; code < m_keys.size(); ++code) {
        const KeyPlace& place = kKeyPlaces[code];
        m_keys[code]->setGeometry(
            dlu.Rect(place.x - kBoardOriginX, place.y - kBoardOriginY, place.width, place.height));
    }
    for (std::size_t i = 0; i < m_indicators.size(); ++i) {
        if (m_indicators[i]) {
            const IndicatorPlace& place = kIndicatorPlaces[i];
            m_indicators[i]->setGeometry(
                dlu.Rect(place.x - kBoardOriginX, kIndicatorY - kBoardOriginY, place.width, kIndicatorHeight));
        }
    }
}

QRadioButton* COnScreenKeyboard::LockIndicator(int controlId)
{
    for (std::size_t i = 0; i < kIndicatorPlaces.size(); ++i) {
        if (kIndicatorPlaces[i].controlId == controlId)
            return m_indicators[i].get();
    }
    return nullptr;
}

}  // namespace velno
