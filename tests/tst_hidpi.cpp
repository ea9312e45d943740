// The status icons at a device pixel ratio of 2 (QT_SCALE_FACTOR=2, unless set): each
// widget shows the @2x picture, 32 x 32 pixels of detail in its 16 x 16 label. On
// the offscreen platform the widget's own rendering is read back; on an X server
// (the "xserver" run) the pixels the X server has on screen.

#include "XServerSupport.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using vantorix::CustomBallon;
using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;

namespace {

// Before QTEST_MAIN's QApplication, so that every way of starting the program (ctest,
// the X server stage, memcheck's bare run) gets the ratio the pictures are checked at.
[[maybe_unused]] const bool kScaleFactorAsked = [] {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

QLabel* iconLabelIn(QWidget* widget)
{
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (label->minimumSize() == QSize(16, 16) && label->maximumSize() == QSize(16, 16))
            return label;
    }
    return nullptr;
}

int largestDifference(const QImage& a, const QImage& b);

/// The device pixels the user sees where @p label is. On an X server the window's
/// position is known to a logical pixel only, so the 32 x 32 pixels nearest to
/// @p expected within two logical pixels of that place are taken.
QImage shownPixels(QLabel* label, const QImage& expected)
{
    if (xserver::OnX11()) {
        // Where the X server has the window; Qt's own idea can be off under a
        // window manager.
        const QRect window = xserver::WindowGeometry(label->window());
        const QRect logical
            = QRect(window.topLeft() + label->mapTo(label->window(), QPoint()), label->size())
                  .adjusted(-2, -2, 2, 2);
        const QImage around
            = label->screen()
                  ->grabWindow(0, logical.x(), logical.y(), logical.width(), logical.height())
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32);
        QImage best;
        for (int y = 0; y + expected.height() <= around.height(); ++y) {
            for (int x = 0; x + expected.width() <= around.width(); ++x) {
                const QImage part = around.copy(x, y, expected.width(), expected.height());
                if (best.isNull()
                    || largestDifference(part, expected) < largestDifference(best, expected))
                    best = part;
            }
        }
        return best;
    }
    QWidget* window = label->window();
    return window->grab(QRect(label->mapTo(window, QPoint()), label->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

/// @p picture laid over @p background, as the label paints it.
QImage over(const QImage& picture, QRgb background)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter painter(&out);
    // Pixel for pixel: an image read from an "@2x" file says its ratio is 2.
    painter.drawImage(QRect(QPoint(), out.size()), picture);
    return out;
}

/// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = qMax(worst, qAbs(qRed(p) - qRed(q)));
            worst = qMax(worst, qAbs(qGreen(p) - qGreen(q)));
            worst = qMax(worst, qAbs(qBlue(p) - qBlue(q)));
        }
    }
    return worst;
}

} // namespace

class HiDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconsShowTheDoubleDetail_data();
    void iconsShowTheDoubleDetail();

private:
    /// Checks the icon of @p widget against @p picture over @p background.
    void checkIcon(QWidget* widget, const QString& picture, QRgb background);
};

void HiDpiTest::initTestCase()
{
    if (!qFuzzyCompare(qApp->devicePixelRatio(), 2.0))
        QSKIP("needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)");
}

void HiDpiTest::iconsShowTheDoubleDetail_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folder");
    const std::pair<int, const char*> kinds[] = {
        {1, "Info"},    {2, "HighWarning"}, {3, "Error"},
        {4, "Waiting"}, {5, "Success"},     {6, "CloseNoBackGround"},
    };
    for (const char* widget : {"styled dialog", "bulletin", "balloon"}) {
        for (const auto& kind : kinds) {
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(widget), QLatin1String(kind.second))))
                << QString::fromLatin1(widget) << kind.first << QString::fromLatin1(kind.second);
        }
    }
}

void HiDpiTest::checkIcon(QWidget* widget, const QString& picture, QRgb background)
{
    QLabel* icon = iconLabelIn(widget);
    QVERIFY(icon);
    QTRY_VERIFY(icon->isVisible());
    QCOMPARE(icon->devicePixelRatioF(), 2.0);
    const QPixmap pixmap = icon->pixmap(Qt::ReturnByValue);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), QSize(32, 32));
    const QImage twice(QStringLiteral(":/images/Announcement/%1/16x16@2x.png").arg(picture));
    QCOMPARE(twice.size(), QSize(32, 32));
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             twice.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // What shows: the @2x picture pixel for pixel, not an enlarged 16 x 16 one.
    const QImage expected = over(twice, background);
    const QImage enlarged
        = over(QImage(QStringLiteral(":/images/Announcement/%1/16x16.png").arg(picture))
                   .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
               background);
    // On an X server the window may take a moment to reach the screen.
    QImage shown;
    QTRY_VERIFY2_WITH_TIMEOUT(largestDifference(shown = shownPixels(icon, expected), expected) <= 4,
                              qPrintable(QStringLiteral("%1 x %2, off by %3")
                                             .arg(shown.width())
                                             .arg(shown.height())
                                             .arg(largestDifference(shown, expected))),
                              3000);
    QVERIFY(largestDifference(shown, enlarged) > 4 * 4);
}

void HiDpiTest::iconsShowTheDoubleDetail()
{
    QFETCH(QString, widget);
    QFETCH(int, kind);
    QFETCH(QString, folder);
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    if (widget == QLatin1String("styled dialog")) {
        LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
        bool checked = false;
        QTimer::singleShot(0, dialog, [&] {
            checkIcon(dialog, folder, qRgb(255, 255, 255));
            checked = true;
            dialog->reject();
        });
        QTimer::singleShot(20000, dialog, [dialog] { dialog->reject(); });
        dialog->Show(L"消息", LumoMessageDialog::MessageDialogIcon(kind), LumoMessageDialog::BtnOk);
        QVERIFY(checked);
        delete static_cast<QObject*>(dialog);
    } else if (widget == QLatin1String("bulletin")) {
        LumoBulletin::SingleShot(L"消息", LumoBulletin::BulletinIcon(kind), 60000, &host);
        auto* bulletin = host.findChild<LumoBulletin*>();
        QVERIFY(bulletin);
        checkIcon(bulletin, folder, qRgb(255, 255, 255));
    } else {
        auto* anchor = new QWidget(&host);
        anchor->setGeometry(50, 100, 80, 30);
        anchor->show();
        auto* ballon = new CustomBallon(anchor);
        ballon->ConfigIcon(CustomBallon::BallonIcon(kind))->ConfigMessage(L"消息");
        ballon->show();
        checkIcon(ballon, folder, qRgb(255, 110, 100));
    }
}

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
