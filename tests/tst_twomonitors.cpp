// Two monitors on a real X server: tools/with-xserver's one screen split into a
// 1600x1000 primary monitor and an 800x600 one on its right by the xrandr-monitors
// helper (RandR monitors), as ctest starts it. Skipped elsewhere, and where Qt
// reads no RandR monitors (Qt 5's xcb takes only outputs, and Xvfb has one).

#include "TestSupport.h"
#include "XServerSupport.h"

#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <string>

using vantorix::LumoMessageDialog;
using Dlg = LumoMessageDialog;

class TwoMonitorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parentlessQuestionFitsThePointersMonitor();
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

QTEST_MAIN(TwoMonitorsTest)
#include "tst_twomonitors.moc"
