// The status images compiled into libVantoRixInfo, read back through Qt's resource
// system as a host would read them.

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

using Points = QVector<QPoint>;

// Checks the PNG images found in Qt's resource system: which paths exist, what their headers say,
// and which colours and shapes their pixels carry. collection() feeds both the exact listing and
// the per-image header test, so a new or dropped image has to be entered there. The colour tests
// keep their own tables of sample points, tied to one image size. The _data slots turn the tables
// into rows whose columns QFETCH reads by name. The test slots open the images for themselves and
// pass nothing on, so none relies on another having run.
const QString kRoot = QStringLiteral(":/images/Announcement/");

// One arg(size) fills both %2 places, so ("Info", 16) gives
// ":/images/Announcement/Info/16x16.png".
QString pathOf(const QString& folder, int size)
{
    return kRoot + QStringLiteral("%1/%2x%2.png").arg(folder).arg(size);
}

/// The 16 x 16 design with twice the pixels, for a device pixel ratio of 2.
QString doublePathOf(const QString& folder)
{
    return kRoot + QStringLiteral("%1/16x16@2x.png").arg(folder);
}

QString describe(QRgb pixel)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(pixel))
        .arg(qGreen(pixel))
        .arg(qBlue(pixel))
        .arg(qAlpha(pixel));
}

// Every folder with the sizes it holds.
const QVector<QPair<QString, QVector<int>>>& collection()
{
    // Built on the first call and returned by reference. The @2x images are not listed: the tests
    // derive one from each 16 entry, so ten folders give 10 x (2 + 1) = 30 paths.
    static const QVector<QPair<QString, QVector<int>>> folders = {
        {QStringLiteral("Info"), {16, 32}},
        {QStringLiteral("Close"), {16, 32}},
        {QStringLiteral("CloseNoBackGround"), {16, 32}},
        {QStringLiteral("Error"), {16, 32}},
        {QStringLiteral("HighWarning"), {16, 32}},
        {QStringLiteral("Warning"), {16, 32}},
        {QStringLiteral("LowWarning"), {16, 32}},
        {QStringLiteral("WarningInfo"), {16, 32}},
        {QStringLiteral("Success"), {16, 32}},
        {QStringLiteral("Waiting"), {16, 32}},
    };
    return folders;
}

} // namespace

// Lets a Points value travel as a test data column. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Points)

class ImagesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table,
    // then the test runs once per row. Renaming one of a pair means renaming both.
    void collectionHoldsExactlyTheThirtyImages();
    void imageResolves_data();
    void imageResolves();
    void discAndMarkColours_data();
    void discAndMarkColours();
    void spinnerFadesClockwise_data();
    void spinnerFadesClockwise();
    void warningSmallIsByteCopyOfHighWarning();
    void smallMarksAreCrisp_data();
    void smallMarksAreCrisp();
};

void ImagesTest::smallMarksAreCrisp_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRgb>("disc");
    QTest::addColumn<QRgb>("mark");
    // Colours are 0xAARRGGBB with full alpha, because the test compares whole opaque pixels:
    // 0xfff0645a is red 240, green 100, blue 90.
    const struct
    {
        const char* folder;
        QRgb disc, mark;
    } marks[] = {
        {"Error", 0xfff0645a, 0xffffffff},
        {"Close", 0xffd9dde4, 0xff596370},
        {"Success", 0xffa8e4cf, 0xff1ab59b},
        {"HighWarning", 0xfffec6c2, 0xfff0645a},
    };
    for (const auto& m : marks) {
        const QString folder = QLatin1String(m.folder);
        QTest::addRow("%s/16", m.folder) << pathOf(folder, 16) << m.disc << m.mark;
        QTest::addRow("%s/16@2x", m.folder) << doublePathOf(folder) << m.disc << m.mark;
    }
}

// Scans the whole image rather than sample points, so a single blended pixel between mark and disc
// fails the row.
void ImagesTest::smallMarksAreCrisp()
{
    QFETCH(QString, path);
    QFETCH(QRgb, disc);
    QFETCH(QRgb, mark);
    // A file that fails to load gives a null image, and converting that stays null, so the next
    // check still catches it.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    // Inside the disc every pixel is the disc's colour or the mark's: no blend
    // of the two, so the mark sits on the pixel grid.
    int markPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Skips the outside and the softened rim. A blend of disc and mark would still be
            // opaque, so it is not skipped here.
            if (qAlpha(pixel) != 255)
                continue;
            QVERIFY2(pixel == disc || pixel == mark,
                     qPrintable(QStringLiteral("(%1, %2) %3").arg(x).arg(y).arg(describe(pixel))));
            markPixels += pixel == mark ? 1 : 0;
        }
    }
    // A plain disc without a mark would pass the loop. At least one mark pixel per column of width
    // is asked for: 16 in the small image, 32 in the double one.
    QVERIFY(markPixels >= image.width());
}

