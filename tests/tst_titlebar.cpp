#include "TestSupport.h"

#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixElementUI/WindowDragger.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using HostWindow = EventCounting<QWidget>;

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The icon's picture for a screen of the given pixel ratio. Qt 5 asks an icon
// for the scaled size on such a screen, which is what is done here.
QImage iconImage(const QIcon& icon, const QSize& size, qreal ratio)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPixmap pixmap = icon.pixmap(size, ratio);
#else
    const QPixmap pixmap = icon.pixmap(size * ratio);
#endif
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// How dark a pixel reads on a light box: opacity times darkness, 0 to 1.
double inkAt(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0.0;
    const QRgb rgb = image.pixel(x, y);
    return qAlpha(rgb) / 255.0 * (1.0 - qGray(rgb) / 255.0);
}

struct GlyphMeasure
{
    double stroke = 0.0; // in device pixels
    int inkWidth = 0; // in device pixels
};

// The stroke width is the ink met when crossing a stroke: at each solid pixel, the
// least ink summed along a row, a column or a diagonal (diagonal steps count
// sqrt(2), so a slanted stroke measures as wide as an upright one), and the median
// of that over the solid pixels. Bars and frame edges three pixels thick or faint
// one-pixel hairlines show up as such, whatever the glyph's shape.
GlyphMeasure measureGlyph(const QImage& image)
{
    auto run = [&image](int x, int y, int dx, int dy) {
        double sum = inkAt(image, x, y);
        for (int i = 1; inkAt(image, x + i * dx, y + i * dy) > 0.1; ++i)
            sum += inkAt(image, x + i * dx, y + i * dy);
        for (int i = 1; inkAt(image, x - i * dx, y - i * dy) > 0.1; ++i)
            sum += inkAt(image, x - i * dx, y - i * dy);
        return sum;
    };
    std::vector<double> widths;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inkAt(image, x, y) < 0.5)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            widths.push_back(
                std::min({run(x, y, 1, 0), run(x, y, 0, 1), std::sqrt(2.0) * run(x, y, 1, 1),
                          std::sqrt(2.0) * run(x, y, 1, -1)}));
        }
    }
    GlyphMeasure measure;
    if (widths.empty())
        return measure;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    measure.stroke = widths[widths.size() / 2];
    measure.inkWidth = right - left + 1;
    return measure;
}

} // namespace

class TitleBarTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void boxesStartVisible();
    void boxVisibility_data();
    void boxVisibility();
    void titleFollowsWindowAndFilterSwallowsNothing();
    void closeBoxClosesWindow();
    void minBoxMinimises();
    void maxBoxTogglesMaximise();
    void boxGlyphsMatchInWeight_data();
    void boxGlyphsMatchInWeight();
    void boxGlyphsFollowTheBoxTextColour();
    void doubleClickTogglesMaximise();
    void doubleClickDoesNotMaximiseWhenMaxBoxHidden();
    void dragMovesWindowByMouseTravel();
    void dragDoesNotMoveMaximisedWindow();
    void attachedHandleDragsItsWindow();

private:
    QToolButton* box(const char* name) const
    {
        return m_bar->findChild<QToolButton*>(QLatin1String(name));
    }
    void showHost()
    {
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // A point of the bar outside its title label and boxes.
    QPoint emptySpot() const { return QPoint(3, m_bar->height() / 2); }

    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<HostWindow> m_host;
    vantorix::TitleBar* m_bar = nullptr;
};

void TitleBarTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<HostWindow>();
    auto* layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new vantorix::TitleBar(m_host.get());
    layout->addWidget(m_bar);
    layout->addStretch(1);
    m_host->installEventFilter(m_bar);
    m_host->resize(400, 200);
    m_host->move(100, 100);
}

void TitleBarTest::cleanup()
{
    m_host.reset();
    m_bar = nullptr;
    verifyNothingLeft(m_spy);
}

void TitleBarTest::boxesStartVisible()
{
    showHost();
    QCOMPARE(m_bar->height(), 32);
    QCOMPARE(m_bar->width(), m_host->width());
    for (const char* name : {"TitleBarMinBox", "TitleBarMaxBox", "TitleBarCloseBox"}) {
        QToolButton* b = box(name);
        QVERIFY2(b, name);
        QVERIFY2(b->isVisible(), name);
        QVERIFY(!b->icon().isNull());
        QVERIFY(m_bar->rect().contains(b->geometry()));
    }
    // Boxes sit at the right end, in the order minimise, maximise, close.
    QVERIFY(box("TitleBarMinBox")->x() < box("TitleBarMaxBox")->x());
    QVERIFY(box("TitleBarMaxBox")->x() < box("TitleBarCloseBox")->x());
    QVERIFY(box("TitleBarCloseBox")->geometry().right() >= m_bar->width() - 8);
}

