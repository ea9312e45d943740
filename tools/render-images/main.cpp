// vantorix-render-images: draws the status images that libVantoRixInfo compiles in.
//
//   vantorix-render-images --images DIR [--sheet FILE]
//       writes DIR/Announcement/<Folder>/<size>.png (and <size>@2x.png, the 16 x 16
//       design with twice the pixels) and, if asked, a contact sheet
//   vantorix-render-images --verify DIR
//       redraws the set in memory and compares it, pixel for pixel, with DIR
//
// QPainter only rasterises each shape into a coverage mask; the colours are then
// laid on here with straight alpha. That way a fully covered pixel carries its
// flat colour exactly (no premultiplied round trip), and the same bytes come out
// on every run.

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Shape = std::function<void(QPainter&)>;

struct Layer
{
    QRgb colour;
    qreal opacity;
    Shape shape;
};

struct Picture
{
    QString folder;
    int size;
    std::vector<Layer> layers;
    QString sameBytesAs; // folder whose file of the same size is copied verbatim
    int scale = 1; // 2: the same design with twice the pixels, stored as "@2x"
};

constexpr QRgb kSlate = 0xff596370;
constexpr QRgb kWhite = 0xffffffff;

// Shapes are drawn in the design's units; a scale of 2 gives them twice the pixels.
QImage coverage(int size, int scale, const Shape& shape)
{
    QImage mask(size, size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.scale(scale, scale);
    shape(painter);
    return mask;
}

QImage compose(int size, const std::vector<Layer>& layers, int scale = 1)
{
    const int count = size * size;
    std::vector<double> red(count), green(count), blue(count), alpha(count);
    for (const Layer& layer : layers) {
        const QImage mask = coverage(size, scale, layer.shape);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double sa = qAlpha(mask.pixel(x, y)) / 255.0 * layer.opacity;
                if (sa <= 0.0)
                    continue;
                const int i = y * size + x;
                const double keep = alpha[i] * (1.0 - sa);
                const double outA = sa + keep;
                auto over = [&](double& channel, int source) {
                    channel = (source * sa + channel * keep) / outA;
                };
                over(red[i], qRed(layer.colour));
                over(green[i], qGreen(layer.colour));
                over(blue[i], qBlue(layer.colour));
                alpha[i] = outA;
            }
        }
    }
    QImage image(size, size, QImage::Format_ARGB32);
    // The default resolution follows the screen; a fixed one keeps the pHYs chunk stable.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int i = y * size + x;
            const int a = int(std::lround(alpha[i] * 255.0));
            image.setPixel(x, y,
                           a == 0 ? 0u
                                  : qRgba(int(std::lround(red[i])), int(std::lround(green[i])),
                                          int(std::lround(blue[i])), a));
        }
    }
    return image;
}

Shape disc(int size, qreal diameter)
{
    return [=](QPainter& p) {
        const qreal margin = (size - diameter) / 2;
        p.drawEllipse(QRectF(margin, margin, diameter, diameter));
    };
}

Shape stroked(const QPainterPath& path, qreal width)
{
    return [=](QPainter& p) {
        p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
}

// A stroke of whole pixels: a pixel is covered when its centre lies within `radius`
// (design units) of the polyline, so 45 degree strokes through pixel centres come
// out as crisp runs with no pale blends, at any scale.
Shape gridStroke(std::vector<std::vector<QPointF>> lines, qreal radius)
{
    return [=](QPainter& p) {
        const qreal scale = p.transform().m11();
        const QSize pixels(p.device()->width(), p.device()->height());
        p.resetTransform();
        auto distance = [](const QPointF& q, const QPointF& a, const QPointF& b) {
            const QPointF ab = b - a;
            const qreal t
                = qBound(0.0, QPointF::dotProduct(q - a, ab) / QPointF::dotProduct(ab, ab), 1.0);
            const QPointF d = q - (a + t * ab);
            return std::sqrt(QPointF::dotProduct(d, d));
        };
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QPointF centre((x + 0.5) / scale, (y + 0.5) / scale);
                bool covered = false;
                for (const auto& line : lines) {
                    for (std::size_t i = 1; i < line.size() && !covered; ++i)
                        covered = distance(centre, line[i - 1], line[i]) <= radius;
                }
                if (covered)
                    p.fillRect(QRect(x, y, 1, 1), Qt::white);
            }
        }
    };
}

