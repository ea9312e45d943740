// A balloon of its own (no anchor) on a real X server, driven by real key input
// (tools/with-xserver; skipped elsewhere): shown while the user types, it takes no
// keystroke, does not become the active window and gets no window-manager frame.

#include "TestSupport.h"
#include "XServerSupport.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

using vantorix::CustomBallon;

class BallonXServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void typingGoesOnWhileABalloonShows();
};

void BallonXServerTest::initTestCase()
{
    VANTORIX_REQUIRE_XSERVER();
    qInfo("window manager: %s", xserver::HasWindowManager() ? "yes" : "none");
}

void BallonXServerTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void BallonXServerTest::typingGoesOnWhileABalloonShows()
{
    auto host = std::make_unique<QWidget>();
    host->setWindowTitle(QStringLiteral("typing host"));
    auto* layout = new QVBoxLayout(host.get());
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    host->setGeometry(300, 200, 500, 200);
    QVERIFY(xserver::ShowAndSettle(host.get()));
    // Without a window manager nobody hands out the focus; the host would.
    if (!xserver::HasWindowManager())
        host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host.get()));
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    // The balloon comes up in the middle of the typing, over the host's window.
    QPointer<CustomBallon> ballon;
    const QPoint where = xserver::WindowGeometry(host.get()).topLeft() + QPoint(40, 120);
    connect(edit, &QLineEdit::textChanged, edit, [&ballon, where](const QString& text) {
        if (text.size() != 3 || ballon)
            return;
        ballon = new CustomBallon(nullptr);
        ballon->ConfigIcon(CustomBallon::Warning)->ConfigMessage(L"正在输入时出现的提示");
        ballon->move(where);
        ballon->show();
    });
    // Slow enough that the balloon is mapped (and a window manager could act on it)
    // while keys are still coming.
    QVERIFY(xserver::Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"),
                          QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                          QStringLiteral("g"), QStringLiteral("h")}));
    QTRY_COMPARE(edit->text(), QStringLiteral("abcdefgh"));
    QVERIFY(ballon);
    QTRY_VERIFY(ballon->isVisible() && ballon->windowHandle()
                && ballon->windowHandle()->isExposed());

    QCOMPARE(QApplication::activeWindow(), host.get());
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!ballon->isActiveWindow());
    // The X server's keyboard focus is not on the balloon either.
    const QString focus
        = xserver::Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
    QVERIFY(!focus.isEmpty());
    QVERIFY2(focus.toULongLong() != quint64(ballon->winId()), qPrintable(focus));

    // No frame: the window manager never took it in; the X window is where Qt put it.
    const QString attributes = xserver::Run(
        QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(ballon->winId())});
    QVERIFY2(attributes.contains(QLatin1String("Override Redirect State: yes")),
             qPrintable(attributes));
    QVERIFY(!xserver::Run(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), QString::number(ballon->winId()),
                           QStringLiteral("_NET_FRAME_EXTENTS")})
                 .contains(QLatin1Char('=')));
    QCOMPARE(xserver::WindowGeometry(ballon), QRect(where, ballon->size()));

    // Still typing into the host after the balloon is gone.
    CustomBallon::Destroy(ballon->Key());
    QVERIFY(xserver::Keys({QStringLiteral("x")}));
    QTRY_COMPARE(edit->text(), QStringLiteral("abcdefghx"));
}

QTEST_MAIN(BallonXServerTest)
#include "tst_ballon_xserver.moc"
