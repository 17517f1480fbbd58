// The program's bitmaps: the SVG drawings compiled in under :/images, each
// with its id in the file name ("key_face_normal_153.svg").
#pragma once

#include "model/keypad_geometry.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace velno {

// The file of bitmap `id`: the first, by name, whose name holds the id as a
// whole number. Empty when there is none.
[[nodiscard]] QString BitmapFile(int id);

// Bitmap `id` of the program's resources, drawn for the display: at
// `logicalSize` (the bitmap's own size when invalid) and `devicePixelRatio`
// device pixels per pixel, so that the art stays sharp at 200 %. Parts of
// the drawing left blank stay transparent. Null when there is no such
// bitmap.
//
// The bitmaps are the SVG drawings in the resource folder :/images, each
// with its id in the file name ("key_face_normal_153.svg"). Folders added
// with QDir::addSearchPath("bitmaps", folder) are looked in first, so that
// redrawn art can be tried without a rebuild. User-interface thread only.
[[nodiscard]] QPixmap LoadBitmap(int id, QSize logicalSize = QSize(), qreal devicePixelRatio = 1.0);

// `bitmap` with every pixel of colour `transparent` made transparent: the
// areas the art marks as not to be painted (white, for all of the
// program's bitmaps).
[[nodiscard]] QPixmap LeaveOut(const QPixmap& bitmap, const QColor& transparent);

// Bitmap `id` as an icon, drawn afresh at whatever size it is shown.
[[nodiscard]] QIcon BitmapIcon(int id);

// The program's icon, drawn once at the sizes window frames and task bars
// ask for (its own small drawing at 16 pixels).
[[nodiscard]] QIcon ApplicationIcon();

// Bitmap `id` as an icon with the pixels of colour `transparent` left out,
// drawn for 100 % and for the display's own scale (the tool bar's images).
[[nodiscard]] QIcon BitmapIconLeavingOut(int id, const QColor& transparent);

// The art of a key of the keypad picture, by its shape: as it rests, while
// pressed, and under the pointer.
struct KeyFaceArt {
    int normal;
    int pressed;
    int hover;
};
[[nodiscard]] KeyFaceArt KeyFaceArtOf(KeyFace face);

}  // namespace velno