using BoxSetter = void (vantorix::TitleBar::*)(bool);
Q_DECLARE_METATYPE(BoxSetter)

void TitleBarTest::boxVisibility_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<BoxSetter>("setter");
    QTest::newRow("min") << "TitleBarMinBox" << BoxSetter(&vantorix::TitleBar::SetMinBoxVisible);
    QTest::newRow("max") << "TitleBarMaxBox" << BoxSetter(&vantorix::TitleBar::SetMaxBoxVisible);
    QTest::newRow("close") << "TitleBarCloseBox"
                           << BoxSetter(&vantorix::TitleBar::SetCloseBoxVisible);
}

void TitleBarTest::boxVisibility()
{
    QFETCH(QString, name);
    QFETCH(BoxSetter, setter);
    showHost();
    const QStringList all {"TitleBarMinBox", "TitleBarMaxBox", "TitleBarCloseBox"};
    (m_bar->*setter)(false);
    for (const QString& other : all)
        QCOMPARE(box(qPrintable(other))->isVisible(), other != name);
    (m_bar->*setter)(true);
    for (const QString& other : all)
        QVERIFY(box(qPrintable(other))->isVisible());
}

void TitleBarTest::titleFollowsWindowAndFilterSwallowsNothing()
{
    auto* title = m_bar->findChild<QLabel*>(QStringLiteral("TitleBarTitle"));
    QVERIFY(title);
    QVERIFY(title->text().isEmpty());
    m_host->setWindowTitle(QStringLiteral("报告 1"));
    QCOMPARE(title->text(), QStringLiteral("报告 1"));
    QCOMPARE(m_host->received(QEvent::WindowTitleChange), 1);
    m_host->setWindowTitle(QString());
    QVERIFY(title->text().isEmpty());
    QCOMPARE(m_host->received(QEvent::WindowTitleChange), 2);

    QEvent user(QEvent::User);
    QApplication::sendEvent(m_host.get(), &user);
    QCOMPARE(m_host->received(QEvent::User), 1);

    // Title changes of other widgets do not leak into the bar.
    QWidget other;
    other.installEventFilter(m_bar);
    other.setWindowTitle(QStringLiteral("other"));
    QVERIFY(title->text().isEmpty());
}

void TitleBarTest::closeBoxClosesWindow()
{
    showHost();
    QTest::mouseClick(box("TitleBarCloseBox"), Qt::LeftButton);
    QCOMPARE(m_host->received(QEvent::Close), 1);
    QVERIFY(!m_host->isVisible());
}

void TitleBarTest::minBoxMinimises()
{
    showHost();
    QTest::mouseClick(box("TitleBarMinBox"), Qt::LeftButton);
    QVERIFY(m_host->isMinimized());
    QVERIFY(!m_host->isMaximized());
}

void TitleBarTest::maxBoxTogglesMaximise()
{
    showHost();
    const QSize normal = m_host->size();
    const QIcon maxIcon = box("TitleBarMaxBox")->icon();
    QTest::mouseClick(box("TitleBarMaxBox"), Qt::LeftButton);
    QVERIFY(m_host->isMaximized());
    QTRY_VERIFY(m_host->width() > normal.width());
    // The box turns into a restore box while the window is maximised.
    QVERIFY(box("TitleBarMaxBox")->icon().cacheKey() != maxIcon.cacheKey());
    QTest::mouseClick(box("TitleBarMaxBox"), Qt::LeftButton);
    QVERIFY(!m_host->isMaximized());
    QTRY_COMPARE(m_host->size(), normal);
}

void TitleBarTest::boxGlyphsMatchInWeight_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<qreal>("ratio");
    QStringList styles {QString()};
    for (const QString& name : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
        if (QStyleFactory::keys().contains(name, Qt::CaseInsensitive))
            styles << name;
    }
    for (const QString& name : qAsConst(styles)) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QString row = (name.isEmpty() ? QStringLiteral("default") : name)
                                + QStringLiteral("@%1x").arg(ratio);
            QTest::newRow(qPrintable(row)) << name << ratio;
        }
    }
}

