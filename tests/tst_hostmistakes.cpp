// Host mistakes and heavy use: every case must end in defined behaviour (no crash,
// no sanitizer or memcheck report, the result the API promises) and leave nothing behind.
// Run under tools/run-tests' sanitizer and memcheck stages as well as plainly.

#include "TestSupport.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using vantorix::BaseDialog;
using vantorix::CustomBallon;
using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;
using vantorix::MessageDialog;

namespace {

// A modal run still up after this long has hung; the fallback ends it.
constexpr int kModalFallbackMs = 60000;
// Widgets that end on their own (fades, deferred deletions) have hung when none of
// them has ended for this long.
constexpr int kStallMs = 60000;

/// Waits for each ending until @p left (what is still to end) reaches 0 or below,
/// for as long as it keeps falling: the fallback counts from the latest ending,
/// so it does not grow with the number of widgets.
bool endsAll(const std::function<int()>& left)
{
    for (int last = left(); last > 0; last = left()) {
        if (!QTest::qWaitFor([&] { return left() < last; }, kStallMs))
            return false;
    }
    return true;
}

/// @p full, or @p underMemcheck when tools/run-tests runs the program under valgrind
/// (VANTORIX_UNDER_MEMCHECK set): there a volume case still goes every way it goes
/// in full, with fewer widgets, so the memcheck stage fits a small machine. The full
/// volume runs in every other stage, the sanitizers' included.
int volume(int full, int underMemcheck)
{
    static const bool memcheck = qEnvironmentVariableIsSet("VANTORIX_UNDER_MEMCHECK");
    return memcheck ? underMemcheck : full;
}

enum HostileText { MegabyteText, EmbeddedNul, LoneHighSurrogate, LoneLowSurrogate };

/// Texts a careless host hands over: 1,048,576 characters on one line (65,536 under
/// memcheck, still far wider than any label may grow), a NUL inside, and UTF-16
/// halves without their partner.
std::wstring hostileText(int kind)
{
    std::wstring text;
    switch (kind) {
    case MegabyteText: {
        const std::size_t length = volume(1 << 20, 1 << 16);
        const std::wstring piece = L"消息 message ";
        text.reserve(length);
        while (text.size() < length)
            text += piece;
        text.resize(length);
        break;
    }
    case EmbeddedNul:
        text = L"before";
        text.push_back(L'\0');
        text += L"after";
        break;
    case LoneHighSurrogate:
        text = L"lone ";
        text.push_back(wchar_t(0xD800));
        text += L" high";
        break;
    case LoneLowSurrogate:
        text = L"ends in ";
        text.push_back(wchar_t(0xDC00));
        break;
    }
    return text;
}

void addHostileTextRows()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("1 MB on one line") << int(MegabyteText);
    QTest::newRow("embedded NUL") << int(EmbeddedNul);
    QTest::newRow("lone high surrogate") << int(LoneHighSurrogate);
    QTest::newRow("lone low surrogate") << int(LoneLowSurrogate);
}

/// The label among @p widget's descendants that shows exactly @p text, if any.
QLabel* labelShowing(QWidget* widget, const QString& text)
{
    const QList<QLabel*> labels = widget->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

/// The bulletin made last in @p parent (bulletins are not handed out).
LumoBulletin* newestBulletin(QWidget* parent)
{
    const QObjectList& children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto* bulletin = qobject_cast<LumoBulletin*>(*it))
            return bulletin;
    }
    return nullptr;
}

int bulletinsIn(QWidget* parent)
{
    return parent->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly).size();
}

int widgetChildren(QWidget* parent)
{
    return parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size();
}

/// Top-level widgets without a parent (a dialog with a parent is a window too).
int parentlessWidgets()
{
    int n = 0;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets)
        n += widget->parentWidget() ? 0 : 1;
    return n;
}

void clickButton(QWidget* dialog, const char* objectName)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(objectName));
    QVERIFY2(button, objectName);
    QVERIFY2(button->isVisible(), objectName);
    button->click();
}

/// Counts WillClose per bulletin, and which bulletins are gone. Declared before the
/// context object of its connections, so that the connections end first.
struct BulletinWatch
{
    std::vector<QPointer<LumoBulletin>> bulletins;
    std::vector<int> closes;

    void watch(LumoBulletin* bulletin, QObject* context)
    {
        const std::size_t index = bulletins.size();
        bulletins.emplace_back(bulletin);
        closes.push_back(0);
        QObject::connect(bulletin, &LumoBulletin::WillClose, context,
                         [this, index] { ++closes[index]; });
    }
    int alive() const
    {
        int n = 0;
        for (const auto& b : bulletins)
            n += b ? 1 : 0;
        return n;
    }
};

auto simpleDialogOf(QWidget* parent)
{
    return [parent](QWidget* w) {
        return qobject_cast<MessageDialog*>(w) && w->parentWidget() == parent;
    };
}

} // namespace

class HostMistakesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Balloons
    void tenThousandBalloonsEndInEveryWay();
    void balloonOutlivesItsAnchor();
    void balloonWithoutParent();
    void hostileTextInBalloon_data() { addHostileTextRows(); }
    void hostileTextInBalloon();

    // Bulletins
    void twoThousandBulletinsCloseOnceEach();
    void bulletinDelayExtremes_data();
    void bulletinDelayExtremes();
    void bulletinCloseLaterExtremes();
    void bulletinProgressExtremes_data();
    void bulletinProgressExtremes();
    void bulletinDockDestroyedWhileSet();
    void bulletinWithoutParentOrDock();
    void bulletinParentDestroyedBeforeItsTimers();
    void bulletinDeletedByHost();
    void willCloseHandlerMisbehaves_data();
    void willCloseHandlerMisbehaves();
    void hostileTextInBulletin_data() { addHostileTextRows(); }
    void hostileTextInBulletin();

    // Styled message dialog
    void fiveHundredGetsLeaveOnlyTheLast();
    void styledParentDestroyedDuringShow();
    void styledGetDuringShow();
    void styledDefaultParentDestroyedWhileSet();
    void styledInstanceDeletedByHost();
    void styledDialogWithoutParent();
    void hostileTextInStyledDialog_data() { addHostileTextRows(); }
    void hostileTextInStyledDialog();

    // Simple message dialog and the dialog shell
    void showWithOtherParentInsideShow();
    void showWithSameParentInsideShow();
    void simpleParentDestroyedDuringShow();
    void simpleInstanceDeletedByHost();
    void hostileTextInSimpleDialog_data() { addHostileTextRows(); }
    void hostileTextInSimpleDialog();
    void baseDialogWithoutParent();
    void baseDialogGivenNullWidgets();
    void dialogsStayWithinTheScreen_data();
    void dialogsStayWithinTheScreen();

private:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    /// Runs @p act once on the first active modal dialog that @p match accepts; the
    /// driver lives until the test ends (or is deleted), its fallback ends a hung run.
    QPointer<ModalRun> whenModal(Match match, Act act);
    /// Takes the expected Qt warnings out of the spy; fails when one is missing.
    void expectWarnings(const QStringList& expected);

    QPointer<QWidget> m_parent;
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QObject> m_drivers;
};

QPointer<ModalRun> HostMistakesTest::whenModal(Match match, Act act)
{
    return new ModalRun([match](QDialog* d) { return match(d); }, [act](QDialog* d) { act(d); },
                        kModalFallbackMs, m_drivers.get());
}

void HostMistakesTest::expectWarnings(const QStringList& expected)
{
    QStringList seen = m_spy->otherWarnings();
    const QList<DebugRecord> records = m_spy->records();
    for (const QString& text : expected) {
        QVERIFY2(seen.removeOne(text), qPrintable(QStringLiteral("missing warning: ") + text));
    }
    m_spy->clear();
    for (const QString& text : qAsConst(seen))
        qWarning("%s", qPrintable(text)); // put back: cleanup fails on them
    QVERIFY(records.isEmpty());
}

void HostMistakesTest::init()
{
    m_drivers = std::make_unique<QObject>();
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();

    m_parent = new QWidget;
    m_parent->setObjectName(QStringLiteral("host"));
    m_parent->resize(800, 600);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent));
}

void HostMistakesTest::cleanup()
{
    QStringList problems;
    int hung = 0;
    for (const ModalRun* run : m_drivers->findChildren<ModalRun*>())
        hung += run->timedOut() ? 1 : 0;
    if (hung)
        problems << QStringLiteral("%1 modal run(s) hung and were ended by the fallback").arg(hung);
    // Drivers first: their closures refer to the finished test function's locals.
    m_drivers.reset();
    LumoBulletin::SetDock(nullptr);
    LumoMessageDialog::SetDefaultParent(nullptr);
    delete m_parent;
    verifyNothingLeft(m_spy, problems);
}

// ---------------------------------------------------------------------------
// Balloons

void HostMistakesTest::tenThousandBalloonsEndInEveryWay()
{
    const int kBalloons = volume(10000, 400);
    QPointer<QWidget> root = new QWidget;
    root->resize(640, 480);
    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root));
    auto* anchor = new QWidget(root);
    anchor->setGeometry(100, 200, 80, 24);
    anchor->show();

    std::vector<QString> keys;
    std::vector<QPointer<CustomBallon>> balloons;
    keys.reserve(kBalloons);
    balloons.reserve(kBalloons);
    for (int i = 0; i < kBalloons; ++i) {
        auto* balloon = new CustomBallon(anchor);
        balloon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"balloon " + std::to_wstring(i));
        balloon->show();
        keys.push_back(balloon->Key());
        balloons.emplace_back(balloon);
    }
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), kBalloons);
    for (int i = 0; i < kBalloons; ++i)
        QCOMPARE(CustomBallon::Get(keys[i]), balloons[i].data());
    QCOMPARE(widgetChildren(root), 1 + kBalloons);
    QVERIFY(!root->grab().isNull()); // paints all of them once

    // Ways 0 to 2 on three quarters; the last quarter goes with the root.
    for (int i = 0; i < kBalloons; ++i) {
        switch (i % 4) {
        case 0:
            CustomBallon::Destroy(keys[i]);
            QVERIFY(balloons[i].isNull()); // at once, not deferred
            break;
        case 1:
            QVERIFY(balloons[i]->close());
            break;
        case 2:
            delete balloons[i].data();
            break;
        }
    }
    QVERIFY(endsAll([&] { return widgetChildren(root) - (1 + kBalloons / 4); }));
    QCOMPARE(widgetChildren(root), 1 + kBalloons / 4);
    for (int i = 0; i < kBalloons; ++i) {
        if (i % 4 == 3) {
            QCOMPARE(CustomBallon::Get(keys[i]), balloons[i].data());
        } else {
            QVERIFY(balloons[i].isNull());
            QVERIFY2(!CustomBallon::Get(keys[i]), "a gone balloon is still in the registry");
        }
    }
    QCOMPARE(parentlessWidgets(), 2); // host window and root

    delete root;
    for (int i = 0; i < kBalloons; ++i) {
        QVERIFY(balloons[i].isNull());
        QVERIFY2(!CustomBallon::Get(keys[i]), "a gone balloon is still in the registry");
    }
    // Destroying keys that are gone, or never were, does nothing.
    for (const QString& key : keys)
        CustomBallon::Destroy(key);
    CustomBallon::Destroy(QString());
    QVERIFY(!CustomBallon::Get(QString()));
    QCOMPARE(parentlessWidgets(), 1);
}