// Compares the full lists, so a missing image and an unexpected extra one both fail.
void ImagesTest::collectionHoldsExactlyTheThirtyImages()
{
    QStringList expected;
    for (const auto& folder : collection()) {
        for (int size : folder.second) {
            expected << pathOf(folder.first, size);
            if (size == 16)
                expected << doublePathOf(folder.first);
        }
    }
    QStringList found;
    // Starts at ":/images", above kRoot, so a stray file in a neighbouring folder is found too.
    // The iterator returns full paths in the form that pathOf() builds.
    QDirIterator it(QStringLiteral(":/images"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    // The iterator promises no order and the table has its own, so both lists are sorted before
    // the comparison.
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

void ImagesTest::imageResolves_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    for (const auto& folder : collection()) {
        for (int size : folder.second) {
            QTest::addRow("%s/%d", qPrintable(folder.first), size)
                << pathOf(folder.first, size) << size;
            // The size column holds real pixels, hence 32 for the image named 16x16@2x.
            if (size == 16)
                QTest::addRow("%s/16@2x", qPrintable(folder.first))
                    << doublePathOf(folder.first) << 32;
        }
    }
}

void ImagesTest::imageResolves()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QVERIFY(QFile::exists(path));

    // The raw bytes are read first because the decoded image no longer shows how the file itself
    // stores its pixels.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // IHDR: width, height, then bit depth 8 and colour type 6 (RGB with alpha).
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    // A PNG opens with 8 signature bytes and a 4-byte chunk length, so the chunk type is at 12,
    // width at 16, height at 20, bit depth at 24 and colour type at 25. The numbers are
    // big-endian.
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 16), quint32(size));
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 20), quint32(size));
    QCOMPARE(int(quint8(bytes[24])), 8);
    QCOMPARE(int(quint8(bytes[25])), 6);

    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    const int last = size - 1;
    // A round or free-standing picture leaves the corners clear; an opaque square behind it would
    // fail here.
    for (const QPoint& corner :
         {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QVERIFY2(qAlpha(image.pixel(corner)) == 0, qPrintable(describe(image.pixel(corner))));
}

// Sample points sit well inside the disc and well inside the mark's stroke, so
// they must carry the flat colours exactly. An invalid disc colour means "no disc":
// the disc points must then be transparent.
void ImagesTest::discAndMarkColours_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("disc");
    QTest::addColumn<Points>("discPoints");
    QTest::addColumn<QColor>("mark");
    QTest::addColumn<Points>("markPoints");

    // Points belong to one image size and mostly mirror each other about the middle: 3 + 12 = 15
    // across 16 pixels, 5 + 26 = 31 across 32.
    const Points disc16 = {{3, 9}, {12, 9}};
    const Points disc32 = {{5, 17}, {26, 17}};
    const Points exclamation16 = {{7, 4}, {8, 8}, {7, 11}, {8, 12}};
    const Points exclamation32 = {{15, 8}, {16, 18}, {15, 23}, {16, 24}};
    const Points italic16 = {{7, 9}, {8, 9}, {8, 4}};
    const Points italic32 = {{15, 18}, {16, 18}, {17, 9}};
    const Points cross16 = {{5, 5}, {10, 5}, {7, 7}, {8, 8}, {5, 10}, {10, 10}};
    const Points cross32 = {{11, 11}, {20, 11}, {15, 15}, {16, 16}, {11, 20}, {20, 20}};
    const Points check16 = {{5, 8}, {8, 8}, {9, 7}};
    const Points check32 = {{11, 18}, {13, 20}, {18, 16}};
    // Three-argument colours have alpha 255, so a sample that matches in colour but is slightly
    // transparent still fails.
    const QColor slate(0x59, 0x63, 0x70), grey(0xd9, 0xdd, 0xe4), coral(0xf0, 0x64, 0x5a);
    const QColor pink(0xfe, 0xc6, 0xc2), paleYellow(0xff, 0xe6, 0xae), amber(0xff, 0xc1, 0x4c);
    const QColor mint(0xa8, 0xe4, 0xcf), teal(0x1a, 0xb5, 0x9b);

    // The small Info has a smaller disc and colours of its own, so it brings its own points; the
    // large one shares grey and slate with Close.
    QTest::newRow("Info/16") << pathOf("Info", 16) << QColor(0xbe, 0xd9, 0xf9)
                             << Points {{3, 8}, {12, 8}} << QColor(0x88, 0xb4, 0xeb)
                             << Points {{7, 5}, {8, 7}, {8, 11}};
    QTest::newRow("Info/32") << pathOf("Info", 32) << grey << disc32 << slate << italic32;
    QTest::newRow("Close/16") << pathOf("Close", 16) << grey << disc16 << slate << cross16;
    QTest::newRow("Close/32") << pathOf("Close", 32) << grey << disc32 << slate << cross32;
    // The invalid colour also switches off the area and centring checks in the test. The cross
    // reaches further out than on a disc, from (4, 4) to (11, 11) instead of (5, 5) to (10, 10).
    QTest::newRow("CloseNoBackGround/16")
        << pathOf("CloseNoBackGround", 16) << QColor() << disc16 << slate
        << Points {{4, 4}, {11, 4}, {7, 7}, {4, 11}, {11, 11}};
    QTest::newRow("CloseNoBackGround/32")
        << pathOf("CloseNoBackGround", 32) << QColor() << disc32 << slate
        << Points {{7, 7}, {24, 7}, {15, 15}, {7, 24}, {24, 24}};
    QTest::newRow("Error/16") << pathOf("Error", 16) << coral << disc16 << QColor(Qt::white)
                              << cross16;
    QTest::newRow("Error/32") << pathOf("Error", 32) << coral << disc32 << QColor(Qt::white)
                              << cross32;
    QTest::newRow("HighWarning/16")
        << pathOf("HighWarning", 16) << pink << disc16 << coral << exclamation16;
    QTest::newRow("HighWarning/32")
        << pathOf("HighWarning", 32) << pink << disc32 << coral << exclamation32;
    // Repeats the HighWarning/16 expectations because warningSmallIsByteCopyOfHighWarning()
    // demands identical files; giving this image a picture of its own means changing both.
    QTest::newRow("Warning/16 is HighWarning's")
        << pathOf("Warning", 16) << pink << disc16 << coral << exclamation16;
    QTest::newRow("Warning/32 is blue") << pathOf("Warning", 32) << QColor(0xe7, 0xf2, 0xff)
                                        << disc32 << QColor(0x52, 0x91, 0xdd) << exclamation32;
    QTest::newRow("LowWarning/16")
        << pathOf("LowWarning", 16) << paleYellow << disc16 << amber << exclamation16;
    QTest::newRow("LowWarning/32")
        << pathOf("LowWarning", 32) << paleYellow << disc32 << amber << exclamation32;
    QTest::newRow("WarningInfo/16")
        << pathOf("WarningInfo", 16) << paleYellow << disc16 << amber << italic16;
    QTest::newRow("WarningInfo/32")
        << pathOf("WarningInfo", 32) << paleYellow << disc32 << amber << italic32;
    QTest::newRow("Success/16") << pathOf("Success", 16) << mint << disc16 << teal << check16;
    QTest::newRow("Success/32") << pathOf("Success", 32) << mint << disc32 << teal << check32;
}