// The two diagonals of a 16 x 16 design through its centre, `half` out each way.
Shape gridCross(qreal half)
{
    const qreal a = 8 - half, b = 8 + half;
    return gridStroke({{{a, a}, {b, b}}, {{b, a}, {a, b}}}, 0.75);
}

// Two diagonals through the centre; each runs `half` pixels out along both axes.
Shape cross(int size, qreal half, qreal width)
{
    const qreal c = size / 2.0;
    QPainterPath path;
    path.moveTo(c - half, c - half);
    path.lineTo(c + half, c + half);
    path.moveTo(c + half, c - half);
    path.lineTo(c - half, c + half);
    return stroked(path, width);
}

// The segments run at 45 degrees through pixel centres, so the stroke has solid pixels.
Shape check(int size)
{
    QPainterPath path;
    if (size == 16)
        return gridStroke({{{4.5, 7.5}, {7, 10}, {11.5, 5.5}}}, 0.75);
    path.moveTo(9, 16);
    path.lineTo(14, 21);
    path.lineTo(23, 12);
    return stroked(path, 3);
}

// Stem and dot on the pixel grid; the small variant fits the narrower Info disc.
Shape exclamation(int size, bool small = false)
{
    return [=](QPainter& p) {
        if (size == 16 && small) {
            p.drawRect(QRectF(7, 4, 2, 5));
            p.drawRect(QRectF(7, 10, 2, 2));
        } else if (size == 16) {
            p.drawRect(QRectF(7, 3, 2, 7));
            p.drawRect(QRectF(7, 11, 2, 2));
        } else {
            p.drawPolygon(QPolygonF({{14, 6}, {18, 6}, {17.5, 20}, {14.5, 20}}));
            p.drawEllipse(QPointF(16, 24), 2, 2);
        }
    };
}

// A slanted stem with its dot continuing the slant.
Shape italicI(int size)
{
    return [=](QPainter& p) {
        if (size == 16) {
            p.drawPolygon(QPolygonF({{6.25, 12}, {8.75, 12}, {9.75, 6.5}, {7.25, 6.5}}));
            p.drawEllipse(QPointF(8.9, 4.3), 1.25, 1.25);
        } else {
            p.drawPolygon(QPolygonF({{13, 24}, {17, 24}, {19, 13}, {15, 13}}));
            p.drawEllipse(QPointF(17.73, 9), 2.2, 2.2);
        }
    };
}

// Eight bars from the rim a quarter of the way in, fading clockwise from twelve o'clock.
std::vector<Layer> spinner(int size)
{
    static const qreal opacities[8] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.35, 0.2};
    std::vector<Layer> bars;
    for (int k = 0; k < 8; ++k) {
        bars.push_back({kSlate, opacities[k], [size, k](QPainter& p) {
                            const qreal width = size / 8.0;
                            p.translate(size / 2.0, size / 2.0);
                            p.rotate(45.0 * k);
                            p.drawRoundedRect(QRectF(-width / 2, -size / 2.0, width, size / 4.0),
                                              width / 2, width / 2);
                        }});
    }
    return bars;
}

Picture onDisc(const char* folder, int size, QRgb discColour, Shape mark, QRgb markColour,
               qreal diameter = 0)
{
    if (diameter == 0)
        diameter = size == 16 ? 14 : 28;
    return {QString::fromLatin1(folder),
            size,
            {{discColour, 1.0, disc(size, diameter)}, {markColour, 1.0, std::move(mark)}},
            {}};
}

