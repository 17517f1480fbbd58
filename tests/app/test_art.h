// Flat stand-in drawings for the controls' tests, written to a folder that
// the tests put on the "bitmaps" search path, so that no test depends on the
// look of the program's own art.
#pragma once

#include <QDir>
#include <QFile>
#include <QSize>
#include <QString>
#include <QtTest>

// Writes an SVG of `size` pixels with `body` as its content.
inline void WriteSvg(const QString& folder, const QString& name, QSize size, const QString& body)
{
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>%3</svg>")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(body)
                   .toUtf8());
}