void HostMistakesTest::balloonOutlivesItsAnchor()
{
    auto* root = new QWidget(nullptr);
    std::unique_ptr<QWidget> rootOwner(root);
    root->resize(400, 300);
    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root));
    auto* anchor = new QWidget(root);
    anchor->setGeometry(50, 100, 60, 20);

    QPointer<CustomBallon> balloon = new CustomBallon(anchor);
    balloon->ConfigIcon(CustomBallon::Warning)->ConfigMessage(L"anchor goes first");
    balloon->show();
    const QString key = balloon->Key();

    delete anchor;
    // The root's resize, new content and painting all place the balloon again.
    root->resize(500, 350);
    QCoreApplication::processEvents();
    QVERIFY(balloon);
    QCOMPARE(balloon->ConfigMessage(L"still here"), balloon.data());
    QCOMPARE(balloon->ConfigIcon(CustomBallon::Error), balloon.data());
    QVERIFY(!root->grab().isNull());
    QCOMPARE(CustomBallon::Get(key), balloon.data());

    CustomBallon::Destroy(key);
    QVERIFY(balloon.isNull());
    QVERIFY(!CustomBallon::Get(key));
    QCOMPARE(widgetChildren(root), 0);
}

void HostMistakesTest::balloonWithoutParent()
{
    QPointer<CustomBallon> destroyed = new CustomBallon(nullptr);
    QPointer<CustomBallon> closed = new CustomBallon(nullptr);
    for (CustomBallon* balloon : {destroyed.data(), closed.data()}) {
        QVERIFY(!balloon->parentWidget());
        QCOMPARE(balloon->ConfigIcon(CustomBallon::Success)->ConfigMessage(L"no anchor"), balloon);
        balloon->show();
        QCOMPARE(CustomBallon::Get(balloon->Key()), balloon);
    }
    QVERIFY(!destroyed->grab().isNull());
    const QString destroyedKey = destroyed->Key();
    const QString closedKey = closed->Key();

    CustomBallon::Destroy(destroyedKey);
    QVERIFY(destroyed.isNull());
    QVERIFY(closed->close());
    QTRY_VERIFY(closed.isNull());
    QVERIFY(!CustomBallon::Get(destroyedKey));
    QVERIFY(!CustomBallon::Get(closedKey));
    QCOMPARE(parentlessWidgets(), 1);
}

void HostMistakesTest::hostileTextInBalloon()
{
    QFETCH(int, kind);
    const std::wstring text = hostileText(kind);
    auto* anchor = new QWidget(m_parent);
    anchor->setGeometry(300, 300, 60, 20);
    anchor->show();

    QPointer<CustomBallon> balloon = new CustomBallon(anchor);
    QCOMPARE(balloon->ConfigIcon(CustomBallon::Info)->ConfigMessage(text), balloon.data());
    balloon->show();
    QVERIFY(labelShowing(balloon, QString::fromStdWString(text)));
    QVERIFY(balloon->height() >= 24);
    QVERIFY(!m_parent->grab().isNull());

    delete balloon.data();
    delete anchor;
    QCOMPARE(widgetChildren(m_parent), 0);
}

// ---------------------------------------------------------------------------
// Bulletins

