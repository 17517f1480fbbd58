#include "app/bitmaps.h"

#include "app/resource_ids.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velno {
namespace {

// Every id standing alone in a file's name ("key_face_normal_153.svg" holds
// 153, but 1153 does not hold 153); the first file by name wins an id, and
// the folders are taken in order.
QHash<int, QString> IndexBitmapFiles(const QStringList& folders)
{
    QHash<int, QString> index;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Listed and matched by hand: a sorted, filtered listing costs the
        // start-up several times what the indexing does.
        QStringList names;
        for (QDirIterator it(folder, QDir::Files); it.hasNext();)
            names.append(it.nextFileInfo().fileName());
        std::sort(names.begin(), names.end());
        for (const QString& name : names) {
            if (!name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)
                && !name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
                continue;
            if (name.contains(QStringLiteral("@2x")))
                continue;  // the double-size drawing of another file
            const QString base = QFileInfo(name).completeBaseName();
            const auto digit = [&base](qsizetype at) { return base.at(at) >= u'0' && base.at(at) <= u'9'; };
            for (qsizetype at = 0; at < base.size();) {
                if (!digit(at)) {
                    ++at;
                    continue;
                }
                const qsizetype start = at;
                while (at < base.size() && digit(at))
                    ++at;
                const int id = base.mid(start, at - start).toInt();
                if (!index.contains(id))
                    index.insert(id, dir.filePath(name));
            }
        }
    }
    return index;
}

// A drawing rendered to PNG when the program was built. Read as PNG from
// the start: a reader left to find the format out loads every image plugin
// of the system first, which costs the start-up several milliseconds.
QImage ReadDrawn(const QString& file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A bitmap drawn ahead when the program was built, at its own size and at
// twice it ("NAME@2x.png"); other sizes are scaled from the nearer one.
QPixmap LoadDrawnBitmap(const QString& file, QSize logicalSize, qreal devicePixelRatio, const QString& cacheKey)
{
    const QString doubled = file.chopped(4) + QStringLiteral("@2x.png");
    const bool useDoubled = devicePixelRatio > 1.0 && QFile::exists(doubled);
    QImage image = ReadDrawn(useDoubled ? doubled : file);
    if (image.isNull())
        return {};
    const int drawnScale = useDoubled ? 2 : 1;
    if (!logicalSize.isValid())
        logicalSize = image.size() / drawnScale;
    if (logicalSize.isEmpty())
        return {};
    const QSize devicePixels(static_cast<int>(std::ceil(logicalSize.width() * devicePixelRatio)),
                             static_cast<int>(std::ceil(logicalSize.height() * devicePixelRatio)));
    if (image.size() != devicePixels)
        image = image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatio);
    const QPixmap bitmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(cacheKey, bitmap);
    return bitmap;
}

}  // namespace

// The main window asks for the same few faces for each of its 21 keys: the
// folders are indexed once for as long as they stay the same.
QString BitmapFile(int id)
{
    static QStringList indexedFolders;
    static QHash<int, QString> files;
    QStringList folders = QDir::searchPaths(QStringLiteral("bitmaps"));
    folders.append(QStringLiteral(":/images"));
    if (folders != indexedFolders || files.isEmpty()) {
        indexedFolders = folders;
        files = IndexBitmapFiles(folders);
    }
    return files.value(id);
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

    if (file.endsWith(QStringLiteral(".png")))
        return LoadDrawnBitmap(file, logicalSize, devicePixelRatio, cacheKey);

    // One parse per drawing: the faces and tool-bar images are drawn at
    // several sizes and scales from the same few files.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    std::shared_ptr<QSvgRenderer>& parsed = renderers[file];
    if (!parsed)
        parsed = std::make_shared<QSvgRenderer>(file);
    QSvgRenderer& renderer = *parsed;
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

QIcon ApplicationIcon()
{
    // Drawn ahead at fixed sizes: an icon drawn on demand is drawn again
    // for every size the window system lists, each time a window is shown.
    static const QIcon icon = [] {
        QIcon drawn;
        const QString large = BitmapFile(IDB_APPLICATION_ICON);
        if (!large.endsWith(QStringLiteral(".png"))) {
            drawn.addFile(large);
            return drawn;
        }
        QStringList files{QStringLiteral(":/images/app_icon_128_small.png"), large};
        // Screens with more pixels than points get the double-size drawing.
        if (qApp != nullptr && qApp->devicePixelRatio() > 1.0)
            files.append(large.chopped(4) + QStringLiteral("@2x.png"));
        for (const QString& file : files) {
            const QImage image = ReadDrawn(file);
            if (!image.isNull())
                drawn.addPixmap(QPixmap::fromImage(image));
        }
        return drawn;
    }();
    return icon;
}

QIcon BitmapIconLeavingOut(int id, const QColor& transparent)
{
    // Drawn for the screens there are; an icon scales a drawing up only
    // where a screen needs more pixels than any of them has.
    QIcon icon;
    const qreal screenScale = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    for (const qreal scale : {1.0, screenScale}) {
        if (scale == 1.0 && !icon.isNull())
            continue;
        const QPixmap bitmap = LeaveOut(LoadBitmap(id, QSize(), scale), transparent);
        if (!bitmap.isNull())
            icon.addPixmap(bitmap);
    }
    return icon;
}

KeyFaceArt KeyFaceArtOf(KeyFace face)
{
    switch (face) {
    case KeyFace::Tall: return {IDB_KEY_FACE_TALL_NORMAL, IDB_KEY_FACE_TALL_PRESSED, IDB_KEY_FACE_TALL_HOVER};
    case KeyFace::Wide: return {IDB_KEY_FACE_WIDE_NORMAL, IDB_KEY_FACE_WIDE_PRESSED, IDB_KEY_FACE_WIDE_HOVER};
    case KeyFace::Normal: break;
    }
    return {IDB_KEY_FACE_NORMAL, IDB_KEY_FACE_PRESSED, IDB_KEY_FACE_HOVER};
}

}  // namespace velno