// Minimise, maximise, restore and close read as one set: the same stroke and the
// same breadth, at 1x and on a 2x screen.
void TitleBarTest::boxGlyphsMatchInWeight()
{
    QFETCH(QString, styleName);
    QFETCH(qreal, ratio);
    const QString startStyle = QApplication::style()->objectName();
    const auto restoreStyle = qScopeGuard([&startStyle] { QApplication::setStyle(startStyle); });
    if (!styleName.isEmpty())
        QVERIFY(QApplication::setStyle(styleName));

    // A bar made under the style, in a window that is never shown: maximising it
    // still turns the maximise box into a restore box.
    QWidget host;
    auto* bar = new vantorix::TitleBar(&host);
    host.installEventFilter(bar);
    auto boxOf
        = [bar](const char* name) { return bar->findChild<QToolButton*>(QLatin1String(name)); };
    QVERIFY(boxOf("TitleBarMinBox") && boxOf("TitleBarMaxBox") && boxOf("TitleBarCloseBox"));
    const QSize iconSize = boxOf("TitleBarMaxBox")->iconSize();
    QCOMPARE(iconSize, QSize(12, 12));

    QStringList names;
    QList<GlyphMeasure> measures;
    auto take = [&](const char* name, const QString& label) {
        QToolButton* b = boxOf(name);
        measures << measureGlyph(iconImage(b->icon(), b->iconSize(), ratio));
        names << label;
    };
    take("TitleBarMinBox", QStringLiteral("min"));
    take("TitleBarMaxBox", QStringLiteral("max"));
    take("TitleBarCloseBox", QStringLiteral("close"));
    host.setWindowState(Qt::WindowMaximized);
    QCOMPARE(boxOf("TitleBarMaxBox")->accessibleName(), QString::fromWCharArray(L"还原"));
    take("TitleBarMaxBox", QStringLiteral("restore"));

    QString report;
    for (int i = 0; i < measures.size(); ++i)
        report += QStringLiteral("%1: stroke %2, breadth %3; ")
                      .arg(names.at(i))
                      .arg(measures.at(i).stroke / ratio, 0, 'f', 2)
                      .arg(measures.at(i).inkWidth / ratio);
    const auto [thinnest, thickest] = std::minmax_element(
        measures.cbegin(), measures.cend(),
        [](const GlyphMeasure& a, const GlyphMeasure& b) { return a.stroke < b.stroke; });
    const auto [narrowest, broadest] = std::minmax_element(
        measures.cbegin(), measures.cend(),
        [](const GlyphMeasure& a, const GlyphMeasure& b) { return a.inkWidth < b.inkWidth; });
    // A faint hairline would be no stroke at all, one more solid pixel row a
    // different weight.
    QVERIFY2(thinnest->stroke >= 0.75 * ratio, qPrintable(report));
    QVERIFY2(thickest->stroke <= 1.2 * thinnest->stroke, qPrintable(report));
    QVERIFY2(broadest->inkWidth - narrowest->inkWidth <= ratio, qPrintable(report));
}

// On a dark host theme the glyphs stay readable: they take the colour of the
// box's text, also when the host sets it after the bar was made.
void TitleBarTest::boxGlyphsFollowTheBoxTextColour()
{
    const QColor light(0xf0, 0xf0, 0xf0);
    m_host->setStyleSheet(QStringLiteral("QToolButton{color:#f0f0f0;}"));
    showHost();
    for (const char* name : {"TitleBarMinBox", "TitleBarMaxBox", "TitleBarCloseBox"}) {
        QToolButton* b = box(name);
        const QImage image = iconImage(b->icon(), b->iconSize(), 1.0);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb rgb = image.pixel(x, y);
                if (qAlpha(rgb) == 255) {
                    ++solid;
                    QCOMPARE(QColor(rgb), light);
                }
            }
        }
        QVERIFY2(solid >= 8, name);
    }
}

void TitleBarTest::doubleClickTogglesMaximise()
{
    showHost();
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, emptySpot());
    QVERIFY(m_host->isMaximized());
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, emptySpot());
    QVERIFY(!m_host->isMaximized());
    // Double clicks on the title text count too.
    auto* title = m_bar->findChild<QLabel*>(QStringLiteral("TitleBarTitle"));
    const QPoint onTitle = title->geometry().center();
    QVERIFY(m_bar->childAt(onTitle) == title);
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, onTitle);
    QVERIFY(m_host->isMaximized());
}

void TitleBarTest::doubleClickDoesNotMaximiseWhenMaxBoxHidden()
{
    m_bar->SetMaxBoxVisible(false);
    showHost();
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, emptySpot());
    QVERIFY(!m_host->isMaximized());
}

