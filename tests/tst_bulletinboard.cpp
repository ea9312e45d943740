// The bulletin board: stacking, the queue, updates by key, the reasons for leaving,
// the pauses and the host's end.

#include "TestSupport.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

using vantorix::LumoBulletin;
using vantorix::LumoBulletinBoard;
using Reason = LumoBulletinBoard::DismissReason;

// Lets the enum travel in a QVariant, which the Reason column in eachReasonOnce_data() and the
// value<Reason>() reads from the spies' arguments both need. The macro has to stand at global
// scope with the full type name, so it comes before the anonymous namespace.
Q_DECLARE_METATYPE(vantorix::LumoBulletinBoard::DismissReason)

namespace {

// One hour in milliseconds: longer than a test runs, so a bulletin posted with it leaves only
// because the test did something to it.
constexpr int kLongDelay = 3600 * 1000;
// The upper limit of a wait in milliseconds, not a pause: the waits return as soon as their
// condition holds, so a large value costs time only when a test fails.
constexpr int kTimeout = 10000;

// Goes through all widgets of the application, so hidden ones and ones that lost their parent
// count too. A bulletin that is only marked for deferred deletion still counts, which is why
// callers deliver those deletions first.
int liveBulletins()
{
    int count = 0;
    for (QWidget* w : QApplication::allWidgets())
        count += qobject_cast<LumoBulletin*>(w) != nullptr;
    return count;
}

// The message is the second of exactly three direct child labels. Any other number gives null
// instead of a label picked by a position that no longer fits.
QLabel* textOf(LumoBulletin* bulletin)
{
    const auto labels = bulletin->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels.size() == 3 ? labels[1] : nullptr;
}

// Tells a fade by the kind of graphics effect, as a widget holds one at a time: an opacity effect
// while fading, the drop shadow otherwise. A null bulletin is not fading, so a wait for a fade has
// to catch it before the bulletin is deleted.
bool isFading(LumoBulletin* bulletin)
{
    return bulletin && qobject_cast<QGraphicsOpacityEffect*>(bulletin->graphicsEffect());
}

/// Waits until @p msec have passed on a timer of its own: used only to show that
/// something does not happen within a time, never to let something settle.
void letTimePass(int msec)
{
    // The flag is declared before the context object and so outlives it. The context in turn cuts
    // the timer's connection on return, so a late shot cannot write to a flag that is gone.
    bool passed = false;
    QObject context;
    QTimer::singleShot(msec, Qt::PreciseTimer, &context, [&passed] { passed = true; });
    QVERIFY(QTest::qWaitFor([&passed] { return passed; }, msec + kTimeout));
}

// Switches accessibility at the platform level, for the whole process, so cleanup() turns it off
// again after each test. Without platform support it quietly does nothing; a test that depends on
// it has to check for the support itself.
void setAccessibilityActive(bool active)
{
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    if (platform && platform->accessibility())
        platform->accessibility()->setActive(active);
}

} // namespace

// Each test function, and each data row of one, runs between init() and cleanup(), so it has a
// fresh 800 x 600 host and with it a fresh board with default limits. The expected positions in
// the tests are worked out from that size. The tests drive the board through its public calls,
// real clicks or hand-sent events, and read the result from signal spies and the bulletins'
// geometry.
class BulletinBoardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneBoardPerHost();
    void stackAndQueue_data();
    void stackAndQueue();
    void leavingOnesMakeRoomAndSlideUp();
    void queuedTimeStartsWhenShown();
    void updateByKey_data();
    void updateByKey();
    void eachReasonOnce_data();
    void eachReasonOnce();
    void fullQueueDropsOldestWithOneWarning();
    void hoverPausesAndResumesWithAtLeastASecond();
    void awayWindowStopsEveryClock_data();
    void awayWindowStopsEveryClock();
    void screenReaderKeepsBulletinWithAction();
    void hostResizeRecentres();
    void hostDestroyedWithVisibleAndQueued();
    void buttonsNeverTakeFocus();
    void plainBoardBulletinHasTheUsualChildren();
    void hostDeletesABulletinItself_data();
    void hostDeletesABulletinItself();
    void dismissAllFromADismissedSlot();
    void hugeActionTextStaysBounded();
    void aDismissedSlotTakesTheHostDown_data();
    void aDismissedSlotTakesTheHostDown();

private:
    // Looks the board up by the current host on each call. With no host it would turn to the dock
    // instead, so it is for use while m_host is set.
    LumoBulletinBoard* board() { return LumoBulletinBoard::For(m_host.get()); }

    // Declared before the host, so that it is destroyed after it and is still there while the host
    // goes down.
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QWidget> m_host;
};

void BulletinBoardTest::init()
{
    // Ends the old spy before the new one is built. The assignment alone would construct the new
    // one first, and the two would overlap for a moment.
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    m_host->show();
    m_host->activateWindow();
    // An inactive window stops the bulletins' clocks, so without this wait the tests of running
    // time would hang until their limit.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    // Away from where bulletins appear: a pointer resting on one holds its time.
    QTest::mouseMove(m_host.get(), QPoint(m_host->width() - 2, m_host->height() - 2));
}