void ImagesTest::discAndMarkColours()
{
    QFETCH(QString, path);
    QFETCH(QColor, disc);
    QFETCH(Points, discPoints);
    QFETCH(QColor, mark);
    QFETCH(Points, markPoints);

    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    // Returns a bool instead of using QVERIFY inside, since that macro only leaves the function it
    // stands in and the test would run on.
    auto expectAt = [&](const Points& points, const QColor& colour) {
        for (const QPoint& point : points) {
            const QRgb pixel = image.pixel(point);
            const bool ok = colour.isValid() ? pixel == colour.rgba() : qAlpha(pixel) == 0;
            if (!ok) {
                qWarning("at (%d, %d): %s, expected %s", point.x(), point.y(),
                         qPrintable(describe(pixel)),
                         colour.isValid() ? qPrintable(describe(colour.rgba())) : "transparent");
            }
            if (!ok)
                return false;
        }
        return true;
    };
    QVERIFY(expectAt(discPoints, disc));
    QVERIFY(expectAt(markPoints, mark));

    // The disc is centred and of its size: the alpha adds up to its area (the mark lies
    // inside it and adds nothing) and balances around the middle of the image.
    if (disc.isValid()) {
        // The slashes matter: "/Info/" does not match the WarningInfo folder. Width is asked
        // first, so the large Info gets 28 like the others.
        const int diameter = image.width() == 32                      ? 28
                             : path.contains(QLatin1String("/Info/")) ? 12
                                                                      : 14;
        double area = 0, sumX = 0, sumY = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A rim pixel counts by the share it covers. Adding 0.5 measures from pixel
                // centres, so a centred disc in a 16-pixel image averages 8.0, not 7.5.
                const double a = qAlpha(image.pixel(x, y)) / 255.0;
                area += a;
                sumX += a * (x + 0.5);
                sumY += a * (y + 0.5);
            }
        }
        // Diameter 14 gives about 153.9 with a margin of about 3.1, so a disc of 12, about 113.1,
        // cannot pass for it. This check also comes before the divisions by area, which an empty
        // image would make zero.
        const double expectedArea = M_PI * diameter * diameter / 4;
        QVERIFY2(qAbs(area - expectedArea) < 0.02 * expectedArea,
                 qPrintable(QString::number(area)));
        QVERIFY2(qAbs(sumX / area - image.width() / 2.0) < 0.05,
                 qPrintable(QString::number(sumX / area)));
        QVERIFY2(qAbs(sumY / area - image.height() / 2.0) < 0.05,
                 qPrintable(QString::number(sumY / area)));
    }
}

