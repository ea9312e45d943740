#include "TestSupport.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Internal/Preferences_p.h>
#include <VantoRixInfo/Preferences.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace vantorix;

Q_DECLARE_METATYPE(vantorix::Motion)

namespace {

constexpr int kTimeout = 5000;

// A style that tells widgets not to animate, as a desktop set to reduce motion does.
class StillStyle : public QProxyStyle
{
public:
    StillStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Widget_Animate)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// What one bulletin did on its way out, in the order it happened.
struct ExitLog : public QObject
{
    explicit ExitLog(LumoBulletin* bulletin, QStringList* shared, const QString& name)
        : m_shared(shared)
        , m_name(name)
    {
        bulletin->installEventFilter(this);
        connect(bulletin, &LumoBulletin::WillClose, this, [this, bulletin] {
            willCloseMs = clock.elapsed();
            shadowAtWillClose
                = qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect()) != nullptr;
            m_shared->append(m_name + QStringLiteral(" WillClose"));
        });
        connect(bulletin, &QObject::destroyed, this,
                [this] { m_shared->append(m_name + QStringLiteral(" destroyed")); });
        clock.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The effect is still being built when it is added; it is looked at once its
        // fade runs, and its start is when it was added.
        if (event->type() == QEvent::ChildAdded) {
            const QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            const qint64 addedMs = clock.elapsed();
            QTimer::singleShot(0, this, [this, child, addedMs] {
                auto* fade = qobject_cast<QGraphicsOpacityEffect*>(child.data());
                if (!fade)
                    return;
                ++fades;
                fadeStartMs = addedMs;
                if (auto* animation = fade->findChild<QPropertyAnimation*>())
                    fadeDuration = animation->duration();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    QElapsedTimer clock;
    int fades = 0;
    int fadeDuration = -1;
    qint64 fadeStartMs = -1;
    qint64 willCloseMs = -1;
    bool shadowAtWillClose = false;

private:
    QStringList* m_shared;
    QString m_name;
};

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void motionDefaultsFromEnvironmentAndStyle_data();
    void motionDefaultsFromEnvironmentAndStyle();
    void setMotionWinsAndIgnoresOddValues();
    void durationsFollowMotion();
    void bulletinExitFollowsMotion_data();
    void bulletinExitFollowsMotion();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
};

void TestPreferences::init()
{
    m_spy = std::make_unique<DebugRecordSpy>();
    qunsetenv("VANTORIX_MOTION");
    detail::ForgetMotionChoice();
}

void TestPreferences::cleanup()
{
    qunsetenv("VANTORIX_MOTION");
    detail::ForgetMotionChoice();
    verifyNothingLeft(m_spy);
}

void TestPreferences::motionDefaultsFromEnvironmentAndStyle_data()
{
    QTest::addColumn<QByteArray>("variable"); // empty: unset
    QTest::addColumn<bool>("styleAnimates");
    QTest::addColumn<vantorix::Motion>("expected");
    QTest::addColumn<bool>("warns");

    QTest::newRow("nothing: Full") << QByteArray() << true << Motion::Full << false;
    QTest::newRow("style still: Off") << QByteArray() << false << Motion::Off << false;
    QTest::newRow("full") << QByteArray("full") << true << Motion::Full << false;
    QTest::newRow("reduced") << QByteArray("reduced") << true << Motion::Reduced << false;
    QTest::newRow("off") << QByteArray("off") << true << Motion::Off << false;
    QTest::newRow("any case, spaces")
        << QByteArray(" ReDuCeD ") << true << Motion::Reduced << false;
    QTest::newRow("variable beats a still style")
        << QByteArray("full") << false << Motion::Full << false;
    QTest::newRow("unknown word: warned, style decides")
        << QByteArray("slow") << false << Motion::Off << true;
    QTest::newRow("number: warned") << QByteArray("1") << true << Motion::Full << true;
}

void TestPreferences::motionDefaultsFromEnvironmentAndStyle()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, styleAnimates);
    QFETCH(vantorix::Motion, expected);
    QFETCH(bool, warns);