void HostMistakesTest::twoThousandBulletinsCloseOnceEach()
{
    const int kBulletins = volume(2000, 200);
    BulletinWatch watch;
    QObject scope;
    for (int i = 0; i < kBulletins; ++i) {
        LumoBulletin::SingleShot(L"bulletin " + std::to_wstring(i), LumoBulletin::Info, 0,
                                 m_parent);
        LumoBulletin* bulletin = newestBulletin(m_parent);
        QVERIFY(bulletin);
        QVERIFY(watch.bulletins.empty() || bulletin != watch.bulletins.back());
        watch.watch(bulletin, &scope);
    }
    QCOMPARE(bulletinsIn(m_parent), kBulletins);

    QVERIFY(endsAll([&] { return bulletinsIn(m_parent); }));
    QCOMPARE(bulletinsIn(m_parent), 0);
    QTRY_COMPARE(watch.alive(), 0);
    for (int i = 0; i < kBulletins; ++i)
        QCOMPARE(watch.closes[i], 1);
    QCOMPARE(widgetChildren(m_parent), 0);
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::bulletinDelayExtremes_data()
{
    QTest::addColumn<int>("msec");
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("-1") << -1;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void HostMistakesTest::bulletinDelayExtremes()
{
    QFETCH(int, msec);
    BulletinWatch watch;
    QObject scope;
    LumoBulletin::SingleShot(L"delay", LumoBulletin::Info, msec, m_parent);
    watch.watch(newestBulletin(m_parent), &scope);
    QVERIFY(watch.bulletins[0]);
    QVERIFY(watch.bulletins[0]->isVisible());

    if (msec < 0) {
        // Taken as 0: gone after its fade, without Qt's negative-timer warning.
        QVERIFY(endsAll([&] { return watch.bulletins[0] ? 1 : 0; }));
    } else {
        // A bulletin with no delay shown after it closes first; this one stays.
        LumoBulletin::SingleShot(L"no delay", LumoBulletin::Info, 0, m_parent);
        watch.watch(newestBulletin(m_parent), &scope);
        QVERIFY(endsAll([&] { return watch.bulletins[1] ? 1 : 0; }));
        QVERIFY(watch.bulletins[0]);
        QVERIFY(watch.bulletins[0]->isVisible());
        QCOMPARE(watch.closes[0], 0);
        watch.bulletins[0]->CloseLater(0);
        QVERIFY(endsAll([&] { return watch.bulletins[0] ? 1 : 0; }));
    }
    for (int closes : watch.closes)
        QCOMPARE(closes, 1);
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::bulletinCloseLaterExtremes()
{
    BulletinWatch watch;
    QObject scope;
    for (int msec : {INT_MIN, -1, INT_MAX}) {
        LumoBulletin::SingleShot(L"close later", LumoBulletin::Info, INT_MAX, m_parent);
        watch.watch(newestBulletin(m_parent), &scope);
        watch.bulletins.back()->CloseLater(msec);
    }
    // INT_MIN and -1 are taken as 0; the INT_MAX one stays until closed by hand.
    QVERIFY(endsAll([&] { return watch.alive() - 1; }));
    QCOMPARE(watch.alive(), 1);
    QVERIFY(watch.bulletins[2]);
    QVERIFY(watch.bulletins[2]->close());
    QTRY_COMPARE(watch.alive(), 0);
    QCOMPARE(watch.closes, std::vector<int>({1, 1, 1}));
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::bulletinProgressExtremes_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<bool>("filled"); // the middle of the bar in the fill colour

    QTest::newRow("INT_MAX of 1") << INT_MAX << 1 << true << true;
    QTest::newRow("INT_MIN of 1") << INT_MIN << 1 << true << false;
    QTest::newRow("INT_MAX of INT_MAX") << INT_MAX << INT_MAX << true << true;
    QTest::newRow("1 of INT_MAX") << 1 << INT_MAX << true << false;
    QTest::newRow("INT_MIN of INT_MAX") << INT_MIN << INT_MAX << true << false;
    QTest::newRow("INT_MAX of INT_MIN") << INT_MAX << INT_MIN << false << false;
    QTest::newRow("INT_MIN of INT_MIN") << INT_MIN << INT_MIN << false << false;
    QTest::newRow("-1 of -1") << -1 << -1 << false << false;
}

void HostMistakesTest::bulletinProgressExtremes()
{
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(bool, barShown);
    QFETCH(bool, filled);

    LumoBulletin::SingleShot(L"progress", LumoBulletin::Info, INT_MAX, m_parent);
    QPointer<LumoBulletin> bulletin = newestBulletin(m_parent);
    QVERIFY(bulletin);
    QCOMPARE(bulletin->ConfigProgress(current, total), bulletin.data());
    QVERIFY(!bulletin->grab().isNull());

    QLabel* bar = nullptr;
    for (QLabel* label : bulletin->findChildren<QLabel*>()) {
        if (label->minimumWidth() == 160 && label->maximumWidth() == 160)
            bar = label;
    }
    QVERIFY(bar);
    QCOMPARE(bar->isVisible(), barShown);
    if (barShown) {
        const QImage image = bar->grab().toImage();
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        const QColor fill(26, 144, 255);
        const QColor track(245, 245, 245);
        QCOMPARE(middle, filled ? fill : track);
    }

    QVERIFY(bulletin->close());
    QTRY_VERIFY(bulletin.isNull());
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::bulletinDockDestroyedWhileSet()
{
    BulletinWatch watch;
    QObject scope;
    auto* dock = new QWidget(m_parent);
    dock->resize(400, 300);
    dock->show();
    LumoBulletin::SetDock(dock);

    LumoBulletin::SingleShot(L"in the dock", LumoBulletin::Info, 0, nullptr);
    watch.watch(newestBulletin(dock), &scope);
    LumoBulletin::SingleShot(L"in the dock, long", LumoBulletin::Info, INT_MAX, nullptr);
    watch.watch(newestBulletin(dock), &scope);
    QVERIFY(watch.bulletins[0] && watch.bulletins[1]);
    QVERIFY(watch.bulletins[0] != watch.bulletins[1]);

    delete dock; // while it is still the dock
    QCOMPARE(watch.alive(), 0);

    // With the dock gone a bulletin without parent has nowhere to go.
    LumoBulletin::SingleShot(L"after the dock", LumoBulletin::Info, 0, nullptr);
    bool pendingTimersRan = false;
    QTimer::singleShot(0, &scope, [&] { pendingTimersRan = true; });
    QTRY_VERIFY(pendingTimersRan);
    QCOMPARE(watch.closes, std::vector<int>({0, 0})); // destroyed, never closed
    QCOMPARE(m_parent->children().size(), 0);
    QCOMPARE(parentlessWidgets(), 1);
}

void HostMistakesTest::bulletinWithoutParentOrDock()
{
    LumoBulletin::SetDock(nullptr);
    for (int msec : {0, INT_MIN, INT_MAX})
        LumoBulletin::SingleShot(L"nowhere", LumoBulletin::Info, msec, nullptr);
    QObject scope;
    bool ran = false;
    QTimer::singleShot(0, &scope, [&] { ran = true; });
    QTRY_VERIFY(ran);
    QCOMPARE(parentlessWidgets(), 1);
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::bulletinParentDestroyedBeforeItsTimers()
{
    BulletinWatch watch;
    QObject scope;
    QPointer<QWidget> host = new QWidget(m_parent);
    host->resize(400, 300);
    host->show();
    LumoBulletin::SingleShot(L"fading", LumoBulletin::Info, 0, host);
    watch.watch(newestBulletin(host), &scope);
    // Wait until the first one fades, with its animation running.
    QTRY_VERIFY(qobject_cast<QGraphicsOpacityEffect*>(watch.bulletins[0]->graphicsEffect()));
    LumoBulletin::SingleShot(L"waiting", LumoBulletin::Info, 0, host);
    watch.watch(newestBulletin(host), &scope);
    LumoBulletin::SingleShot(L"waiting long", LumoBulletin::Info, INT_MAX, host);
    watch.watch(newestBulletin(host), &scope);
    watch.bulletins[2]->CloseLater(0);

    delete host;
    QCOMPARE(watch.alive(), 0);
    bool pendingTimersRan = false;
    QTimer::singleShot(600, &scope, [&] { pendingTimersRan = true; }); // past a whole fade
    QTRY_VERIFY(pendingTimersRan);
    QCOMPARE(watch.closes, std::vector<int>({0, 0, 0}));
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::bulletinDeletedByHost()
{
    BulletinWatch watch;
    QObject scope;
    LumoBulletin::SingleShot(L"fading", LumoBulletin::Info, 0, m_parent);
    watch.watch(newestBulletin(m_parent), &scope);
    QTRY_VERIFY(qobject_cast<QGraphicsOpacityEffect*>(watch.bulletins[0]->graphicsEffect()));
    LumoBulletin::SingleShot(L"waiting", LumoBulletin::Info, 0, m_parent);
    watch.watch(newestBulletin(m_parent), &scope);
    watch.bulletins[1]->CloseLater(0);

    // The destructor is private; a host can still delete through the base class.
    delete static_cast<QWidget*>(watch.bulletins[0].data());
    delete static_cast<QWidget*>(watch.bulletins[1].data());
    bool pendingTimersRan = false;
    QTimer::singleShot(600, &scope, [&] { pendingTimersRan = true; });
    QTRY_VERIFY(pendingTimersRan);
    QCOMPARE(watch.closes, std::vector<int>({0, 0}));
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::willCloseHandlerMisbehaves_data()
{
    QTest::addColumn<QString>("handler");
    QTest::newRow("deletes the parent") << QStringLiteral("delete parent");
    QTest::newRow("deletes the bulletin") << QStringLiteral("delete bulletin");
    QTest::newRow("closes it again") << QStringLiteral("close again");
    QTest::newRow("restarts its exit") << QStringLiteral("close later");
}

void HostMistakesTest::willCloseHandlerMisbehaves()
{
    QFETCH(QString, handler);
    BulletinWatch watch;
    QObject scope;
    QPointer<QWidget> host = new QWidget(m_parent);
    host->resize(400, 300);
    host->show();
    LumoBulletin::SingleShot(L"handled", LumoBulletin::Info, 0, host);
    LumoBulletin* bulletin = newestBulletin(host);
    watch.watch(bulletin, &scope);
    connect(bulletin, &LumoBulletin::WillClose, &scope, [&, bulletin] {
        if (handler == QLatin1String("delete parent"))
            delete host.data();
        else if (handler == QLatin1String("delete bulletin"))
            delete static_cast<QWidget*>(bulletin);
        else if (handler == QLatin1String("close again"))
            bulletin->close();
        else
            bulletin->CloseLater(0);
    });

    QVERIFY(endsAll([&] { return watch.bulletins[0] ? 1 : 0; }));
    bool pendingTimersRan = false;
    QTimer::singleShot(600, &scope, [&] { pendingTimersRan = true; });
    QTRY_VERIFY(pendingTimersRan);
    QCOMPARE(watch.closes[0], 1);
    delete host.data();
    QCOMPARE(m_parent->children().size(), 0);
}

void HostMistakesTest::hostileTextInBulletin()
{
    QFETCH(int, kind);
    const std::wstring text = hostileText(kind);
    LumoBulletin::SingleShot(text, LumoBulletin::Info, INT_MAX, m_parent);
    QPointer<LumoBulletin> bulletin = newestBulletin(m_parent);
    QVERIFY(bulletin);
    // A line wider than the parent is elided to it; shorter texts are shown as given.
    const QString whole = QString::fromStdWString(text);
    const auto showsText = [&bulletin, &whole, kind] {
        if (kind != MegabyteText)
            return labelShowing(bulletin, whole) != nullptr;
        const QList<QLabel*> labels = bulletin->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            const QString shown = label->text();
            if (shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)))
                return true;
        }
        return false;
    };
    QVERIFY(showsText());
    // Its shadow and its fade render the whole bulletin: it must stay within its parent.
    QVERIFY2(bulletin->width() <= m_parent->width(), QByteArray::number(bulletin->width()));
    QVERIFY(!m_parent->grab().isNull());
    // ConfigMessage with the same text on the live bulletin.
    QCOMPARE(bulletin->ConfigMessage(L"short")->ConfigMessage(text), bulletin.data());
    QVERIFY(showsText());

    QVERIFY(bulletin->close());
    QTRY_VERIFY(bulletin.isNull());
    QCOMPARE(m_parent->children().size(), 0);
}

// ---------------------------------------------------------------------------
// Styled message dialog

void HostMistakesTest::fiveHundredGetsLeaveOnlyTheLast()
{
    const int kGets = volume(500, 100);
    std::vector<QPointer<LumoMessageDialog>> got;
    for (int i = 0; i < kGets; ++i) {
        got.emplace_back(LumoMessageDialog::Get(m_parent));
        QVERIFY(got.back());
    }
    QCOMPARE(QSet<LumoMessageDialog*>(got.begin(), got.end()).size(), kGets);
    QTRY_COMPARE(m_parent->findChildren<LumoMessageDialog*>().size(), 1);
    for (int i = 0; i < kGets - 1; ++i)
        QVERIFY(got[i].isNull());
    QVERIFY(got.back());
    QCOMPARE(got.back()->parentWidget(), m_parent.data());

    // The survivor works.
    whenModal([&](QWidget* w) { return w == got.back(); },
              [](QWidget* w) { clickButton(w, "ButtonOk"); });
    QCOMPARE(got.back()->Show(L"last", LumoMessageDialog::Info, LumoMessageDialog::BtnOk),
             LumoMessageDialog::ResultOk);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::styledParentDestroyedDuringShow()
{
    QPointer<QWidget> host = new QWidget(m_parent);
    QPointer<LumoMessageDialog> dialog = LumoMessageDialog::Get(host);
    QVERIFY(dialog);
    whenModal([&](QWidget* w) { return w == dialog; }, [&](QWidget*) { delete host.data(); });
    const auto result = dialog->Show(L"parent goes", LumoMessageDialog::Warning,
                                     LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
    QCOMPARE(result, LumoMessageDialog::ResultNotSet);
    QVERIFY(host.isNull());
    QVERIFY(dialog.isNull());

    // The next Get must not touch the dead instance.
    QPointer<LumoMessageDialog> next = LumoMessageDialog::Get(m_parent);
    QVERIFY(next);
    whenModal([&](QWidget* w) { return w == next; },
              [](QWidget* w) { clickButton(w, "ButtonCancel"); });
    QCOMPARE(next->Show(L"next", LumoMessageDialog::Info, LumoMessageDialog::BtnCancel),
             LumoMessageDialog::ResultCancel);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::styledGetDuringShow()
{
    QPointer<LumoMessageDialog> outer = LumoMessageDialog::Get(m_parent);
    QPointer<LumoMessageDialog> inner;
    LumoMessageDialog::MessageDialogResult innerResult = LumoMessageDialog::ResultJump;
    whenModal([&](QWidget* w) { return w == outer; },
              [&](QWidget*) {
                  // A second notice arrives while the first is still asked.
                  inner = LumoMessageDialog::Get(m_parent);
                  QVERIFY(inner);
                  whenModal([&](QWidget* w) { return w == inner; },
                            [](QWidget* w) { clickButton(w, "ButtonYes"); });
                  innerResult = inner->Show(L"inner", LumoMessageDialog::Info,
                                            LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo);
                  // Replaced while it ran, the first is still up for its own answer.
                  if (outer)
                      clickButton(outer, "ButtonOk");
              });
    const auto outerResult
        = outer->Show(L"outer", LumoMessageDialog::Info, LumoMessageDialog::BtnOk);
    QCOMPARE(innerResult, LumoMessageDialog::ResultYes);
    QCOMPARE(outerResult, LumoMessageDialog::ResultOk);
    // It goes once its Show has returned.
    QVERIFY(outer);
    QTRY_VERIFY(outer.isNull());
    QVERIFY(inner);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::styledDefaultParentDestroyedWhileSet()
{
    QPointer<QWidget> fallbackParent = new QWidget(m_parent);
    LumoMessageDialog::SetDefaultParent(fallbackParent);
    QPointer<LumoMessageDialog> first = LumoMessageDialog::Get(nullptr);
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), fallbackParent.data());

    delete fallbackParent.data(); // still the default parent
    QVERIFY(first.isNull());

    QPointer<LumoMessageDialog> second = LumoMessageDialog::Get(nullptr);
    QVERIFY(second);
    QVERIFY(!second->parentWidget()); // no default any more: a window of its own
    whenModal([&](QWidget* w) { return w == second; },
              [](QWidget* w) { clickButton(w, "ButtonOk"); });
    QCOMPARE(second->Show(L"no parent", LumoMessageDialog::NoIcon, LumoMessageDialog::BtnOk),
             LumoMessageDialog::ResultOk);

    // Replacing the parentless one removes it.
    QPointer<LumoMessageDialog> third = LumoMessageDialog::Get(m_parent);
    QVERIFY(third);
    QTRY_VERIFY(second.isNull());
    QCOMPARE(parentlessWidgets(), 1);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::styledInstanceDeletedByHost()
{
    QPointer<LumoMessageDialog> dialog = LumoMessageDialog::Get(m_parent);
    QVERIFY(dialog);
    delete static_cast<QWidget*>(dialog.data()); // the host deletes the library's instance
    QCOMPARE(widgetChildren(m_parent), 0);

    QPointer<LumoMessageDialog> next = LumoMessageDialog::Get(m_parent);
    QVERIFY(next);
    whenModal([&](QWidget* w) { return w == next; },
              [](QWidget* w) { clickButton(w, "ButtonNo"); });
    QCOMPARE(next->Show(L"after a delete", LumoMessageDialog::Error, LumoMessageDialog::BtnNo),
             LumoMessageDialog::ResultNo);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::styledDialogWithoutParent()
{
    QPointer<LumoMessageDialog> dialog = LumoMessageDialog::Get(nullptr);
    QVERIFY(dialog);
    QVERIFY(!dialog->parentWidget());
    QCOMPARE(dialog->SetButtonText({{LumoMessageDialog::BtnJump, QStringLiteral("later")}}),
             dialog.data());
    QCOMPARE(dialog->ConfigDialogSize(INT_MIN, -1), dialog.data());
    whenModal([&](QWidget* w) { return w == dialog; },
              [](QWidget* w) { clickButton(w, "ButtonJump"); });
    QCOMPARE(dialog->Show(L"parentless", LumoMessageDialog::Waiting, LumoMessageDialog::BtnJump),
             LumoMessageDialog::ResultJump);
    QCOMPARE(parentlessWidgets(), 2);

    // The host deletes the parentless instance; the next Get must not touch it.
    delete static_cast<QWidget*>(dialog.data());
    QVERIFY(LumoMessageDialog::Get(m_parent));
    QTRY_COMPARE(parentlessWidgets(), 1);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::hostileTextInStyledDialog()
{
    QFETCH(int, kind);
    const std::wstring text = hostileText(kind);
    const QString expected = QString::fromStdWString(text);
    QPointer<LumoMessageDialog> dialog = LumoMessageDialog::Get(m_parent);
    QVERIFY(dialog);
    QCOMPARE(dialog->SetButtonText({{LumoMessageDialog::BtnOk, expected}}), dialog.data());
    bool shown = false;
    whenModal([&](QWidget* w) { return w == dialog; },
              [&](QWidget* w) {
                  shown = labelShowing(w, expected) != nullptr;
                  QVERIFY(!w->grab().isNull());
                  clickButton(w, "ButtonOk");
              });
    QCOMPARE(dialog->Show(text, LumoMessageDialog::Info, LumoMessageDialog::BtnOk),
             LumoMessageDialog::ResultOk);
    QVERIFY(shown);
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->text(), expected);
    QCOMPARE(widgetChildren(m_parent), 1);
}

// ---------------------------------------------------------------------------
// Simple message dialog and the dialog shell

void HostMistakesTest::showWithOtherParentInsideShow()
{
    QPointer<QWidget> other = new QWidget(m_parent);
    auto inner = MessageDialog::ResultCancel;
    bool innerRan = false;
    QPointer<ModalRun> endOuter;
    whenModal(simpleDialogOf(m_parent), [&](QWidget*) {
        whenModal(simpleDialogOf(other), [](QWidget* w) { clickButton(w, "OkButton"); });
        inner = MessageDialog::Show(other, QStringLiteral("inner"), QStringLiteral("inner"),
                                    MessageDialog::BtnOk | MessageDialog::BtnCancel);
        innerRan = true;
        // Should the replaced dialog still run, Cancel ends it.
        endOuter = whenModal(simpleDialogOf(m_parent),
                             [](QWidget* w) { clickButton(w, "CancelButton"); });
    });
    const auto outer
        = MessageDialog::Show(m_parent, QStringLiteral("outer"), QStringLiteral("outer"),
                              MessageDialog::BtnOk | MessageDialog::BtnCancel);
    delete endOuter.data();
    QVERIFY(innerRan);
    QCOMPARE(inner, MessageDialog::ResultOk);
    QVERIFY2(outer == MessageDialog::ResultNotSet || outer == MessageDialog::ResultCancel,
             QByteArray::number(outer));

    // The replaced dialog is gone; the one in `other` is the shared one now.
    QTRY_COMPARE(
        m_parent->findChildren<MessageDialog*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    const QList<MessageDialog*> shared = other->findChildren<MessageDialog*>();
    QCOMPARE(shared.size(), 1);
    whenModal(simpleDialogOf(other), [](QWidget* w) { clickButton(w, "CancelButton"); });
    QCOMPARE(MessageDialog::Show(other, QStringLiteral("again"), QStringLiteral("again"),
                                 MessageDialog::BtnCancel),
             MessageDialog::ResultCancel);
    QCOMPARE(other->findChildren<MessageDialog*>(), shared);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::showWithSameParentInsideShow()
{
    auto inner = MessageDialog::ResultCancel;
    whenModal(simpleDialogOf(m_parent), [&](QWidget* w) {
        // The shared dialog is running already: the second Show is refused.
        inner = MessageDialog::Show(m_parent, QStringLiteral("inner"), QStringLiteral("inner"),
                                    MessageDialog::BtnOk);
        clickButton(w, "OkButton");
    });
    const auto outer
        = MessageDialog::Show(m_parent, QStringLiteral("outer"), QStringLiteral("outer"),
                              MessageDialog::BtnOk | MessageDialog::BtnCancel);
    QCOMPARE(inner, MessageDialog::ResultNotSet);
    QCOMPARE(outer, MessageDialog::ResultOk);
    QCOMPARE(m_spy->messages(), QStringList {QString::fromWCharArray(L"dialog正在显示")});
    m_spy->clear();
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::simpleParentDestroyedDuringShow()
{
    QPointer<QWidget> host = new QWidget(m_parent);
    whenModal(simpleDialogOf(host), [&](QWidget*) { delete host.data(); });
    QCOMPARE(MessageDialog::Show(host, QStringLiteral("parent goes"), QStringLiteral("text"),
                                 MessageDialog::BtnOk),
             MessageDialog::ResultNotSet);
    QVERIFY(host.isNull());

    // The shared instance died with its parent; the next Show builds a new one.
    whenModal(simpleDialogOf(m_parent), [](QWidget* w) { clickButton(w, "OkButton"); });
    QCOMPARE(MessageDialog::Show(m_parent, QStringLiteral("next"), QStringLiteral("next"),
                                 MessageDialog::BtnOk),
             MessageDialog::ResultOk);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::simpleInstanceDeletedByHost()
{
    // Null parent: a window of its own, reused by the next null-parent Show.
    whenModal(simpleDialogOf(nullptr), [](QWidget* w) { clickButton(w, "OkButton"); });
    QCOMPARE(MessageDialog::Show(nullptr, QStringLiteral("t"), QStringLiteral("no parent"),
                                 MessageDialog::BtnOk | MessageDialog::BtnCancel),
             MessageDialog::ResultOk);
    QWidget* shared = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<MessageDialog*>(w))
            shared = w;
    }
    QVERIFY(shared);
    QCOMPARE(shared->objectName(), QStringLiteral("MessageDialog"));

    delete shared; // the host deletes the library's shared dialog
    whenModal(simpleDialogOf(nullptr), [](QWidget* w) { clickButton(w, "CancelButton"); });
    QCOMPARE(MessageDialog::Show(nullptr, QStringLiteral("t"), QStringLiteral("again"),
                                 MessageDialog::BtnOk | MessageDialog::BtnCancel),
             MessageDialog::ResultCancel);
    QCOMPARE(parentlessWidgets(), 2);
    // Moving to a parent replaces the parentless one.
    whenModal(simpleDialogOf(m_parent), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(MessageDialog::Show(m_parent, QStringLiteral("t"), QStringLiteral("parent"),
                                 MessageDialog::BtnOk),
             MessageDialog::ResultNotSet);
    QTRY_COMPARE(parentlessWidgets(), 1);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::hostileTextInSimpleDialog()
{
    QFETCH(int, kind);
    const QString text = QString::fromStdWString(hostileText(kind));
    bool shown = false;
    whenModal(simpleDialogOf(m_parent), [&](QWidget* w) {
        shown = labelShowing(w, text) != nullptr && w->windowTitle() == text;
        clickButton(w, "OkButton");
    });
    QCOMPARE(MessageDialog::Show(m_parent, text, text, MessageDialog::BtnOk),
             MessageDialog::ResultOk);
    QVERIFY(shown);
    QCOMPARE(widgetChildren(m_parent), 1);
}

void HostMistakesTest::baseDialogWithoutParent()
{
    QPointer<BaseDialog> dialog = new BaseDialog(nullptr);
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    dialog->SetCentralWidget(first);
    dialog->SetCentralWidget(second);
    std::unique_ptr<QLabel> returned(first); // handed back to the caller
    QVERIFY(!first->parentWidget());
    dialog->AddBottomButton(new QPushButton(QStringLiteral("b")));
    dialog->AddBottomStretch(0);
    dialog->PushFrontBottomButton(new QPushButton(QStringLiteral("a")));
    whenModal([&](QWidget* w) { return w == dialog; },
              [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QCOMPARE(second->parentWidget(), dialog.data());
    delete dialog.data();
    returned.reset();
    QCOMPARE(parentlessWidgets(), 1);
}

void HostMistakesTest::baseDialogGivenNullWidgets()
{
    BaseDialog dialog(m_parent);
    dialog.SetCentralWidget(nullptr);
    dialog.AddBottomButton(nullptr);
    dialog.PushFrontBottomButton(nullptr);
    QVERIFY(!dialog.grab().isNull());
    // Qt's layouts refuse null widgets with a warning of their own.
    expectWarnings({QStringLiteral("QLayout: Cannot add a null widget to QHBoxLayout/"),
                    QStringLiteral("QLayout: Cannot add a null widget to QHBoxLayout/")});
}

void HostMistakesTest::dialogsStayWithinTheScreen_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("fixed");
    const QString word(100000, QLatin1Char('W'));
    // Far taller than any screen, and few enough for the memcheck stage.
    const QString lines = QStringLiteral("行\n").repeated(3000);
    QTest::newRow("styled, one word of 10^5 characters") << true << word << QSize();
    QTest::newRow("styled, 3000 lines") << true << lines << QSize();
    QTest::newRow("styled, 3000 lines at a fixed width") << true << lines << QSize(300, 0);
    QTest::newRow("styled, ConfigDialogSize(20000, 20000)")
        << true << QStringLiteral("short") << QSize(20000, 20000);
    QTest::newRow("simple, one word of 10^5 characters") << false << word << QSize();
    QTest::newRow("simple, 3000 lines") << false << lines << QSize();
}

void HostMistakesTest::dialogsStayWithinTheScreen()
{
    QFETCH(bool, styled);
    QFETCH(QString, text);
    QFETCH(QSize, fixed);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const char* ok = styled ? "ButtonOk" : "OkButton";
    bool checked = false;
    auto check = [&](QWidget* w) {
        const auto finish = qScopeGuard([&] { clickButton(w, ok); });
        QVERIFY2(w->width() <= screen.width() && w->height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(w->width()).arg(w->height())));
        auto* button = w->findChild<QPushButton*>(QLatin1String(ok));
        const QRect place(button->mapTo(w, QPoint()), button->size());
        QVERIFY2(w->rect().contains(place), "the button is out of the window");
        if (!fixed.isValid() || fixed.width() < 1000) {
            // Everything of the message can be reached.
            QLabel* label = labelShowing(w, text);
            QVERIFY(label);
            auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
            QVERIFY2(area, "the message does not scroll");
            QVERIFY(area->verticalScrollBar()->maximum() > 0
                    || area->horizontalScrollBar()->maximum() > 0);
            QVERIFY(w->rect().contains(QRect(area->mapTo(w, QPoint()), area->size())));
        }
        checked = true;
    };
    if (styled) {
        QPointer<LumoMessageDialog> dialog = LumoMessageDialog::Get(m_parent);
        dialog->ConfigDialogSize(fixed.width(), fixed.height());
        // Bounded at once: no backing store larger than the screen is ever made.
        if (fixed.width() > 0)
            QVERIFY(dialog->maximumWidth() <= screen.width());
        if (fixed.height() > 0)
            QVERIFY(dialog->maximumHeight() <= screen.height());
        whenModal([&](QWidget* w) { return w == dialog; }, check);
        QCOMPARE(dialog->Show(text.toStdWString(), LumoMessageDialog::Info,
                              LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel),
                 LumoMessageDialog::ResultOk);
    } else {
        whenModal(simpleDialogOf(m_parent), check);
        QCOMPARE(MessageDialog::Show(m_parent, QStringLiteral("t"), text,
                                     MessageDialog::BtnOk | MessageDialog::BtnCancel),
                 MessageDialog::ResultOk);
    }
    QVERIFY(checked);
}

QTEST_MAIN(HostMistakesTest)
#include "tst_hostmistakes.moc"
