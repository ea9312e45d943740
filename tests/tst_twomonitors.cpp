// Two monitors on a real X server: tools/with-xserver's one screen split into a
// 1600x1000 primary monitor and an 800x600 one on its right by the xrandr-monitors
// helper (RandR monitors), as ctest starts it. Skipped elsewhere, and where Qt
// reads no RandR monitors (Qt 5's xcb takes only outputs, and Xvfb has one).

#include "TestSupport.h"
#include "XServerSupport.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "BallonIconCheck.h"

#include <memory>
#include <string>

using vantorix::CustomBallon;
using vantorix::LumoMessageDialog;
using Dlg = LumoMessageDialog;

namespace {

// Set by ctest for the run whose monitors get device pixel ratios 1 and 2.
const char* const kRatiosVariable = "VANTORIX_MONITOR_RATIOS_1_2";

} // namespace

class TwoMonitorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parentlessQuestionFitsThePointersMonitor();
    void ballonIconFollowsTheWindowsRatio();
};

void TwoMonitorsTest::initTestCase()
{
    VANTORIX_REQUIRE_XSERVER();
    if (QGuiApplication::screens().size() < 2)
        QSKIP("Qt sees one screen: run through ctest (xrandr-monitors splits the X screen); "
              "Qt 5's xcb does not read RandR monitors");
}

void TwoMonitorsTest::parentlessQuestionFitsThePointersMonitor()
{
    if (qEnvironmentVariableIsSet(kRatiosVariable))
        QSKIP("the run with two ratios is for the balloon's icon");
    QScreen* small = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().size() == QSize(800, 600))
            small = screen;
    }
    QVERIFY2(small, "no 800x600 screen");
    QVERIFY(xserver::PointerTo(small->geometry().center()));
    QTRY_COMPARE(QGuiApplication::screenAt(QCursor::pos()), small);

    // Tall enough that, sized for the primary monitor, it would not fit the small one.
    std::wstring text;
    for (int i = 0; i < 60; ++i)
        text += L"第" + std::to_wstring(i) + L"行：一段很长的提示文字，用来撑高对话框。\n";
    LumoMessageDialog* dialog = Dlg::Get(nullptr);
    QVERIFY(dialog);
    QRect window;
    QRect okButton;
    ModalRun run([&](QDialog* d) {
        if (!QTest::qWaitFor([d] { return xserver::Settled(d); }, 5000))
            return;
        window = xserver::WindowGeometry(d);
        if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("ButtonOk")))
            okButton = QRect(ok->mapTo(d, QPoint()) + window.topLeft(), ok->size());
        d->reject();
    });
    dialog->Show(text, Dlg::Info, Dlg::BtnOk);
    const QByteArray where
        = QByteArray("window at ") + QByteArray::number(window.x()) + ","
          + QByteArray::number(window.y()) + " " + QByteArray::number(window.width()) + "x"
          + QByteArray::number(window.height()) + ", OK at " + QByteArray::number(okButton.x())
          + "," + QByteArray::number(okButton.y());
    QVERIFY2(run.acted() && !run.timedOut(), where.constData());
    QVERIFY2(small->geometry().contains(window), where.constData());
    QVERIFY2(small->geometry().contains(okButton), where.constData());
    dialog->deleteLater();
}

void TwoMonitorsTest::ballonIconFollowsTheWindowsRatio()
{
    QScreen* plain = nullptr;
    QScreen* sharp = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), 1.0))
            plain = screen;
        else if (qFuzzyCompare(screen->devicePixelRatio(), 2.0))
            sharp = screen;
    }
    if (!plain || !sharp)
        QSKIP("needs monitors at ratios 1 and 2: the ctest run that sets "
              "QT_SCREEN_SCALE_FACTORS for them");

    // A window of its own, moved by the host as a user would drag it.
    QPointer<CustomBallon> ballon = new CustomBallon(nullptr);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"换屏");
    ballon->move(plain->geometry().topLeft() + QPoint(100, 100));
    // A notice is not framed by the window manager: exposed is as settled as it gets.
    ballon->show();
    QVERIFY(QTest::qWaitForWindowExposed(ballon));
    QCOMPARE(ballon->screen(), plain);
    QVERIFY(vantorix::fixture::BallonInfoIconDrawnFor(ballon, 1.0));
    for (int round = 0; round < 2; ++round) {
        ballon->move(sharp->geometry().topLeft() + QPoint(50, 50));
        QTRY_COMPARE(ballon->screen(), sharp);
        QTRY_VERIFY(vantorix::fixture::BallonInfoIconDrawnFor(ballon, 2.0));
        ballon->move(plain->geometry().topLeft() + QPoint(100, 100));
        QTRY_COMPARE(ballon->screen(), plain);
        QTRY_VERIFY(vantorix::fixture::BallonInfoIconDrawnFor(ballon, 1.0));
    }
    CustomBallon::Destroy(ballon->Key());
}

int main(int argc, char** argv)
{
    // Before the application exists: Qt reads the ratios when it makes its screens.
    if (qEnvironmentVariableIsSet(kRatiosVariable))
        qputenv("QT_SCREEN_SCALE_FACTORS", "MONITOR-0=1;MONITOR-1=2");
    QApplication app(argc, argv);
    TwoMonitorsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_twomonitors.moc"