std::vector<Picture> designs()
{
    constexpr QRgb grey = 0xffd9dde4, coral = 0xfff0645a, pink = 0xfffec6c2;
    constexpr QRgb paleYellow = 0xffffe6ae, amber = 0xffffc14c;
    constexpr QRgb mint = 0xffa8e4cf, teal = 0xff1ab59b;
    return {
        onDisc("Info", 16, 0xffbed9f9, exclamation(16, true), 0xff88b4eb, 12),
        onDisc("Info", 32, grey, italicI(32), kSlate),
        onDisc("Close", 16, grey, gridCross(3.5), kSlate),
        onDisc("Close", 32, grey, cross(32, 6.5, 3), kSlate),
        {QStringLiteral("CloseNoBackGround"), 16, {{kSlate, 1.0, gridCross(5)}}, {}},
        {QStringLiteral("CloseNoBackGround"), 32, {{kSlate, 1.0, cross(32, 9.5, 3)}}, {}},
        onDisc("Error", 16, coral, gridCross(3.5), kWhite),
        onDisc("Error", 32, coral, cross(32, 6.5, 3), kWhite),
        onDisc("HighWarning", 16, pink, exclamation(16), coral),
        onDisc("HighWarning", 32, pink, exclamation(32), coral),
        {QStringLiteral("Warning"), 16, {}, QStringLiteral("HighWarning")},
        onDisc("Warning", 32, 0xffe7f2ff, exclamation(32), 0xff5291dd),
        onDisc("LowWarning", 16, paleYellow, exclamation(16), amber),
        onDisc("LowWarning", 32, paleYellow, exclamation(32), amber),
        onDisc("WarningInfo", 16, paleYellow, italicI(16), amber),
        onDisc("WarningInfo", 32, paleYellow, italicI(32), amber),
        onDisc("Success", 16, mint, check(16), teal),
        onDisc("Success", 32, mint, check(32), teal),
        {QStringLiteral("Waiting"), 16, spinner(16), {}},
        {QStringLiteral("Waiting"), 32, spinner(32), {}},
    };
}

// Every 16 x 16 design again with twice the pixels, for a device pixel ratio of 2.
std::vector<Picture> pictures()
{
    std::vector<Picture> all = designs();
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (all[i].size != 16)
            continue;
        Picture twice = all[i];
        twice.scale = 2;
        all.push_back(std::move(twice));
    }
    return all;
}

QString relativePath(const QString& folder, int size, int scale = 1)
{
    return QStringLiteral("Announcement/%1/%2x%2%3.png")
        .arg(folder)
        .arg(size)
        .arg(scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale));
}

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        qFatal("PNG encoding failed: %s", qPrintable(writer.errorString()));
    return bytes;
}

struct Drawn
{
    QString path; // relative to the images folder
    QImage image;
    QByteArray png;
};

std::vector<Drawn> drawAll()
{
    std::vector<Drawn> drawn;
    for (const Picture& picture : pictures()) {
        Drawn d {relativePath(picture.folder, picture.size, picture.scale), {}, {}};
        if (!picture.sameBytesAs.isEmpty()) {
            const QString source = relativePath(picture.sameBytesAs, picture.size, picture.scale);
            for (const Drawn& earlier : drawn) {
                if (earlier.path == source) {
                    d.image = earlier.image;
                    d.png = earlier.png;
                }
            }
            if (d.png.isEmpty())
                qFatal("%s must come after %s", qPrintable(d.path), qPrintable(source));
        } else {
            d.image = compose(picture.size * picture.scale, picture.layers, picture.scale);
            d.png = encodePng(d.image);
        }
        drawn.push_back(std::move(d));
    }
    return drawn;
}

bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        QTextStream(stderr) << "cannot write " << fileName << ": " << file.errorString() << '\n';
        return false;
    }
    return true;
}

