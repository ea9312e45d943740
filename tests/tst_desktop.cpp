// The dialogs on a real X server, driven by real input through the X server
// (tools/with-xserver; skipped elsewhere): dragging, the see-through shadow margin
// and the keyboard.

#include "TestSupport.h"
#include "XServerSupport.h"

#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <memory>

using vantorix::LumoMessageDialog;
using Dlg = LumoMessageDialog;

namespace {

// A colour far from the shadow's, so that every blend of the two is told apart
// from the card's white and from an opaque black margin.
const QColor kBackdrop(0, 200, 0);
const QColor kShadow(136, 146, 160);

QWidget* cardOf(QWidget* dialog)
{
    return dialog->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"),
                                       Qt::FindDirectChildrenOnly);
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shadowMarginShowsTheBackdrop();

private:
    std::unique_ptr<QWidget> m_backdrop;
};

void DesktopTest::initTestCase()
{
    VANTORIX_REQUIRE_XSERVER();
    qInfo("window manager: %s", xserver::HasWindowManager() ? "yes" : "none");
}

void DesktopTest::init()
{
    m_backdrop = std::make_unique<QWidget>();
    m_backdrop->setWindowTitle(QStringLiteral("backdrop"));
    QPalette palette = m_backdrop->palette();
    palette.setColor(QPalette::Window, kBackdrop);
    m_backdrop->setPalette(palette);
    m_backdrop->setAutoFillBackground(true);
    m_backdrop->setGeometry(200, 150, 900, 600);
    QVERIFY(xserver::ShowAndSettle(m_backdrop.get()));
}

void DesktopTest::cleanup()
{
    m_backdrop.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void DesktopTest::shadowMarginShowsTheBackdrop()
{
    if (!xserver::HasWindowManager())
        QSKIP("translucent windows need the compositor, which runs with the window manager");
    LumoMessageDialog* dialog = Dlg::Get(m_backdrop.get());
    QVERIFY(dialog);
    dialog->move(450, 320);
    QVERIFY(xserver::ShowAndSettle(dialog));
    const QRect window = xserver::WindowGeometry(dialog);
    const QRect card = cardOf(dialog)->geometry().translated(window.topLeft());
    QVERIFY(window.contains(card));
    QVERIFY(m_backdrop->geometry().contains(window.adjusted(-2, -2, 2, 2)));

    // Each margin pixel must be the backdrop darkened towards the shadow colour by
    // one alpha in [0, 0.5] for all three channels: nothing opaque, nothing else.
    double strongest = 0;
    int checked = 0;
    auto verifyMargin = [&](const QImage& screen) -> QString {
        strongest = 0;
        checked = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QPoint global = window.topLeft() + QPoint(x, y);
                if (card.contains(global))
                    continue;
                const QColor seen = screen.pixelColor(x, y);
                const double aRed
                    = double(seen.red() - kBackdrop.red()) / (kShadow.red() - kBackdrop.red());
                const double aGreen = double(seen.green() - kBackdrop.green())
                                      / (kShadow.green() - kBackdrop.green());
                const double aBlue
                    = double(seen.blue() - kBackdrop.blue()) / (kShadow.blue() - kBackdrop.blue());
                const bool blend = aRed > -0.02 && aRed < 0.52 && std::abs(aRed - aBlue) < 0.03
                                   && std::abs(aRed - aGreen) < 0.06;
                if (!blend)
                    return QStringLiteral("margin pixel (%1,%2) is %3")
                        .arg(x)
                        .arg(y)
                        .arg(seen.name());
                strongest = std::max(strongest, aRed);
                ++checked;
            }
        }
        return QString();
    };
    QString fault;
    // The compositor paints the new window shortly after it is mapped.
    QTRY_VERIFY2((fault = verifyMargin(xserver::GrabScreen(window))).isEmpty() && strongest > 0.1,
                 qPrintable(fault.isEmpty()
                                ? QStringLiteral("no shadow: strongest alpha %1").arg(strongest)
                                : fault));
    // 10 px left and right, 4 px above and below the card.
    QCOMPARE(checked, window.width() * window.height() - card.width() * card.height());
    dialog->hide();
    dialog->deleteLater();
}

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