// The order matters: first the process-wide accessibility state goes back, then the host takes its
// board and bulletins down, then the static dock is cleared. Only after that can a count of what
// is left mean anything.
void BulletinBoardTest::cleanup()
{
    setAccessibilityActive(false);
    m_host.reset();
    LumoBulletin::SetDock(nullptr);
    QStringList problems;
    // Deletions asked for with deleteLater() are carried out here by hand, as no event loop is
    // sure to run between the host's end and the count below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (liveBulletins() != 0)
        problems << QStringLiteral("%1 bulletin(s) still alive").arg(liveBulletins());
    verifyNothingLeft(m_spy, problems);
}

void BulletinBoardTest::oneBoardPerHost()
{
    LumoBulletinBoard* first = board();
    QVERIFY(first);
    // Being a child of the host ties the board's life to it: a board pointer is no longer valid
    // once the host is deleted.
    QCOMPARE(first->parent(), static_cast<QObject*>(m_host.get()));
    QCOMPARE(board(), first);

    // No host: the dock's board, else a warning and none.
    QVERIFY(!LumoBulletinBoard::For(nullptr));
    QCOMPARE(m_spy->otherWarnings(), QStringList() << QStringLiteral(
                                         "vantorix::LumoBulletinBoard::For: no host and no dock"));
    // The warning above was expected; it is cleared so that it does not count against the test in
    // cleanup().
    m_spy->clear();
    // The dock is the same widget as the host, so the lookup without a host has to find the board
    // that exists already and not make a second one.
    LumoBulletin::SetDock(m_host.get());
    QCOMPARE(LumoBulletinBoard::For(nullptr), first);
}