// Enlarged copies on a checker (so transparency shows), each with its resource
// path and a copy at its own size to the right.
QImage contactSheet(const std::vector<Drawn>& drawn)
{
    constexpr int zoom = 8, columns = 4, area = 32 * zoom, cellW = 380, labelH = 22,
                  cellH = area + labelH + 18, margin = 16, titleH = 30;
    const int rows = int(drawn.size() + columns - 1) / columns;
    QImage sheet(margin * 2 + columns * cellW, margin * 2 + titleH + rows * cellH,
                 QImage::Format_RGB32);
    sheet.setDotsPerMeterX(3780);
    sheet.setDotsPerMeterY(3780);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(40, 40, 51));
    p.drawText(QRect(margin, margin, sheet.width() - 2 * margin, titleH),
               Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Status images: enlarged %1x (nearest neighbour) on a checker; "
                              "actual size at the right of each")
                   .arg(zoom));
    for (std::size_t n = 0; n < drawn.size(); ++n) {
        const QImage& image = drawn[n].image;
        const int x0 = margin + int(n % columns) * cellW;
        const int y0 = margin + titleH + int(n / columns) * cellH;
        const QSize big = image.size() * zoom;
        const QRect target(x0, y0, big.width(), big.height());
        const QRect actual(x0 + area + 12, y0, image.width(), image.height());
        for (const QRect& r : {target, actual}) {
            // Squares of two enlarged pixels, so the checker is not read as image pixels.
            const int square = r == target ? 2 * zoom : 4;
            for (int cy = r.top(); cy <= r.bottom(); cy += square) {
                for (int cx = r.left(); cx <= r.right(); cx += square) {
                    const bool dark = ((cx - r.left()) / square + (cy - r.top()) / square) % 2;
                    p.fillRect(QRect(cx, cy, square, square).intersected(r),
                               dark ? QColor(0xe4, 0xe4, 0xe4) : QColor(0xfb, 0xfb, 0xfb));
                }
            }
        }
        p.drawImage(target, image.scaled(big, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.drawImage(actual, image);
        p.drawText(QRect(x0, y0 + area + 4, cellW - 4, labelH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral(":/images/") + drawn[n].path);
    }
    return sheet;
}

int verify(const QString& dir, const std::vector<Drawn>& drawn)
{
    QTextStream err(stderr);
    int failures = 0;
    auto bytesOf = [&](const QString& path) {
        QFile file(QDir(dir).filePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const Drawn& d : drawn) {
        const QByteArray bytes = bytesOf(d.path);
        QImage stored;
        if (bytes.isEmpty() || !stored.loadFromData(bytes, "png")) {
            err << "missing or unreadable: " << d.path << '\n';
            ++failures;
            continue;
        }
        if (stored.convertToFormat(QImage::Format_ARGB32) != d.image) {
            err << "pixels differ from a fresh drawing: " << d.path << '\n';
            ++failures;
        } else if (bytes != d.png) {
            // Another PNG encoder may pack the same pixels differently; that is fine.
            err << "same pixels, other bytes: " << d.path << '\n';
        }
    }
    for (int scale : {1, 2}) {
        const QByteArray high = bytesOf(relativePath(QStringLiteral("HighWarning"), 16, scale));
        if (high.isEmpty() || high != bytesOf(relativePath(QStringLiteral("Warning"), 16, scale))) {
            err << "Warning " << relativePath(QString(), 16, scale).section('/', -1)
                << " is not a byte copy of HighWarning's\n";
            ++failures;
        }
    }
    QTextStream(stdout) << drawn.size() << " images checked, " << failures << " failures\n";
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing needs no screen; the fonts of the contact sheet need a QGuiApplication.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the status images of libVantoRixInfo."));
    parser.addHelpOption();
    const QCommandLineOption imagesOption(
        QStringLiteral("images"), QStringLiteral("Write the images under <dir>/Announcement."),
        QStringLiteral("dir"));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"),
                                         QStringLiteral("Write a contact sheet to <file>."),
                                         QStringLiteral("file"));
    const QCommandLineOption verifyOption(
        QStringLiteral("verify"),
        QStringLiteral("Compare the images under <dir> with a fresh drawing."),
        QStringLiteral("dir"));
    parser.addOptions({imagesOption, sheetOption, verifyOption});
    parser.process(app);
    if (!parser.isSet(imagesOption) && !parser.isSet(sheetOption) && !parser.isSet(verifyOption))
        parser.showHelp(2);

    const std::vector<Drawn> drawn = drawAll();
    if (parser.isSet(verifyOption))
        return verify(parser.value(verifyOption), drawn);

    if (parser.isSet(imagesOption)) {
        const QDir dir(parser.value(imagesOption));
        for (const Drawn& d : drawn) {
            if (!writeFile(dir.filePath(d.path), d.png))
                return 1;
        }
    }
    if (parser.isSet(sheetOption)
        && !writeFile(parser.value(sheetOption), encodePng(contactSheet(drawn))))
        return 1;
    return 0;
}