void ImagesTest::spinnerFadesClockwise_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
}

void ImagesTest::spinnerFadesClockwise()
{
    QFETCH(int, size);
    const QImage image
        = QImage(pathOf(QStringLiteral("Waiting"), size)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));

    // Clockwise from twelve o'clock, sampled half way along each bar.
    static const int percent[8] = {100, 90, 80, 70, 60, 50, 35, 20};
    // At size 16 the centre is 8 and the radius 6, so the first sample is (8, 2), the middle of a
    // bar covering rows 0 to 3.
    const double centre = size / 2.0, radius = size * 3.0 / 8.0;
    for (int k = 0; k < 8; ++k) {
        // Rows grow downwards, so sine for x and minus cosine for y turn clockwise. At size 16, k
        // = 1 gives 12.24 and 3.76, hence pixel (12, 3).
        const double angle = qDegreesToRadians(45.0 * k);
        const QPoint at(int(std::floor(centre + radius * std::sin(angle))),
                        int(std::floor(centre - radius * std::cos(angle))));
        const QRgb pixel = image.pixel(at);
        const QString where = QStringLiteral("bar %1 at (%2, %3): %4")
                                  .arg(k)
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(describe(pixel));
        // For 35 percent the target is 89.25, rounded to 89, and 88 to 90 pass.
        QVERIFY2(qAbs(qAlpha(pixel) - qRound(255 * percent[k] / 100.0)) <= 1, qPrintable(where));
        // The mask drops alpha, already checked above. ARGB32 keeps colour unmultiplied by alpha,
        // so even the faintest bar must match exactly.
        QVERIFY2((pixel & RGB_MASK) == (QColor(0x59, 0x63, 0x70).rgb() & RGB_MASK),
                 qPrintable(where));
    }
    // The twelve o'clock bar: an eighth of the size across, a quarter long from the top edge.
    const int middleColumn = size / 2;
    // At size 16 the row scan covers columns 6 to 9 and must find 2 filled; at 32 it covers 13 to
    // 18 and must find 4. Faint pixels count too, so a blurred edge makes the bar too wide.
    int across = 0, along = 0;
    // One pixel either side of the bar, clear of the neighbouring bars.
    for (int x = size / 2 - size / 16 - 1; x <= size / 2 + size / 16; ++x)
        across += qAlpha(image.pixel(x, size / 8)) > 0;
    for (int y = 0; y < size / 2; ++y)
        along += qAlpha(image.pixel(middleColumn, y)) > 0;
    QCOMPARE(across, size / 8);
    QCOMPARE(along, size / 4);
    // The count alone would accept a bar that starts lower down; this ties it to the top row.
    QVERIFY(qAlpha(image.pixel(middleColumn, 0)) > 0);

    // The middle is empty: nothing within a quarter of the size around the centre.
    const int inner = size / 4 - 1;
    // The radius is one pixel short of the bars' inner ends: 3 at size 16, where the bars stop 4
    // from the centre. The square loop is cut to a circle by the distance test.
    for (int y = int(centre) - inner; y < int(centre) + inner; ++y)
        for (int x = int(centre) - inner; x < int(centre) + inner; ++x)
            if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) < inner)
                QVERIFY2(qAlpha(image.pixel(x, y)) == 0, qPrintable(describe(image.pixel(x, y))));
}

void ImagesTest::warningSmallIsByteCopyOfHighWarning()
{
    QFile warning(pathOf(QStringLiteral("Warning"), 16));
    QFile high(pathOf(QStringLiteral("HighWarning"), 16));
    QVERIFY(warning.open(QIODevice::ReadOnly));
    QVERIFY(high.open(QIODevice::ReadOnly));
    const QByteArray bytes = high.readAll();
    // Two empty files would compare equal, so the content is checked first.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(warning.readAll(), bytes);
    // The large ones differ: the 32 x 32 Warning has a picture of its own.
    QFile warning32(pathOf(QStringLiteral("Warning"), 32));
    QFile high32(pathOf(QStringLiteral("HighWarning"), 32));
    QVERIFY(warning32.open(QIODevice::ReadOnly) && high32.open(QIODevice::ReadOnly));
    QVERIFY(warning32.readAll() != high32.readAll());
}

// The moc file is included after it because the Q_OBJECT class is declared in this source file,
// not in a header.
QTEST_MAIN(ImagesTest)
#include "tst_images.moc"
