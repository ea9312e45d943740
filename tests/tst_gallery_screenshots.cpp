// Runs the gallery's screenshot mode the way tools/run-gallery does on a machine
// without a display, then checks that every picture exists and shows its widget.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRectF>
#include <QTemporaryDir>
#include <QtTest>

class GalleryScreenshotsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyExpectedPictureIsWritten();
    void pictureShowsItsWidget_data();
    void pictureShowsItsWidget();

private:
    /// Share of the pixels of @p band (fractions of the picture) within a few
    /// steps per channel of @p colour.
    static double Share(const QImage& image, const QRectF& band, const QColor& colour);

    QTemporaryDir m_dir;
    QString m_output;
};

namespace {

QStringList ExpectedFiles()
{
    QStringList files {QStringLiteral("gallery.png"), QStringLiteral("images.png")};
    files << QStringLiteral("basedialog.png");
    files << QStringLiteral("messagedialog-ok-cancel.png")
          << QStringLiteral("messagedialog-ok.png");
    files << QStringLiteral("lumodialog-info-ok-cancel.png")
          << QStringLiteral("lumodialog-warning-yes-no.png")
          << QStringLiteral("lumodialog-error-ok.png")
          << QStringLiteral("lumodialog-success-all-buttons.png")
          << QStringLiteral("lumodialog-custom-texts.png")
          << QStringLiteral("lumodialog-dont-ask-again.png")
          << QStringLiteral("lumodialog-details.png");
    files << QStringLiteral("bulletin-info.png") << QStringLiteral("bulletin-success.png")
          << QStringLiteral("bulletin-progress.png");
    files << QStringLiteral("ballon.png") << QStringLiteral("ballon-icons.png");
    files << QStringLiteral("lumodialog-english.png") << QStringLiteral("lumodialog-dark.png")
          << QStringLiteral("bulletin-dark.png");
    return files;
}

} // namespace

void GalleryScreenshotsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No display and no platform named: the gallery has to choose offscreen itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    QProcess gallery;
    gallery.setProcessEnvironment(env);
    gallery.start(QStringLiteral(VANTORIX_GALLERY),
                  {QStringLiteral("--screenshots"), m_dir.path()});
    QVERIFY2(gallery.waitForStarted(), qPrintable(gallery.errorString()));
    if (!gallery.waitForFinished(90000)) {
        gallery.kill();
        gallery.waitForFinished();
        QFAIL("the gallery did not finish within 90 s");
    }
    m_output
        = QString::fromLocal8Bit(gallery.readAllStandardOutput() + gallery.readAllStandardError());
    QVERIFY2(gallery.exitStatus() == QProcess::NormalExit, qPrintable(m_output));
    QVERIFY2(gallery.exitCode() == 0, qPrintable(m_output));
}

void GalleryScreenshotsTest::everyExpectedPictureIsWritten()
{
    const QStringList written
        = QDir(m_dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString& file : ExpectedFiles()) {
        QVERIFY2(written.contains(file),
                 qPrintable(file + QStringLiteral(" missing; output:\n") + m_output));
        QVERIFY2(m_output.contains(QStringLiteral("wrote ") + file), qPrintable(m_output));
    }
}

