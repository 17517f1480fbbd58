// One key of the keypad picture on the main window.
#pragma once

#include "app/platform/posted_messages.h"

#include <QColor>
#include <QFontMetrics>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <vector>

namespace velno {

// Posted by a key button to its parent window, wParam = the button's
// control id, lParam = 0 (for WM_KEYBUTTON_RCLICK, where it came from).
inline constexpr UINT WM_KEYBUTTON_RCLICK = 2124;  // the key's pop-up menu is asked for
inline constexpr UINT WM_KEYBUTTON_HOVER = 2125;  // the pointer has come onto the key
inline constexpr UINT WM_KEYBUTTON_LEAVE = 2126;  // the pointer has left the key

// lParam of WM_KEYBUTTON_RCLICK: the right button was released over the key
// (the menu opens at the pointer), or the Menu key or Shift+F10 was pressed
// on it (the menu opens at the key).
inline constexpr LPARAM kMenuByMouse = 0;
inline constexpr LPARAM kMenuByKeyboard = 1;

// One line of a key's caption as the face shows it.
struct CaptionLine {
    QString text;  // cut and ended with "..." where the face is too narrow
    QRect rect;  // where it is drawn, left-aligned, on the button
};

// The lines a face of size `face` shows of `caption` (key names separated
// by CR LF) in the font of `metrics`: as many as fit with one pixel to spare
// above and below, the last one replaced by "..." when names are left over;
// the block centred vertically, each line 4 pixels from the left edge.
[[nodiscard]] std::vector<CaptionLine> LayOutCaption(const QString& caption, const QFontMetrics& metrics, QSize face);

// A key of the keypad picture: owner-drawn from three face bitmaps (normal,
// pointer over it, pressed) with its caption, the names of what the key
// sends, written on it in white. The button tells its parent window when
// the pointer comes onto it and leaves it (the window describes the key
// meanwhile) and when it is right-clicked, by posting the WM_KEYBUTTON_
// messages; a left click is the button's ordinary clicked() signal. The
// Menu key and Shift+F10 ask for the menu as the right button does. Once the
// keyboard has moved the focus in its window, the key with the focus wears
// a ring inside its edge.
//
// The caption is the button's text(), the font its font(); its owner sizes
// it to the normal face.
class CButtonCtrl : public QPushButton {
    Q_OBJECT

public:
    explicit CButtonCtrl(QWidget* parent = nullptr);
    ~CButtonCtrl() override;

    // The window the button's messages are posted to, and the button's
    // control id, which they carry.
    void Attach(HWND parentWindow, int controlId);
    [[nodiscard]] int DlgCtrlID() const { return m_nControlId; }

    // Loads the faces from the program's bitmaps and leaves white out of
    // them. False, with nothing changed, when the normal face does not load;
    // a pressed or hover face that does not load keeps the face it had.
    [[nodiscard]] bool LoadFaces(int normalId, int pressedId, int hoverId);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Face {
        int id = 0;
        QPixmap bitmap;
    };

    void BeginHover();
    // The face for the key's state, drawn for `devicePixelRatio`.
    [[nodiscard]] Face& FaceToShow(qreal devicePixelRatio);
    [[nodiscard]] bool LoadFace(Face& face, int id, qreal devicePixelRatio);

    Face m_bmpNormal;
    Face m_bmpPressed;
    Face m_bmpHover;
    QColor m_crTransparent;
    bool m_bHovering = false;
    HWND m_hParent = nullptr;
    int m_nControlId = 0;
};

}  // namespace velno
