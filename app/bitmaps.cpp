#include "bitmaps.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>

#include <cmath>

namespace velno {
namespace {

QString FindBitmapFile(int id, const QStringList& folders)
{
    // The id stands alone in the name: 153 is not found in 1153 or 1530.
    const QRegularExpression idInName(QStringLiteral("(?<!\\d)%1(?!\\d)").arg(id));
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList names = dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            if (idInName.match(QFileInfo(name).completeBaseName()).hasMatch())
                return dir.filePath(name);
        }
    }
    return {};
}

}  // namespace

// The main window asks for the same few faces for each of its 21 keys:
// look each id up once for as long as the folders stay the same.
QString BitmapFile(int id)
{
    static QStringList searchedFolders;
    static QHash<int, QString> files;
    QStringList folders = QDir::searchPaths(QStringLiteral("bitmaps"));
    folders.append(QStringLiteral(":/images"));
    if (folders != searchedFolders) {
        searchedFolders = folders;
        files.clear();
    }
    const auto known = files.constFind(id);
    if (known != files.constEnd())
        return *known;
    return *files.insert(id, FindBitmapFile(id, folders));
}

QPixmap LoadBitmap(int id, QSize logicalSize, qreal devicePixelRatio)
{
    if (id <= 0)
        return {};
    const QString file = BitmapFile(id);
    if (file.isEmpty())
        return {};
    // Keys of one size share their drawn faces.
    const QString cacheKey = QStringLiteral("velno-bitmap-%1-%2x%3-%4")
                                 .arg(file)
                                 .arg(logicalSize.width())
                                 .arg(logicalSize.height())
                                 .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    if (!logicalSize.isValid())
        logicalSize = renderer.defaultSize();
    if (logicalSize.isEmpty())
        return {};

    const QSize devicePixels(static_cast<int>(std::ceil(logicalSize.width() * devicePixelRatio)),
                             static_cast<int>(std::ceil(logicalSize.height() * devicePixelRatio)));
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(logicalSize)));
    painter.end();
    const QPixmap bitmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(cacheKey, bitmap);
    return bitmap;
}

QPixmap LeaveOut(const QPixmap& bitmap, const QColor& transparent)
{
    if (bitmap.isNull() || !transparent.isValid())
        return bitmap;
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(bitmap.devicePixelRatio());
    return result;
}

QIcon BitmapIcon(int id)
{
    const QString file = BitmapFile(id);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

QIcon BitmapIconLeavingOut(int id, const QColor& transparent)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        const QPixmap bitmap = LeaveOut(LoadBitmap(id, QSize(), scale), transparent);
        if (!bitmap.isNull())
            icon.addPixmap(bitmap);
    }
    return icon;
}

}  // namespace velno