void GalleryScreenshotsTest::pictureShowsItsWidget_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRectF>("band");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("minShare");

    const QRectF whole(0, 0, 1, 1);
    QTest::newRow("gallery window is not blank")
        << "gallery.png" << whole << QColor(0xee, 0xf0, 0xf4) << 0.0;
    QTest::newRow("base dialog: its grey background")
        << "basedialog.png" << QRectF(0.05, 0.8, 0.3, 0.15) << QColor(245, 245, 245) << 0.9;
    QTest::newRow("message dialog: the blue OK button at the bottom right")
        << "messagedialog-ok-cancel.png" << QRectF(0.5, 0.6, 0.5, 0.4) << QColor(82, 145, 221)
        << 0.05;
    QTest::newRow("message dialog, OK only: the blue OK button")
        << "messagedialog-ok.png" << QRectF(0.5, 0.6, 0.5, 0.4) << QColor(82, 145, 221) << 0.05;
    for (const char* file : {"lumodialog-info-ok-cancel.png", "lumodialog-warning-yes-no.png",
                             "lumodialog-error-ok.png", "lumodialog-success-all-buttons.png",
                             "lumodialog-custom-texts.png", "lumodialog-dont-ask-again.png",
                             "lumodialog-details.png"}) {
        QTest::newRow(
            qPrintable(QStringLiteral("styled dialog: white card in the middle, %1").arg(file)))
            << QString::fromLatin1(file) << QRectF(0.15, 0.45, 0.7, 0.1) << QColor(Qt::white)
            << 0.6;
    }
    QTest::newRow("styled dialog: the accent OK button")
        << "lumodialog-info-ok-cancel.png" << QRectF(0.5, 0.55, 0.5, 0.45) << QColor(82, 145, 221)
        << 0.03;
    // The unfolded details: a tall card, white through its middle and lower part.
    QTest::newRow("styled dialog: the details area unfolded")
        << "lumodialog-details.png" << QRectF(0.3, 0.55, 0.5, 0.15) << QColor(Qt::white) << 0.6;
    QTest::newRow("styled dialog, OK alone: no accent colour")
        << "lumodialog-error-ok.png" << QRectF(0, 0, 1, 1) << QColor(82, 145, 221) << -1.0;
    QTest::newRow("bulletin: white panel in the middle")
        << "bulletin-info.png" << QRectF(0.1, 0.3, 0.8, 0.4) << QColor(Qt::white) << 0.6;
    QTest::newRow("bulletin with success icon: white panel in the middle")
        << "bulletin-success.png" << QRectF(0.1, 0.3, 0.8, 0.4) << QColor(Qt::white) << 0.6;
    QTest::newRow("bulletin with progress: the blue fill")
        << "bulletin-progress.png" << QRectF(0.05, 0.4, 0.9, 0.2) << QColor(26, 144, 255) << 0.05;
    QTest::newRow("bulletin with progress: white panel")
        << "bulletin-progress.png" << QRectF(0.05, 0.3, 0.9, 0.4) << QColor(Qt::white) << 0.3;
    QTest::newRow("balloon: its coral bar in the middle")
        << "ballon.png" << QRectF(0.15, 0.45, 0.6, 0.1) << QColor(0xff, 0x6e, 0x64) << 0.5;
    QTest::newRow("balloons on several anchors: coral bars")
        << "ballon-icons.png" << whole << QColor(0xff, 0x6e, 0x64) << 0.03;
    QTest::newRow("styled dialog in English: white card in the middle")
        << "lumodialog-english.png" << QRectF(0.15, 0.45, 0.7, 0.1) << QColor(Qt::white) << 0.6;
    // Following the dark palette: no white card, no white panel, the highlight's blue.
    QTest::newRow("styled dialog, dark: no white card")
        << "lumodialog-dark.png" << QRectF(0.15, 0.45, 0.7, 0.1) << QColor(Qt::white) << -1.0;
    QTest::newRow("styled dialog, dark: the card a dark grey")
        << "lumodialog-dark.png" << QRectF(0.15, 0.45, 0.7, 0.1) << QColor(67, 67, 67) << 0.6;
    QTest::newRow("bulletin, dark: no white panel")
        << "bulletin-dark.png" << QRectF(0.1, 0.3, 0.8, 0.4) << QColor(Qt::white) << -1.0;
}

void GalleryScreenshotsTest::pictureShowsItsWidget()
{
    QFETCH(QString, file);
    QFETCH(QRectF, band);
    QFETCH(QColor, colour);
    QFETCH(double, minShare);

    const QImage image(QDir(m_dir.path()).filePath(file));
    QVERIFY2(!image.isNull(), qPrintable(file));
    QVERIFY(image.width() >= 32 && image.height() >= 24);
    const double share = Share(image, band, colour);
    if (minShare < 0) {
        // A negative share asks for the colour's absence.
        QVERIFY2(
            share < 0.001,
            qPrintable(QStringLiteral("%1: %2 covers %3").arg(file, colour.name()).arg(share)));
    } else if (minShare == 0) {
        // Not blank: the picture holds more than one colour.
        QVERIFY2(share < 0.999, qPrintable(file));
    } else {
        QVERIFY2(share >= minShare,
                 qPrintable(QStringLiteral("%1: %2 covers only %3 of the band, want %4")
                                .arg(file, colour.name())
                                .arg(share)
                                .arg(minShare)));
    }
}

double GalleryScreenshotsTest::Share(const QImage& image, const QRectF& band, const QColor& colour)
{
    const QRect area = QRect(int(band.x() * image.width()), int(band.y() * image.height()),
                             qMax(1, int(band.width() * image.width())),
                             qMax(1, int(band.height() * image.height())))
                           .intersected(image.rect());
    int matching = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= 3 && qAbs(c.green() - colour.green()) <= 3
                && qAbs(c.blue() - colour.blue()) <= 3)
                ++matching;
        }
    }
    return double(matching) / double(area.width() * area.height());
}

QTEST_GUILESS_MAIN(GalleryScreenshotsTest)
#include "tst_gallery_screenshots.moc"