void TitleBarTest::dragMovesWindowByMouseTravel()
{
    showHost();
    QCOMPARE(m_bar->childAt(emptySpot()), nullptr);
    const QPoint start = m_host->pos();
    const QPoint press = m_bar->mapToGlobal(emptySpot());

    sendMouse(m_bar, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The window follows from the first move on, without waiting for a drag
    // distance: the pressed point stays under the pointer.
    sendMouse(m_bar, QEvent::MouseMove, press + QPoint(2, 1), Qt::NoButton, Qt::LeftButton);
    QTRY_COMPARE(m_host->pos(), start + QPoint(2, 1));
    sendMouse(m_bar, QEvent::MouseMove, press + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    QTRY_COMPARE(m_host->pos(), start + QPoint(40, 25));
    // Travel is measured from the press, not added up move by move.
    sendMouse(m_bar, QEvent::MouseMove, press + QPoint(-15, 60), Qt::NoButton, Qt::LeftButton);
    QTRY_COMPARE(m_host->pos(), start + QPoint(-15, 60));
    sendMouse(m_bar, QEvent::MouseButtonRelease, press + QPoint(-15, 60), Qt::LeftButton,
              Qt::NoButton);

    // After the release the window stays where it was dropped.
    const QPoint dropped = m_host->pos();
    sendMouse(m_bar, QEvent::MouseMove, press + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_host->pos(), dropped);
    QCOMPARE(dropped, start + QPoint(-15, 60));

    // Only the left button drags.
    const QPoint again = m_bar->mapToGlobal(emptySpot());
    sendMouse(m_bar, QEvent::MouseButtonPress, again, Qt::RightButton, Qt::RightButton);
    sendMouse(m_bar, QEvent::MouseMove, again + QPoint(30, 30), Qt::NoButton, Qt::RightButton);
    sendMouse(m_bar, QEvent::MouseButtonRelease, again + QPoint(30, 30), Qt::RightButton,
              Qt::NoButton);
    QCOMPARE(m_host->pos(), dropped);
}

void TitleBarTest::dragDoesNotMoveMaximisedWindow()
{
    showHost();
    m_host->showMaximized();
    QTRY_VERIFY(m_host->isMaximized());
    const QPoint start = m_host->pos();
    const QPoint press = m_bar->mapToGlobal(emptySpot());
    sendMouse(m_bar, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(m_bar, QEvent::MouseMove, press + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    sendMouse(m_bar, QEvent::MouseButtonRelease, press + QPoint(50, 50), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(m_host->pos(), start);
    QVERIFY(m_host->isMaximized());
}

// Any widget can be a handle: a press on it, or on a child that leaves the press
// alone, moves the handle's window; the press itself stays the handle's to accept.
void TitleBarTest::attachedHandleDragsItsWindow()
{
    QCOMPARE(vantorix::WindowDragger::Attach(nullptr), nullptr);
    auto* handle = new EventCounting<QWidget>(m_host.get());
    handle->setGeometry(0, 40, 120, 30);
    auto* label = new QLabel(QStringLiteral("grip"), handle);
    vantorix::WindowDragger* dragger = vantorix::WindowDragger::Attach(handle);
    QVERIFY(dragger);
    QCOMPARE(dragger->parent(), handle);
    QCOMPARE(vantorix::WindowDragger::Attach(handle), dragger);
    showHost();

    const QPoint start = m_host->pos();
    const QPoint press = label->mapToGlobal(QPoint(2, 2));
    QTest::mousePress(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      m_host->mapFromGlobal(press));
    QVERIFY(dragger->IsDragging());
    QCOMPARE(handle->received(QEvent::MouseButtonPress), 1);
    QTest::mouseMove(m_host->windowHandle(), m_host->mapFromGlobal(press + QPoint(25, 10)));
    QTRY_COMPARE(m_host->pos(), start + QPoint(25, 10));
    // The drag's moves are the dragger's; the handle never sees them.
    QCOMPARE(handle->received(QEvent::MouseMove), 0);
    const QPoint dropped = m_host->pos();
    QTest::mouseRelease(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        m_host->mapFromGlobal(press + QPoint(25, 10)));
    QVERIFY(!dragger->IsDragging());
    QTest::mouseMove(m_host->windowHandle(), m_host->mapFromGlobal(press + QPoint(90, 90)));
    QCOMPARE(m_host->pos(), dropped);

    // Cancel() forgets an armed drag: the next move leaves the window alone.
    sendMouse(handle, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(dragger->IsDragging());
    dragger->Cancel();
    sendMouse(handle, QEvent::MouseMove, press + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_host->pos(), dropped);
    QVERIFY(!dragger->IsDragging());
}

QTEST_MAIN(TitleBarTest)
#include "tst_titlebar.moc"
