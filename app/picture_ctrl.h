// The static picture that shows one of the program's bitmaps with a colour
// left out (the keypad's USB connection picture).
#pragma once

#include "app/bitmaps.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QSize>

namespace velno {

// A static picture: paints one bitmap at its own size from the top left
// corner, leaving out the pixels of one colour so that the window shows
// through them.
class CPictureCtrl : public QLabel {
    Q_OBJECT

public:
    explicit CPictureCtrl(QWidget* parent = nullptr);
    ~CPictureCtrl() override;

    // Shows bitmap `bitmapId` (0: nothing) with `transparent` left out.
    // Switching to another bitmap repaints the control at once.
    void SetPicture(int bitmapId, const QColor& transparent);

    [[nodiscard]] int BitmapId() const { return m_nBitmapId; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nBitmapId = 0;
    QColor m_crTransparent{Qt::white};
};

}  // namespace velno