    if (!variable.isEmpty())
        qputenv("VANTORIX_MOTION", variable);
    // The application owns the styles it is given and drops each one it replaces.
    if (!styleAnimates)
        QApplication::setStyle(new StillStyle);
    const Motion first = CurrentMotion();
    const Motion second = CurrentMotion();
    if (!styleAnimates)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCOMPARE(first, expected);
    QCOMPARE(second, expected);
    // Read twice, warned once.
    const QStringList warnings = unexpectedWarnings(*m_spy);
    m_spy->clear();
    QCOMPARE(warnings.size(), warns ? 1 : 0);
    if (warns)
        QVERIFY2(warnings.first().contains(QLatin1String("VANTORIX_MOTION")),
                 qPrintable(warnings.first()));
}

void TestPreferences::setMotionWinsAndIgnoresOddValues()
{
    qputenv("VANTORIX_MOTION", "off");
    SetMotion(Motion::Reduced);
    QCOMPARE(CurrentMotion(), Motion::Reduced);
    // A value outside the enumeration keeps the level as it was.
    SetMotion(static_cast<Motion>(7));
    QCOMPARE(CurrentMotion(), Motion::Reduced);
    SetMotion(static_cast<Motion>(-1));
    QCOMPARE(CurrentMotion(), Motion::Reduced);
    SetMotion(Motion::Full);
    QCOMPARE(CurrentMotion(), Motion::Full);
}

void TestPreferences::durationsFollowMotion()
{
    SetMotion(Motion::Full);
    QCOMPARE(detail::FadeDuration(), 500);
    QCOMPARE(detail::FadeDuration(80), 80);
    QCOMPARE(detail::FadeDuration(-5), 0);
    QCOMPARE(detail::SlideDuration(250), 250);
    SetMotion(Motion::Reduced);
    QCOMPARE(detail::FadeDuration(), 150);
    // Never longer than the full fade.
    QCOMPARE(detail::FadeDuration(80), 80);
    QCOMPARE(detail::SlideDuration(250), 0);
    SetMotion(Motion::Off);
    QCOMPARE(detail::FadeDuration(), 0);
    QCOMPARE(detail::SlideDuration(250), 0);
}

void TestPreferences::bulletinExitFollowsMotion_data()
{
    QTest::addColumn<vantorix::Motion>("motion");
    QTest::addColumn<int>("fadeDuration"); // 0: no fade at all

    QTest::newRow("Full") << Motion::Full << 500;
    QTest::newRow("Reduced") << Motion::Reduced << 150;
    QTest::newRow("Off") << Motion::Off << 0;
}

// Two bulletins, the second closing later: the same signals in the same order at
// every level, each fade as long as the level says, and under Off no fade at all.
void TestPreferences::bulletinExitFollowsMotion()
{
    QFETCH(vantorix::Motion, motion);
    QFETCH(int, fadeDuration);

    SetMotion(motion);
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    constexpr int kFirstDelay = 20;
    constexpr int kSecondDelay = 120;
    QStringList order;
    LumoBulletin::SingleShot(L"first", LumoBulletin::Info, kFirstDelay, &host);
    QPointer<LumoBulletin> first = host.findChild<LumoBulletin*>();
    QVERIFY(first);
    ExitLog firstLog(first, &order, QStringLiteral("first"));
    LumoBulletin::SingleShot(L"second", LumoBulletin::Info, kSecondDelay, &host);
    QPointer<LumoBulletin> second;
    for (LumoBulletin* b : host.findChildren<LumoBulletin*>()) {
        if (b != first)
            second = b;
    }
    QVERIFY(second);
    ExitLog secondLog(second, &order, QStringLiteral("second"));

    QTRY_VERIFY_WITH_TIMEOUT(!first && !second, kTimeout);
    // Each closes before it goes, and the earlier one first.
    const auto at = [&](const char* what) { return order.indexOf(QLatin1String(what)); };
    QCOMPARE(order.size(), 4);
    QVERIFY2(at("first WillClose") >= 0 && at("first WillClose") < at("first destroyed"),
             qPrintable(order.join(QLatin1Char(','))));
    QVERIFY2(at("second WillClose") >= 0 && at("second WillClose") < at("second destroyed"),
             qPrintable(order.join(QLatin1Char(','))));
    QVERIFY2(at("first WillClose") < at("second WillClose"),
             qPrintable(order.join(QLatin1Char(','))));
    for (ExitLog* log : {&firstLog, &secondLog}) {
        if (fadeDuration == 0) {
            QCOMPARE(log->fades, 0);
            // The shadow was never replaced by a fade.
            QVERIFY(log->shadowAtWillClose);
        } else {
            QCOMPARE(log->fades, 1);
            QCOMPARE(log->fadeDuration, fadeDuration);
            QVERIFY(!log->shadowAtWillClose);
            // WillClose waits for the whole fade.
            QVERIFY2(log->willCloseMs - log->fadeStartMs >= fadeDuration - 5,
                     qPrintable(QString::number(log->willCloseMs - log->fadeStartMs)));
        }
    }
    QVERIFY(firstLog.willCloseMs >= kFirstDelay);
    QVERIFY(secondLog.willCloseMs >= kSecondDelay);
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