void BulletinBoardTest::stackAndQueue_data()
{
    QTest::addColumn<int>("posts");
    // One to five posts cross the default limit of three visible: the rows 4 and 5 leave one and
    // two bulletins in the queue.
    for (int n = 1; n <= 5; ++n)
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void BulletinBoardTest::stackAndQueue()
{
    QFETCH(int, posts);
    LumoBulletinBoard* b = board();
    QList<LumoBulletin*> made;
    // Kept in the order of posting: the first three are the visible ones and the rest wait. With
    // five posts, made[2] is the newest visible one and made[3] the first in the queue.
    for (int i = 0; i < posts; ++i)
        made << b->Post(QStringLiteral("Notice %1").arg(i).toStdWString(), LumoBulletin::Info,
                        kLongDelay);
    const int visible = std::min(posts, 3);
    QCOMPARE(b->VisibleCount(), visible);
    QCOMPARE(b->QueuedCount(), posts - visible);

    // The newest visible one on top at 56 px, each older one 8 px below the one before.
    int top = 56;
    // Walks from the newest visible bulletin to the oldest, adding up the tops on the way. With
    // three bulletins 40 px high, the tops would be 56, 104 and 152.
    for (int i = visible - 1; i >= 0; --i) {
        LumoBulletin* bulletin = made[i];
        QVERIFY(bulletin->isVisible());
        // Older ones slide down to make room for a newer one.
        QTRY_COMPARE_WITH_TIMEOUT(bulletin->pos(), QPoint((800 - bulletin->width()) / 2, top),
                                  kTimeout);
        top += bulletin->height() + 8;
        // None of these posts gave a key, so the board has to supply one that Find() accepts.
        QVERIFY(!bulletin->Key().isEmpty());
        QCOMPARE(b->Find(bulletin->Key()), bulletin);
    }
    for (int i = visible; i < posts; ++i)
        QVERIFY(made[i]->isHidden());
    // Every key is different.
    QSet<QString> keys;
    for (LumoBulletin* bulletin : made)
        keys << bulletin->Key();
    // A set keeps equal keys once, so any repeated key would make it smaller than the number of
    // posts.
    QCOMPARE(keys.size(), posts);
}

void BulletinBoardTest::leavingOnesMakeRoomAndSlideUp()
{
    LumoBulletinBoard* b = board();
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    LumoBulletin* oldest = b->Post(L"oldest", LumoBulletin::Info, kLongDelay, QStringLiteral("a"));
    LumoBulletin* middle = b->Post(L"middle", LumoBulletin::Info, kLongDelay, QStringLiteral("b"));
    LumoBulletin* newest = b->Post(L"newest", LumoBulletin::Info, kLongDelay, QStringLiteral("c"));
    LumoBulletin* waiting
        = b->Post(L"waiting", LumoBulletin::Info, kLongDelay, QStringLiteral("d"));
    // Three are visible already, so the fourth post goes to the queue.
    QVERIFY(waiting->isHidden());

    // Dismiss() on a visible bulletin only starts its fade. The place and the key are given up at
    // the end of it, when Dismissed is sent.
    b->Dismiss(QStringLiteral("c"));
    QVERIFY(isFading(newest));
    // Still on the board while it fades; the waiting one still waits.
    QCOMPARE(b->VisibleCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, kTimeout);
    QCOMPARE(dismissed.first().at(0).toString(), QStringLiteral("c"));
    QCOMPARE(dismissed.first().at(1).value<Reason>(), Reason::Dismissed);
    QVERIFY(!b->Find(QStringLiteral("c")));

    // The waiting one is now the newest, at the top; the others below it.
    QVERIFY(waiting->isVisible());
    // Compared without a wait: a bulletin from the queue is put straight at its place, while those
    // that were visible before may have to slide to theirs.
    QCOMPARE(waiting->pos(), QPoint((800 - waiting->width()) / 2, 56));
    // The top of the second place: the first bulletin's top, its height and the gap of 8 px. It is
    // used again below, when the oldest moves up into that place.
    const int middleTop = 56 + waiting->height() + 8;
    QTRY_COMPARE_WITH_TIMEOUT(middle->pos(), QPoint((800 - middle->width()) / 2, middleTop),
                              kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(oldest->pos(),
                              QPoint((800 - oldest->width()) / 2, middleTop + middle->height() + 8),
                              kTimeout);

    // Dismissing the middle one moves the oldest up, by a slide of at most 150 ms.
    b->Dismiss(QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 2, kTimeout);
    // The animation is a child of the bulletin it moves and is looked up right after the signal,
    // while the slide is still there to be found.
    auto* slide = oldest->findChild<QPropertyAnimation*>();
    QVERIFY(slide);
    QCOMPARE(slide->propertyName(), QByteArray("pos"));
    QVERIFY(slide->duration() <= 150);
    QTRY_COMPARE_WITH_TIMEOUT(oldest->pos(), QPoint((800 - oldest->width()) / 2, middleTop),
                              kTimeout);
}

void BulletinBoardTest::queuedTimeStartsWhenShown()
{
    LumoBulletinBoard* b = board();
    // One place only, so that the second post has to wait for the first to leave.
    b->SetMaximumVisible(1);
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    // Both get the same 300 ms. If the second one's time counted from its post, it would run out
    // at about the moment the first one's does, and the check of the elapsed time below would
    // fail.
    QPointer<LumoBulletin> first = b->Post(L"first", LumoBulletin::Info, 300, QStringLiteral("1"));
    QPointer<LumoBulletin> second
        = b->Post(L"second", LumoBulletin::Info, 300, QStringLiteral("2"));
    QVERIFY(second->isHidden());

    // The first one has left, and the second is shown, when Dismissed comes.
    QElapsedTimer shown;
    bool visibleAtSignal = false;
    // Acts on the first Dismissed only: the timer is invalid until it is started, so the second
    // signal neither restarts it nor overwrites the recorded visibility.
    connect(b, &LumoBulletinBoard::Dismissed, this, [&] {
        if (!shown.isValid()) {
            shown.start();
            visibleAtSignal = second && second->isVisible();
        }
    });
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, kTimeout);
    QVERIFY(visibleAtSignal);
    QCOMPARE(dismissed.first().at(1).value<Reason>(), Reason::Timeout);
    QVERIFY(!isFading(second));

    // Its 300 ms ran from the moment it was shown, not from its post.
    QTRY_VERIFY_WITH_TIMEOUT(isFading(second), kTimeout);
    // 290 instead of 300 leaves 10 ms for the precision of the timers. The fade is seen by
    // polling, which can only make the measured time longer.
    QVERIFY(shown.elapsed() >= 290);
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 2, kTimeout);
    QCOMPARE(dismissed.at(1).at(0).toString(), QStringLiteral("2"));
    QCOMPARE(dismissed.at(1).at(1).value<Reason>(), Reason::Timeout);
}

void BulletinBoardTest::updateByKey_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("visible") << QStringLiteral("visible");
    QTest::newRow("queued") << QStringLiteral("queued");
    QTest::newRow("fading") << QStringLiteral("fading");
}

