#include "ScreenshotComparison.h"

#include <QDir>
#include <QImage>
#include <QRect>

#include <cstdio>

namespace gallery {

int CompareScreenshots(const QString& a, const QString& b)
{
    const QDir first(a);
    const QDir second(b);
    const QStringList files = first.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::printf("no pictures in %s\n", qPrintable(a));
        return 1;
    }
    int differing = 0;
    for (const QString& file : files) {
        const QImage left = QImage(first.filePath(file)).convertToFormat(QImage::Format_ARGB32);
        const QImage right = QImage(second.filePath(file)).convertToFormat(QImage::Format_ARGB32);
        if (left.isNull() || right.isNull()) {
            std::printf("%-36s missing or unreadable\n", qPrintable(file));
            ++differing;
            continue;
        }
        if (left.size() != right.size()) {
            std::printf("%-36s size %dx%d vs %dx%d\n", qPrintable(file), left.width(),
                        left.height(), right.width(), right.height());
            ++differing;
            continue;
        }
        int pixels = 0;
        QRect box;
        for (int y = 0; y < left.height(); ++y) {
            const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
            const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
            for (int x = 0; x < left.width(); ++x) {
                if (l[x] != r[x]) {
                    ++pixels;
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        if (pixels == 0) {
            std::printf("%-36s same %dx%d pixels\n", qPrintable(file), left.width(), left.height());
            continue;
        }
        std::printf("%-36s %d of %d pixels differ, within %dx%d at %d,%d\n", qPrintable(file),
                    pixels, left.width() * left.height(), box.width(), box.height(), box.x(),
                    box.y());
        ++differing;
    }
    return differing;
}

} // namespace gallery
