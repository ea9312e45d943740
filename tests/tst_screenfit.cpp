// A styled dialog with a width fixed by the host, on a real X server: the window the
// X server shows holds the message's last line (ctest label "xserver").

#include "XServerSupport.h"

#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using vantorix::LumoMessageDialog;

class ScreenFitTest : public QObject
{
    Q_OBJECT

private slots:
    void fixedWidthShowsTheLastLine_data();
    void fixedWidthShowsTheLastLine();
};

void ScreenFitTest::fixedWidthShowsTheLastLine_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("buttons");
    QTest::newRow("300, OK and Cancel")
        << 300 << int(LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
    QTest::newRow("250, all five buttons") << 250 << 31;
}

void ScreenFitTest::fixedWidthShowsTheLastLine()
{
    VANTORIX_REQUIRE_XSERVER();
    QFETCH(int, width);
    QFETCH(int, buttons);
    QWidget host;
    host.resize(600, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    dialog->ConfigDialogSize(width, 0);
    bool checked = false;
    QTimer::singleShot(0, dialog, [&] {
        const auto finish = qScopeGuard([&] { dialog->reject(); });
        QTRY_VERIFY_WITH_TIMEOUT(xserver::Settled(dialog), 5000);
        QLabel* label = nullptr;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            label = l->wordWrap() ? l : label;
        QVERIFY(label);
        // The band of the message's last line, in the window: where the text ends at
        // the label's width, whatever height the label was given.
        const int line = QFontMetrics(label->font()).lineSpacing();
        const int textHeight = label->heightForWidth(label->width());
        const QPoint top = label->mapTo(dialog, QPoint(0, textHeight - line));
        const QRect lastLine(top, QSize(label->width(), line));
        const QRect onScreen = xserver::WindowGeometry(dialog);
        QVERIFY(onScreen.isValid());
        QVERIFY2(QRect(QPoint(), onScreen.size()).contains(lastLine),
                 qPrintable(QStringLiteral("window %1 x %2, last line ends at %3")
                                .arg(onScreen.width())
                                .arg(onScreen.height())
                                .arg(lastLine.bottom())));
        // Dark ink of the text in that band, as the X server shows it.
        int ink = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage band
                    = dialog->screen()
                          ->grabWindow(0, onScreen.x() + lastLine.x(), onScreen.y() + lastLine.y(),
                                       lastLine.width(), lastLine.height())
                          .toImage();
                ink = 0;
                for (int y = 0; y < band.height(); ++y)
                    for (int x = 0; x < band.width(); ++x)
                        ink += qGray(band.pixel(x, y)) < 128 ? 1 : 0;
                return ink > 10;
            }(),
            3000);
        checked = true;
    });
    QTimer::singleShot(20000, dialog, [dialog] { dialog->reject(); });
    dialog->Show(
        L"同步时发现本地与服务器上的三个文件互相冲突。继续会用服务器上的版本覆盖本地的修改，"
        L"跳过会保留本地的版本。最后一行",
        LumoMessageDialog::Info, buttons);
    QVERIFY(checked);
}

QTEST_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