void BulletinBoardTest::updateByKey()
{
    QFETCH(QString, where);
    LumoBulletinBoard* b = board();
    b->SetMaximumVisible(1);
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    // Takes the only visible place, so that the bulletin under test is queued.
    if (where == QLatin1String("queued"))
        b->Post(L"in front", LumoBulletin::Info, kLongDelay, QStringLiteral("front"));
    LumoBulletin* bulletin
        = b->Post(L"before", LumoBulletin::Info, kLongDelay, QStringLiteral("k"));
    QSignalSpy willClose(bulletin, &LumoBulletin::WillClose);
    if (where == QLatin1String("fading")) {
        b->Dismiss(QStringLiteral("k"));
        QVERIFY(isFading(bulletin));
    }
    // Taken just before the second post: an unchanged number afterwards shows that the widget was
    // reused and no new one was made beside it.
    const int widgets = QApplication::allWidgets().size();

    QCOMPARE(b->Post(L"after", LumoBulletin::Warning, kLongDelay, QStringLiteral("k")), bulletin);
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(textOf(bulletin)->text(), QStringLiteral("after"));
    QCOMPARE(b->Find(QStringLiteral("k")), bulletin);
    // An update leaves the bulletin where it was: a queued one still waits, a visible or fading
    // one stays on screen.
    QCOMPARE(bulletin->isHidden(), where == QLatin1String("queued"));
    // A fade that had begun is gone: full opacity and the shadow back.
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect()));

    // Nothing left the board, then: it leaves once, when asked.
    QCoreApplication::processEvents();
    QCOMPARE(dismissed.count(), 0);
    QCOMPARE(willClose.count(), 0);
    b->DismissAll();
    QTRY_COMPARE_WITH_TIMEOUT(b->VisibleCount() + b->QueuedCount(), 0, kTimeout);
    QCOMPARE(willClose.count(), 1);
    // Counted by key, because in the queued row the bulletin in front leaves as well and sends a
    // Dismissed of its own.
    int forKey = 0;
    for (const QList<QVariant>& args : qAsConst(dismissed))
        forKey += args.at(0).toString() == QLatin1String("k");
    QCOMPARE(forKey, 1);
}

void BulletinBoardTest::eachReasonOnce_data()
{
    // The number selects the branch of the switch in eachReasonOnce(). 0 has no branch of its own:
    // nothing is done and the time runs out.
    QTest::addColumn<int>("how");
    QTest::addColumn<Reason>("reason");
    QTest::newRow("time runs out") << 0 << Reason::Timeout;
    QTest::newRow("close button") << 1 << Reason::Closed;
    QTest::newRow("host's close()") << 2 << Reason::Closed;
    QTest::newRow("action button") << 3 << Reason::Action;
    QTest::newRow("Dismiss") << 4 << Reason::Dismissed;
    QTest::newRow("DismissAll") << 5 << Reason::Dismissed;
}

void BulletinBoardTest::eachReasonOnce()
{
    QFETCH(int, how);
    QFETCH(Reason, reason);
    LumoBulletinBoard* b = board();
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    QSignalSpy actions(b, &LumoBulletinBoard::ActionTriggered);
    // Only row 0 gets a delay of 0. The others get the hour, so a Timeout cannot come before the
    // reason they are after. The QPointer shows later when the bulletin is deleted.
    QPointer<LumoBulletin> bulletin
        = b->Post(L"notice", LumoBulletin::Info, how == 0 ? 0 : kLongDelay, QStringLiteral("k"));
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    int called = 0;
    // Both buttons are set up in every row, so that a row also shows that a button nobody pressed
    // reports nothing.
    bulletin->ConfigAction(QStringLiteral("Undo"), [&called] { ++called; })
        ->ConfigCloseButton(true);
    // Dismissed comes when the bulletin has left: its key is free then, it still exists.
    bool keyFreeAtSignal = false;
    // Evaluated inside the signal, as this order cannot be seen afterwards: Find() no longer knows
    // the key, but the object is not deleted yet.
    connect(b, &LumoBulletinBoard::Dismissed, this,
            [&] { keyFreeAtSignal = !b->Find(QStringLiteral("k")) && bulletin; });

    auto* action = bulletin->findChild<QPushButton*>(QStringLiteral("BulletinActionButton"));
    auto* close = bulletin->findChild<QPushButton*>(QStringLiteral("BulletinCloseButton"));
    QVERIFY(action && close);
    switch (how) {
    case 1:
        QTest::mouseClick(close, Qt::LeftButton);
        break;
    case 2:
        bulletin->close();
        break;
    case 3:
        QTest::mouseClick(action, Qt::LeftButton);
        // Checked right after the click: the callback and ActionTriggered come within it, while
        // Dismissed is waited for below.
        QCOMPARE(called, 1);
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.first().at(0).toString(), QStringLiteral("k"));
        break;
    case 4:
        b->Dismiss(QStringLiteral("k"));
        break;
    case 5:
        b->DismissAll();
        break;
    default:
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, kTimeout);
    QCOMPARE(dismissed.first().at(0).toString(), QStringLiteral("k"));
    QCOMPARE(dismissed.first().at(1).value<Reason>(), reason);
    QVERIFY(keyFreeAtSignal);
    QCOMPARE(willClose.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    // Asked again once the object is gone: its deletion must not report a second leaving.
    QCOMPARE(dismissed.count(), 1);
    if (how != 3)
        QCOMPARE(actions.count(), 0);
}

