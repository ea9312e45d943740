// A balloon's icon when its window moves between screens of different device pixel
// ratios. Qt 6's offscreen platform is given two screens, side by side, at ratios 1
// and 2; Qt 5's has a single screen, and the test skips there.

#include "TestSupport.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "BallonIconCheck.h"

#include <memory>

using vantorix::CustomBallon;

class BallonScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void iconFollowsTheWindowsRatio_data();
    void iconFollowsTheWindowsRatio();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
    QScreen* m_plain = nullptr;
    QScreen* m_sharp = nullptr;
};

void BallonScreensTest::initTestCase()
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), 1.0))
            m_plain = screen;
        else if (qFuzzyCompare(screen->devicePixelRatio(), 2.0))
            m_sharp = screen;
    }
    if (!m_plain || !m_sharp)
        QSKIP("needs two screens at device pixel ratios 1 and 2 (Qt 6's offscreen platform)");
    QVERIFY(!QPixmap(QStringLiteral(":/images/Announcement/Info/16x16@2x.png")).isNull());
}

void BallonScreensTest::init()
{
    m_spy = std::make_unique<DebugRecordSpy>();
}

void BallonScreensTest::cleanup()
{
    QStringList problems;
    verifyNothingLeft(m_spy, problems);
}

void BallonScreensTest::iconFollowsTheWindowsRatio_data()
{
    QTest::addColumn<bool>("ownWindow");
    QTest::newRow("on an anchor, its root moved") << false;
    QTest::newRow("a window of its own, moved") << true;
}

void BallonScreensTest::iconFollowsTheWindowsRatio()
{
    QFETCH(bool, ownWindow);
    std::unique_ptr<QWidget> root;
    QPointer<CustomBallon> ballon;
    QWidget* window = nullptr;
    if (ownWindow) {
        ballon = new CustomBallon(nullptr);
        window = ballon;
    } else {
        root = std::make_unique<QWidget>();
        auto* anchor = new QWidget(root.get());
        anchor->setGeometry(40, 60, 80, 30);
        ballon = new CustomBallon(anchor);
        window = root.get();
    }
    window->move(m_plain->geometry().topLeft() + QPoint(100, 100));
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"换屏")->show();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->screen(), m_plain);
    QVERIFY(vantorix::fixture::BallonInfoIconDrawnFor(ballon, 1.0));

    for (int round = 0; round < 2; ++round) {
        window->move(m_sharp->geometry().topLeft() + QPoint(100, 100));
        QTRY_COMPARE(window->screen(), m_sharp);
        QTRY_VERIFY(vantorix::fixture::BallonInfoIconDrawnFor(ballon, 2.0));
        window->move(m_plain->geometry().topLeft() + QPoint(100, 100));
        QTRY_COMPARE(window->screen(), m_plain);
        QTRY_VERIFY(vantorix::fixture::BallonInfoIconDrawnFor(ballon, 1.0));
    }

    // A hidden icon stays hidden and empty on the way.
    ballon->ConfigIcon(CustomBallon::NoIcon);
    window->move(m_sharp->geometry().topLeft() + QPoint(100, 100));
    QTRY_COMPARE(window->screen(), m_sharp);
    QVERIFY(vantorix::fixture::BallonIconLabel(ballon)->isHidden());
    QVERIFY(vantorix::fixture::BallonIconLabel(ballon)->pixmap(Qt::ReturnByValue).isNull());
    if (ownWindow)
        CustomBallon::Destroy(ballon->Key());
}

int main(int argc, char** argv)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The screens are set before the application exists, whatever ctest put in the
    // environment.
    const QString config = QDir::temp().filePath(
        QStringLiteral("vantorix-ballon-screens-%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(R"({"screens":[)"
                   R"({"name":"plain","x":0,"y":0,"width":800,"height":600,"dpr":1},)"
                   R"({"name":"sharp","x":800,"y":0,"width":800,"height":600,"dpr":2}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
#endif
    QApplication app(argc, argv);
    BallonScreensTest test;
    const int result = QTest::qExec(&test, argc, argv);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QFile::remove(config);
#endif
    return result;
}

#include "tst_ballon_screens.moc"
