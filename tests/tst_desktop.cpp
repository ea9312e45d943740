// The dialogs and a bulletin on a real X server, driven by real input through the X
// server (tools/with-xserver; skipped elsewhere): dragging, the see-through shadow
// margin, the keyboard and the wheel.

#include "TestSupport.h"
#include "XServerSupport.h"

#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <memory>

using vantorix::BaseDialog;
using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;
using vantorix::MessageDialog;
using vantorix::TitleBar;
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

// Counts the mouse releases the application receives, whoever they go to.
class ReleaseCounter : public QObject
{
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    ~ReleaseCounter() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counted where the window system delivers it, once per release; the
        // widgets it then goes to would count it once per receiver.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Runs one modal Show() and types @p keys into the dialog once it has the keyboard
// focus. Returns what Show() returned; the driver's fallback ends a run the keys
// did not end, and @p ended tells whether they did.
template <class ShowCall>
int showAndType(ShowCall show, const QStringList& keys, bool* ended, QString* focused)
{
    ModalRun run([keys, focused](QDialog* d) {
        // Without a window manager nobody hands out the focus; the host would.
        if (!xserver::HasWindowManager())
            d->activateWindow();
        if (!QTest::qWaitFor([d] { return d->isActiveWindow(); }, 3000))
            return;
        if (QWidget* widget = QApplication::focusWidget())
            *focused = widget->objectName();
        xserver::Keys(keys);
    });
    const int result = show();
    *ended = run.acted() && !run.timedOut();
    return result;
}

bool near(const QPoint& a, const QPoint& b)
{
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dragMovesWindowByPointerTravel_data();
    void dragMovesWindowByPointerTravel();
    void shadowMarginShowsTheBackdrop();
    void enterAnswersTheSameButtonOnEveryShow_data();
    void enterAnswersTheSameButtonOnEveryShow();
    void everyShowIsCentredOverTheParent();
    void wheelLeavesBulletinsToTheirDelays_data();
    void wheelLeavesBulletinsToTheirDelays();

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

void DesktopTest::dragMovesWindowByPointerTravel_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("styled dialog, left on the card") << "styled" << 1 << true;
    QTest::newRow("styled dialog, right on the card") << "styled" << 3 << false;
    QTest::newRow("title bar, left") << "titlebar" << 1 << true;
    QTest::newRow("title bar, right") << "titlebar" << 3 << false;
}

void DesktopTest::dragMovesWindowByPointerTravel()
{
    QFETCH(QString, window);
    QFETCH(int, button);
    QFETCH(bool, moves);

    QPointer<QWidget> dialog;
    QPoint grip; // in the dialog
    if (window == QLatin1String("styled")) {
        LumoMessageDialog* styled = Dlg::Get(m_backdrop.get());
        QVERIFY(styled);
        dialog = styled;
        styled->move(500, 300);
        QVERIFY(xserver::ShowAndSettle(styled));
        // On the card, left of the icon: no child takes the press.
        grip = cardOf(styled)->geometry().topLeft() + QPoint(6, 6);
    } else {
        auto* frame = new BaseDialog(m_backdrop.get());
        frame->setAttribute(Qt::WA_DeleteOnClose);
        dialog = frame;
        frame->move(500, 300);
        QVERIFY(xserver::ShowAndSettle(frame));
        auto* bar = frame->findChild<TitleBar*>();
        QVERIFY(bar);
        grip = bar->mapTo(frame, QPoint(bar->width() / 3, bar->height() / 2));
    }
    if (window == QLatin1String("styled"))
        QCOMPARE(dialog->childAt(grip), cardOf(dialog));

    // Several drags one after the other: a fault that shows only now and then
    // (the window manager's move loop starting from a wrong point) shows here.
    const QPoint travels[] = {QPoint(20, 10), QPoint(-35, 25), QPoint(60, -30)};
    ReleaseCounter releases;
    for (const QPoint& travel : travels) {
        const QPoint start = xserver::WindowGeometry(dialog).topLeft();
        const int releasesBefore = releases.count();
        QVERIFY(xserver::Drag(start + grip, travel, button));
        QTRY_VERIFY(releases.count() > releasesBefore);
        const QPoint expected = moves ? start + travel : start;
        QTRY_VERIFY2_WITH_TIMEOUT(near(xserver::WindowGeometry(dialog).topLeft(), expected),
                                  qPrintable(QStringLiteral("window at (%1,%2), expected (%3,%4)")
                                                 .arg(xserver::WindowGeometry(dialog).x())
                                                 .arg(xserver::WindowGeometry(dialog).y())
                                                 .arg(expected.x())
                                                 .arg(expected.y())),
                                  2000);
        QVERIFY(xserver::Settled(dialog));
        if (moves) {
            // The grip point is still under the pointer.
            QVERIFY(near(xserver::PointerPos() - xserver::WindowGeometry(dialog).topLeft(), grip));
        }
    }
    dialog->close();
    if (window == QLatin1String("styled"))
        dialog->deleteLater();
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
    // The grab is in the screen's pixels, so is the card's place in it.
    QRect cardPixels;
    auto verifyMargin = [&](const QImage& screen) -> QString {
        const qreal ratio = screen.devicePixelRatio();
        cardPixels = QRect((card.topLeft() - window.topLeft()) * ratio, card.size() * ratio);
        strongest = 0;
        checked = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                if (cardPixels.contains(x, y))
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
    const QSize grabbed = xserver::GrabScreen(window).size();
    QCOMPARE(checked,
             grabbed.width() * grabbed.height() - cardPixels.width() * cardPixels.height());
    dialog->hide();
    dialog->deleteLater();
}

void DesktopTest::enterAnswersTheSameButtonOnEveryShow_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("primaryResult");
    QTest::addColumn<QString>("primaryName");
    QTest::newRow("simple, OK and Cancel")
        << false << int(MessageDialog::BtnOk | MessageDialog::BtnCancel)
        << int(MessageDialog::ResultOk) << "OkButton";
    QTest::newRow("simple, Cancel alone") << false << int(MessageDialog::BtnCancel)
                                          << int(MessageDialog::ResultCancel) << "CancelButton";
    QTest::newRow("styled, OK and Cancel")
        << true << int(Dlg::BtnOk | Dlg::BtnCancel) << int(Dlg::ResultOk) << "ButtonOk";
    QTest::newRow("styled, Yes and No")
        << true << int(Dlg::BtnYes | Dlg::BtnNo) << int(Dlg::ResultYes) << "ButtonYes";
    QTest::newRow("styled, all five") << true << 31 << int(Dlg::ResultOk) << "ButtonOk";
    QTest::newRow("styled, No and Cancel")
        << true << int(Dlg::BtnNo | Dlg::BtnCancel) << int(Dlg::ResultNo) << "ButtonNo";
}

void DesktopTest::enterAnswersTheSameButtonOnEveryShow()
{
    if (!xserver::HasWindowManager())
        QSKIP("without a window manager nothing hands a new window the keyboard focus");
    QFETCH(bool, styled);
    QFETCH(int, buttons);
    QFETCH(int, primaryResult);
    QFETCH(QString, primaryName);

    // One instance for all runs, as a host gets it: the focus a run leaves behind
    // must not decide the next run's Enter.
    QPointer<LumoMessageDialog> lumo = styled ? Dlg::Get(m_backdrop.get()) : nullptr;
    auto show = [&]() -> int {
        if (styled)
            return lumo ? int(lumo->Show(L"继续吗？", Dlg::Info, buttons)) : -1;
        return int(MessageDialog::Show(m_backdrop.get(), QStringLiteral("问题"),
                                       QStringLiteral("继续吗？"), buttons));
    };
    struct Step
    {
        QStringList keys;
        int expected; // -1: any button, as long as one answers
    };
    const Step steps[] = {
        {{QStringLiteral("Return")}, primaryResult},
        {{QStringLiteral("Tab"), QStringLiteral("Return")}, -1},
        {{QStringLiteral("KP_Enter")}, primaryResult},
        {{QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Escape")}, 0},
        {{QStringLiteral("Return")}, primaryResult},
    };
    int index = 0;
    for (const Step& step : steps) {
        bool ended = false;
        QString focused;
        const int result = showAndType(show, step.keys, &ended, &focused);
        // As a user's next question comes: once the main window has the focus back.
        // (A dialog shown again within moments of the key that closed it may not
        // be activated by Qt at all, a plain QDialog alike.)
        QTRY_VERIFY(m_backdrop->isActiveWindow());
        const QByteArray where = QByteArray("run ") + QByteArray::number(index++) + " ("
                                 + step.keys.join(QLatin1Char(' ')).toUtf8() + ")";
        QVERIFY2(ended, where.constData());
        QVERIFY2(focused == primaryName, (where + ": started on " + focused.toUtf8()).constData());
        if (step.expected >= 0)
            QVERIFY2(result == step.expected,
                     (where + ": answered " + QByteArray::number(result)).constData());
        else
            QVERIFY2(result != 0, (where + ": no answer").constData());
    }
    if (lumo)
        lumo->deleteLater();
}

void DesktopTest::everyShowIsCentredOverTheParent()
{
    // The shared dialog is hidden between runs and shown again: each run must land
    // where the first did, over the parent, as the X server has it.
    const QRect parent = xserver::WindowGeometry(m_backdrop.get());
    QVERIFY(!parent.isNull());
    // Near the centre: QDialog allows for a frame it guesses from other windows.
    auto centred = [&parent](const QRect& window) {
        return !window.isNull() && std::abs(window.center().x() - parent.center().x()) <= 48
               && std::abs(window.center().y() - parent.center().y()) <= 48;
    };
    QRect first;
    for (int run = 0; run < 3; ++run) {
        QRect seen;
        ModalRun modal([&seen, &centred](QDialog* d) {
            // Either wait may end unmet: the place seen last is what the run checks.
            if (QTest::qWaitFor([d] { return xserver::Settled(d); }, 5000)) {
                // A window manager may still be placing it.
                if (!QTest::qWaitFor(
                        [d, &seen, &centred] { return centred(seen = xserver::WindowGeometry(d)); },
                        2000))
                    qInfo("not centred within 2 s");
            } else {
                seen = xserver::WindowGeometry(d);
            }
            d->reject();
        });
        MessageDialog::Show(m_backdrop.get(), QStringLiteral("问题"), QStringLiteral("继续吗？"),
                            MessageDialog::BtnOk);
        const QByteArray where = QByteArray("run ") + QByteArray::number(run) + ": at ("
                                 + QByteArray::number(seen.x()) + "," + QByteArray::number(seen.y())
                                 + "), parent centre (" + QByteArray::number(parent.center().x())
                                 + "," + QByteArray::number(parent.center().y()) + ")";
        QVERIFY2(modal.acted() && !modal.timedOut(), where.constData());
        QVERIFY2(centred(seen), where.constData());
        if (run == 0)
            first = seen;
        QVERIFY2(seen == first, where.constData());
    }
}

void DesktopTest::wheelLeavesBulletinsToTheirDelays_data()
{
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<int>("button");
    // X buttons 4 and 5 scroll up and down, 6 and 7 sideways.
    QTest::newRow("plain host, down") << false << 5;
    QTest::newRow("plain host, sideways") << false << 7;
    QTest::newRow("scrolled content, down") << true << 5;
}

void DesktopTest::wheelLeavesBulletinsToTheirDelays()
{
    QFETCH(bool, scrolled);
    QFETCH(int, button);
    QWidget* host = m_backdrop.get();
    if (scrolled) {
        auto* area = new QScrollArea(m_backdrop.get());
        auto* content = new QWidget;
        content->setMinimumSize(860, 3000);
        area->setWidget(content);
        area->setGeometry(m_backdrop->rect());
        area->show();
        host = content;
    }
    // A host that shows bulletins one after another: an earlier, short one is still
    // there when the long one comes, at the same place.
    LumoBulletin::SingleShot(L"已复制", LumoBulletin::Success, 300, host);
    const QPointer<LumoBulletin> earlier
        = host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly).last();
    LumoBulletin::SingleShot(L"已保存到磁盘", LumoBulletin::Info, 20000, host);
    const QList<LumoBulletin*> all
        = host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(all.size(), 2);
    // The one just made is the last child; findChild would name the earlier one.
    const QPointer<LumoBulletin> bulletin = all.last();
    QVERIFY(bulletin != earlier);
    QCOMPARE(host->findChild<LumoBulletin*>(), earlier.data());
    int closings = 0;
    connect(bulletin.data(), &LumoBulletin::WillClose, this, [&closings] { ++closings; });
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(bulletin->isVisible());

    QVERIFY(xserver::PointerTo(bulletin->mapToGlobal(bulletin->rect().center())));
    QVERIFY(
        xserver::Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"),
                      QStringLiteral("--delay"), QStringLiteral("0"), QString::number(button)}));
    // The earlier one goes on time (300 ms and its 500 ms fade), not before.
    QTRY_VERIFY_WITH_TIMEOUT(!earlier, 5000);
    QVERIFY2(clock.elapsed() >= 700, QByteArray::number(clock.elapsed()).constData());
    // Long enough after the clicks for a close they caused to have come through.
    QTest::qWait(1000);
    QVERIFY2(bulletin, "the wheel closed the bulletin");
    QVERIFY(bulletin->isVisible());
    QCOMPARE(closings, 0);
    if (scrolled)
        QVERIFY(host->pos().y() < 0);
}

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