void BulletinBoardTest::fullQueueDropsOldestWithOneWarning()
{
    LumoBulletinBoard* b = board();
    b->SetMaximumVisible(1);
    b->SetMaximumQueued(2);
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    b->Post(L"shown", LumoBulletin::Info, kLongDelay, QStringLiteral("shown"));
    // With two places in the queue, q2 pushes out q0, q3 pushes out q1 and q4 pushes out q2, which
    // leaves q3 and q4 waiting.
    for (int i = 0; i < 5; ++i)
        b->Post(L"waiting", LumoBulletin::Info, kLongDelay, QStringLiteral("q%1").arg(i));
    QCOMPARE(b->QueuedCount(), 2);
    // No wait here: a bulletin that was never shown has nothing to fade, so its Dismissed comes
    // within the Post() that drops it.
    QCOMPARE(dismissed.count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dismissed.at(i).at(0).toString(), QStringLiteral("q%1").arg(i));
        QCOMPARE(dismissed.at(i).at(1).value<Reason>(), Reason::Dropped);
    }
    QVERIFY(b->Find(QStringLiteral("q3")) && b->Find(QStringLiteral("q4")));
    // Three drops, but one warning: a queue that stays full does not warn for each of them.
    QCOMPARE(m_spy->otherWarnings().size(), 1);
    QVERIFY(m_spy->otherWarnings().first().contains(QLatin1String("queue is full")));
    m_spy->clear();
}

void BulletinBoardTest::hoverPausesAndResumesWithAtLeastASecond()
{
    LumoBulletinBoard* b = board();
    QPointer<LumoBulletin> bulletin = b->Post(L"hover me", LumoBulletin::Info, 200);
    // Enter and Leave are sent to the bulletin by hand, so the test does not depend on where the
    // platform has the real pointer.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bulletin, &enter);
    // Well past the 200 ms of the bulletin: without the pause it would be fading or gone by now.
    letTimePass(500);
    QVERIFY(bulletin && !isFading(bulletin));

    QEvent leave(QEvent::Leave);
    QElapsedTimer sinceLeave;
    sinceLeave.start();
    QCoreApplication::sendEvent(bulletin, &leave);
    QTRY_VERIFY_WITH_TIMEOUT(isFading(bulletin), kTimeout);
    // At most 200 ms were left when the pointer came, so a plain resume would be over long before
    // this. The remaining time is raised to one second; 990 allows 10 ms for timer precision.
    QVERIFY2(sinceLeave.elapsed() >= 990, qPrintable(QString::number(sinceLeave.elapsed())));

    // Without the hover flag, the pointer does not hold it.
    b->SetPausePolicy(LumoBulletinBoard::PauseWhileInactive);
    QPointer<LumoBulletin> other = b->Post(L"not held", LumoBulletin::Info, 0);
    QCoreApplication::sendEvent(other, &enter);
    QTRY_VERIFY_WITH_TIMEOUT(isFading(other), kTimeout);
}

void BulletinBoardTest::awayWindowStopsEveryClock_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("inactive") << QStringLiteral("inactive");
    QTest::newRow("hidden") << QStringLiteral("hidden");
}

void BulletinBoardTest::awayWindowStopsEveryClock()
{
    QFETCH(QString, away);
    LumoBulletinBoard* b = board();
    // Two different times, 200 and 300 ms, both shorter than the 600 ms spent away: a clock that
    // was not stopped would show.
    QPointer<LumoBulletin> one = b->Post(L"one", LumoBulletin::Info, 200);
    QPointer<LumoBulletin> two = b->Post(L"two", LumoBulletin::Info, 300);
    // A second top-level window to take the activation; in the hidden row it is never shown.
    QWidget other;
    other.resize(100, 100);
    if (away == QLatin1String("inactive")) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!m_host->isActiveWindow());
    } else {
        m_host->hide();
    }
    letTimePass(600);
    QVERIFY(one && two && !isFading(one) && !isFading(two));

    // Started before the host is back, so the wait for activation is part of the measured time.
    // That does no harm to a check for a minimum.
    QElapsedTimer back;
    back.start();
    if (away == QLatin1String("inactive")) {
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    } else {
        m_host->show();
        // The offscreen platform keeps a hidden window as its focus window, so it
        // sends no new activation when the window comes back; a desktop does.
        QApplication::setActiveWindow(m_host.get());
        QTRY_VERIFY_WITH_TIMEOUT(m_host->isActiveWindow(), kTimeout);
    }
    // Both have to be seen fading at the same time. That works although their delays differ, since
    // each remaining time is raised to the same one second.
    QTRY_VERIFY_WITH_TIMEOUT(isFading(one) && isFading(two), kTimeout);
    QVERIFY(back.elapsed() >= 990);
}

