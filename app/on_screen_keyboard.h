// The on-screen PC keyboard of the sequence screens: a frame of push
// buttons, one per key code, and optionally the lock indicators.
#pragma once

#include "app/platform/dialog_units.h"
#include "model/key_codes.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>

namespace velno {

// The PC keyboard as a frame of 107 push buttons; the button with control
// id IDC_FIRST_KEY + c enters key code c. Each button is named by its
// control id.
class COnScreenKeyboard : public QGroupBox {
    Q_OBJECT

public:
    static constexpr int IDC_FIRST_KEY = 1007;
    static constexpr int IDC_LAST_KEY = 1113;
    static constexpr int kKeyButtonCount = IDC_LAST_KEY - IDC_FIRST_KEY + 1;
    // The lock indicators above the numeric pad, where shown.
    static constexpr int IDC_NUM_LOCK = 1300;
    static constexpr int IDC_CAPS_LOCK = 1301;
    static constexpr int IDC_SCROLL_LOCK = 1302;
    // The frame's size in dialog units.
    static constexpr int kWidthUnits = 580;
    static constexpr int kHeightUnits = 134;

    enum class LockIndicators { Hidden, Shown };

    explicit COnScreenKeyboard(QWidget* parent, LockIndicators indicators = LockIndicators::Hidden);
    ~COnScreenKeyboard() override;

    // Puts the frame's top-left corner at (x, y) dialog units of the parent
    // and lays the buttons out inside it.
    void Place(const platform::DialogUnits& dlu, int x, int y);

    [[nodiscard]] QPushButton& KeyButton(KeyCode code) { return *m_keys[static_cast<std::size_t>(code)]; }
    // Null when the indicators are hidden.
    [[nodiscard]] QRadioButton* LockIndicator(int controlId);

signals:
    // Button id - IDC_FIRST_KEY.
    void codeClicked(int code);

private:
    std::array<std::unique_ptr<QPushButton>, kKeyButtonCount> m_keys;
    std::array<std::unique_ptr<QRadioButton>, 3> m_indicators;
};

}  // namespace velno
