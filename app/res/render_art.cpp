// Draws the program's art ahead, when the program is built: each SVG of
// app/res/images as NAME.png at its own size and NAME@2x.png at twice it,
// so that the program shows its window without parsing a drawing.
//   render_art OUTPUT_FOLDER FILE.svg...
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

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
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "render_art: %s: not a drawing\n", argv[i]);
            return 1;
        }
        const QString name = QFileInfo(file).completeBaseName();
        for (const int scale : {1, 2}) {
            // As the program draws a bitmap itself: anti-aliased, on nothing.
            QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
            painter.end();
            const QString target = output.filePath(name + (scale == 1 ? QString() : QStringLiteral("@2x")) + ".png");
            if (!image.save(target, "PNG")) {
                std::fprintf(stderr, "render_art: cannot write %s\n", qPrintable(target));
                return 1;
            }
        }
    }
    return 0;
}