void BulletinBoardTest::screenReaderKeepsBulletinWithAction()
{
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    // setAccessibilityActive() does nothing without platform support, so its absence has to fail
    // here and not as a puzzling timeout further down.
    QVERIFY(platform && platform->accessibility());
    setAccessibilityActive(true);
    QVERIFY(QAccessible::isActive());

    LumoBulletinBoard* b = board();
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    QPointer<LumoBulletin> withAction
        = b->Post(L"with action", LumoBulletin::Info, 0, QStringLiteral("a"));
    // Added after the post but before events are processed, so the delay of 0 has not taken effect
    // yet.
    withAction->ConfigAction(QStringLiteral("Open"));
    // The one without an action times out as usual: by then the other would have too.
    b->Post(L"plain", LumoBulletin::Info, 0, QStringLiteral("p"));
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, kTimeout);
    QCOMPARE(dismissed.first().at(0).toString(), QStringLiteral("p"));
    QVERIFY(withAction && !isFading(withAction));

    // Once the assistive technology goes, its time runs again.
    setAccessibilityActive(false);
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 2, kTimeout);
    QCOMPARE(dismissed.at(1).at(0).toString(), QStringLiteral("a"));
    QCOMPARE(dismissed.at(1).at(1).value<Reason>(), Reason::Timeout);
}

void BulletinBoardTest::hostResizeRecentres()
{
    LumoBulletinBoard* b = board();
    LumoBulletin* lower = b->Post(L"lower", LumoBulletin::Info, kLongDelay);
    // The two texts differ in length, so each bulletin has to be centred by its own width and not
    // by a common one.
    LumoBulletin* upper = b->Post(L"upper, a longer text", LumoBulletin::Info, kLongDelay);
    m_host->resize(500, 600);
    // Compared without a wait: a resize puts the bulletins at their new places directly, even if
    // the lower one was still sliding down for the upper one.
    QCOMPARE(upper->pos(), QPoint((500 - upper->width()) / 2, 56));
    QCOMPARE(lower->pos(), QPoint((500 - lower->width()) / 2, 56 + upper->height() + 8));
}

void BulletinBoardTest::hostDestroyedWithVisibleAndQueued()
{
    LumoBulletinBoard* b = board();
    // With four posts this gives one of each state at the host's end: the first visible with its
    // time due, the second fading, the last two queued.
    b->SetMaximumVisible(2);
    // The trailing underscore keeps the name apart from Qt's signals macro.
    int signals_ = 0;
    connect(b, &LumoBulletinBoard::Dismissed, this, [&signals_] { ++signals_; });
    QList<QPointer<LumoBulletin>> all;
    for (int i = 0; i < 4; ++i)
        all << b->Post(L"going", LumoBulletin::Info, i == 0 ? 0 : kLongDelay);
    all.first()->ConfigAction(QStringLiteral("Act"))->ConfigCloseButton(true);
    b->Dismiss(all.at(1)->Key());
    QVERIFY(isFading(all.at(1)));
    QPointer<LumoBulletinBoard> guard(b);

    // Deletes the board as a child of the host. The host's end counts as no reason for leaving, so
    // nobody is told about the bulletins that go with it.
    m_host.reset();
    QVERIFY(guard.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& bulletin : all)
        QVERIFY(bulletin.isNull());
    // Time for a timer or an animation that outlived the board to show itself; the one with a
    // delay of 0 would be long due.
    letTimePass(100);
    QCOMPARE(signals_, 0);
}

void BulletinBoardTest::buttonsNeverTakeFocus()
{
    auto* edit = new QLineEdit(m_host.get());
    // Low in the window, clear of the bulletins at the top, and a child of the host so that it is
    // deleted with it.
    edit->setGeometry(10, 500, 200, 30);
    edit->show();
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), kTimeout);
    LumoBulletinBoard* b = board();
    QPointer<LumoBulletin> bulletin = b->Post(L"typing goes on", LumoBulletin::Info, kLongDelay);
    bulletin->ConfigAction(QStringLiteral("Undo"))->ConfigCloseButton(true);
    auto* action = bulletin->findChild<QPushButton*>(QStringLiteral("BulletinActionButton"));
    auto* close = bulletin->findChild<QPushButton*>(QStringLiteral("BulletinCloseButton"));
    QVERIFY(action && close);
    QCOMPARE(action->accessibleName(), QStringLiteral("Undo"));
    QVERIFY(!close->accessibleName().isEmpty());
    QCOMPARE(close->size(), QSize(16, 16));
    // Both reachable as buttons of the bulletin by an assistive technology.
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(bulletin.data());
    QVERIFY(notice);
    QStringList buttons;
    // The labels are children of the interface too, so the list is narrowed to buttons. Their
    // order counts as well: the action comes before the close button.
    for (int i = 0; i < notice->childCount(); ++i) {
        QAccessibleInterface* child = notice->child(i);
        if (child && child->role() == QAccessible::Button)
            buttons << child->text(QAccessible::Name);
    }
    QCOMPARE(buttons, QStringList() << QStringLiteral("Undo") << close->accessibleName());
    QVERIFY(edit->hasFocus());
    // A click gives focus to a button that accepts it, so this shows more than the mere appearance
    // of the bulletin does.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
}

