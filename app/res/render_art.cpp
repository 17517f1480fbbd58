// Draws the program's art ahead, when the program is built: each SVG of
// app/res/images as NAME.png at its own size and NAME@2x.png at twice it,
// so that the program shows its window without parsing a drawing. A
// bitmap's white comes out transparent, its edges part so.
//   render_art OUTPUT_FOLDER FILE.svg...
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>

namespace {

// As the program draws a drawing itself: anti-aliased, on nothing.
QImage Draw(QSvgRenderer& renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

// A bitmap covers itself with pure white, the colour it leaves out; an
// icon has a transparent background.
bool IsBitmap(const QImage& image, const QByteArray& drawing)
{
    if (!QString::fromUtf8(drawing).contains(QStringLiteral("#FFFFFF"), Qt::CaseInsensitive))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

QByteArray WithWhiteAsBlack(const QByteArray& drawing)
{
    QString text = QString::fromUtf8(drawing);
    text.replace(QStringLiteral("#FFFFFF"), QStringLiteral("#000000"), Qt::CaseInsensitive);
    return text.toUtf8();
}

// The bitmap with its white left out at every pixel by as much as the
// white covers it: where an edge half covers a pixel, the pixel keeps half
// its colour and lets half the window through, so that no pale fringe of
// the white stays behind on a dark window. Drawn once on the white and
// once with black in its place, a pixel differs between the two by the
// white's share of it.
QImage LeaveOutWhite(const QImage& onWhite, const QImage& onBlack)
{
    QImage result(onWhite.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        const auto* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int shown = (qRed(white[x]) - qRed(black[x])) + (qGreen(white[x]) - qGreen(black[x]))
                + (qBlue(white[x]) - qBlue(black[x]));
            const int alpha = std::clamp(255 - (shown + 1) / 3, 0, 255);
            // On black, a pixel is its own colour times its cover: already
            // premultiplied.
            out[x] = qRgba(std::min(qRed(black[x]), alpha), std::min(qGreen(black[x]), alpha),
                           std::min(qBlue(black[x]), alpha), alpha);
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("usage: render_art OUTPUT_FOLDER FILE.svg...\n", stderr);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        QFile source(file);
        const QByteArray drawing = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        QSvgRenderer renderer(drawing);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "render_art: %s: not a drawing\n", argv[i]);
            return 1;
        }
        const QString name = QFileInfo(file).completeBaseName();
        for (const int scale : {1, 2}) {
            const QSize size = renderer.defaultSize() * scale;
            QImage image = Draw(renderer, size);
            if (IsBitmap(image, drawing)) {
                QSvgRenderer onBlack(WithWhiteAsBlack(drawing));
                image = LeaveOutWhite(image, Draw(onBlack, size));
            }
            const QString target = output.filePath(name + (scale == 1 ? QString() : QStringLiteral("@2x")) + ".png");
            if (!image.save(target, "PNG")) {
                std::fprintf(stderr, "render_art: cannot write %s\n", qPrintable(target));
                return 1;
            }
        }
    }
    return 0;
}