void BulletinBoardTest::plainBoardBulletinHasTheUsualChildren()
{
    LumoBulletin* bulletin = board()->Post(L"plain", LumoBulletin::Info, kLongDelay);
    // The search covers all descendants, so the three are the labels alone: buttons are made only
    // when they are configured, and a bulletin without them stays as light as before.
    QCOMPARE(bulletin->findChildren<QWidget*>().size(), 3);
    QCOMPARE(bulletin->findChildren<QPushButton*>().size(), 0);
    QCOMPARE(bulletin->layout()->count(), 5);
    // Hidden buttons take no room; the row closes up again.
    const QSize plain = bulletin->size();
    bulletin->ConfigAction(QStringLiteral("Undo"));
    QVERIFY(bulletin->width() > plain.width());
    // An empty text takes the action away again. The size must match to the pixel, so no spacing
    // of the hidden button may be left behind.
    bulletin->ConfigAction(QString());
    QCOMPARE(bulletin->size(), plain);
}

void BulletinBoardTest::hostDeletesABulletinItself_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("a visible one") << QStringLiteral("visible");
    QTest::newRow("a waiting one") << QStringLiteral("queued");
    QTest::newRow("from its own action") << QStringLiteral("action");
}

// Deleted as a plain widget, the way a host's sweep over its children does it: it
// has left the board, once, and the board goes on without it.
void BulletinBoardTest::hostDeletesABulletinItself()
{
    QFETCH(QString, which);
    LumoBulletinBoard* b = board();
    b->SetMaximumVisible(2);
    QSignalSpy dismissed(b, &LumoBulletinBoard::Dismissed);
    QPointer<LumoBulletin> older
        = b->Post(L"older", LumoBulletin::Info, kLongDelay, QStringLiteral("older"));
    QPointer<LumoBulletin> newer
        = b->Post(L"newer", LumoBulletin::Info, kLongDelay, QStringLiteral("newer"));
    QPointer<LumoBulletin> waiting
        = b->Post(L"waiting", LumoBulletin::Info, kLongDelay, QStringLiteral("waiting"));
    QVERIFY(waiting->isHidden());
    const bool queued = which == QLatin1String("queued");
    // Held as a plain QWidget, so the delete goes through the virtual destructor and no call of
    // the bulletin or the board comes before it.
    QWidget* victim = queued ? waiting.data() : newer.data();
    if (which == QLatin1String("action")) {
        // The hardest case: the callback deletes the bulletin, and with it the button whose click
        // is still being handled. Neither may be touched once the callback returns.
        newer->ConfigAction(QStringLiteral("Undo"), [victim] { delete victim; });
        QTest::mouseClick(newer->findChild<QPushButton*>(QStringLiteral("BulletinActionButton")),
                          Qt::LeftButton);
    } else {
        delete victim;
    }
    const QString key = queued ? QStringLiteral("waiting") : QStringLiteral("newer");
    // Already there when the delete returns: the board learns of the end directly and not through
    // a later event.
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(dismissed.first().at(0).toString(), key);
    QVERIFY(!b->Find(key));
    // Two in each row, for different reasons: either both visible ones stayed and the waiting one
    // went, or the waiting one moved up. The queue is empty both ways.
    QCOMPARE(b->VisibleCount(), 2);
    QCOMPARE(b->QueuedCount(), 0);
    QVERIFY(older && older->isVisible());
    if (!queued) {
        // The waiting one took the room, at the top.
        QVERIFY(waiting && waiting->isVisible());
        QCOMPARE(waiting->pos(), QPoint((800 - waiting->width()) / 2, 56));
    }
    QCoreApplication::processEvents();
    QCOMPARE(dismissed.count(), 1);
}

// A slot that clears the board whenever one leaves: each waiting one leaves inside
// the running call, which must not nest one call deeper for each of them (thousands
// of waiting bulletins overflowed the stack).
void BulletinBoardTest::dismissAllFromADismissedSlot()
{
    LumoBulletinBoard* b = board();
    constexpr int posts = 300;
    // Raised before the posts; otherwise a smaller limit could drop some of them with a reason and
    // a signal the test is not about.
    b->SetMaximumQueued(posts);
    int depth = 0;
    int deepest = 0;
    QHash<QString, int> times;
    // Counts how many slots are running inside one another. The first signal runs at depth 1 and
    // those sent from its DismissAll() at depth 2; a DismissAll() called from there must leave the
    // work to the one already running instead of starting another round.
    connect(b, &LumoBulletinBoard::Dismissed, this, [&](const QString& key) {
        ++times[key];
        deepest = std::max(deepest, ++depth);
        b->DismissAll();
        --depth;
    });
    for (int i = 0; i < posts; ++i)
        b->Post(L"waiting", LumoBulletin::Info, kLongDelay, QStringLiteral("k%1").arg(i));
    QCOMPARE(b->QueuedCount(), posts - 3);
    // The last post, k299, is at the end of the queue. It leaves at once and sets off the slot,
    // which clears the other 296 before this call returns.
    b->Dismiss(QStringLiteral("k%1").arg(posts - 1));
    QCOMPARE(b->QueuedCount(), 0);
    // The three visible ones fade first, so their signals come later. The size is the number of
    // different keys seen; the loop below checks that none came twice.
    QTRY_COMPARE_WITH_TIMEOUT(times.size(), posts, kTimeout);
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    QCOMPARE(b->VisibleCount() + b->QueuedCount(), 0);
    QVERIFY2(deepest <= 2, qPrintable(QString::number(deepest)));
}

// Bounded as the message is: past that, a longer text makes the bulletin no wider
// (a megabyte of text made it millions of pixels wide, and its shadow rendered it all).
void BulletinBoardTest::hugeActionTextStaysBounded()
{
    LumoBulletinBoard* b = board();
    LumoBulletin* shorter = b->Post(L"a", LumoBulletin::Info, kLongDelay);
    LumoBulletin* longer = b->Post(L"a", LumoBulletin::Info, kLongDelay);
    // 65,536 characters here and 1,048,576 below. Sixteen times the text at the same width shows
    // that both are cut at the same bound.
    shorter->ConfigAction(QString(1 << 16, QLatin1Char('A')));
    longer->ConfigAction(QString(1 << 20, QLatin1Char('A')));
    QCOMPARE(longer->width(), shorter->width());
    QVERIFY2(longer->width() < 3 * 8192, qPrintable(QString::number(longer->width())));
    auto* action = longer->findChild<QPushButton*>(QStringLiteral("BulletinActionButton"));
    QVERIFY(action);
    // The cut text ends in an ellipsis (U+2026), while the accessible name keeps the full length
    // for assistive technology.
    QVERIFY(action->text().endsWith(QChar(0x2026)));
    QCOMPARE(action->accessibleName().size(), 1 << 20);
    // A usual text stays whole.
    longer->ConfigAction(QStringLiteral("Undo"));
    QCOMPARE(action->text(), QStringLiteral("Undo"));
    QVERIFY(longer->width() < shorter->width());
}

void BulletinBoardTest::aDismissedSlotTakesTheHostDown_data()
{
    // Each row names the board call or click that is under way when the slot deletes the host.
    QTest::addColumn<QString>("how");
    QTest::newRow("a drop by a new post") << QStringLiteral("post");
    QTest::newRow("a drop by a smaller queue") << QStringLiteral("queue");
    QTest::newRow("DismissAll") << QStringLiteral("all");
    QTest::newRow("the close button") << QStringLiteral("close");
}

// "The last notice went: close the panel": the slot deletes the host, and with it
// the board, in the middle of the board's own call.
void BulletinBoardTest::aDismissedSlotTakesTheHostDown()
{
    QFETCH(QString, how);
    LumoBulletinBoard* b = board();
    b->SetMaximumVisible(1);
    // Two places, both taken by "b" and "c" below, so that one more post or a smaller limit has to
    // drop one.
    b->SetMaximumQueued(2);
    LumoBulletin* shown = b->Post(L"shown", LumoBulletin::Info, kLongDelay, QStringLiteral("a"));
    shown->ConfigCloseButton(true);
    b->Post(L"waiting", LumoBulletin::Info, kLongDelay, QStringLiteral("b"));
    b->Post(L"waiting", LumoBulletin::Info, kLongDelay, QStringLiteral("c"));
    int calls = 0;
    // reset() clears m_host before it deletes the host, so the pointer reads null from then on.
    // The board and its bulletins are gone when the slot returns, so the code below must not use b
    // or shown again.
    connect(b, &LumoBulletinBoard::Dismissed, this, [this, &calls] {
        ++calls;
        m_host.reset();
    });
    if (how == QLatin1String("post")) {
        // The new post drops "b", whose signal ends the board in the middle of Post(). The null
        // result tells the caller that there is no bulletin to configure.
        QVERIFY(!b->Post(L"pushes one out", LumoBulletin::Info, kLongDelay, QStringLiteral("d")));
    } else if (how == QLatin1String("queue")) {
        // Both waiting bulletins are over the new limit, but the host goes with the first signal,
        // so the second one must not be reported.
        b->SetMaximumQueued(0);
    } else if (how == QLatin1String("all")) {
        b->DismissAll();
    } else {
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("BulletinCloseButton")),
                          Qt::LeftButton);
    }
    // Needed for the close button, where the signal comes after the fade; in the drop rows the
    // host is gone already.
    QTRY_VERIFY_WITH_TIMEOUT(!m_host, kTimeout);
    QCOMPARE(calls, 1);
    if (how == QLatin1String("post") || how == QLatin1String("queue")) {
        QCOMPARE(m_spy->otherWarnings().size(), 1);
        QVERIFY(m_spy->otherWarnings().first().contains(QLatin1String("queue is full")));
        m_spy->clear();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(liveBulletins(), 0);
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BulletinBoardTest)
#include "tst_bulletinboard.moc"
