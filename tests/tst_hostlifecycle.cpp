// Hosts that lean on the widgets' lifecycle: handlers that open modal dialogs,
// long delays cut short, hidden main windows, event loops told to quit, handlers
// that call back into the dialog that just ended, and central widgets that would
// make the dialog its own child.

#include "TestSupport.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <QVariantAnimation>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

using vantorix::BaseDialog;
using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;
using vantorix::MessageDialog;

namespace {

// Bounds for what the event loop finishes; nothing here needs more than a second.
constexpr int kTimeout = 10000;
// Half of kTimeout, so a question nobody answers is ended while the surrounding wait still has
// time to see the bulletin go and report the cause.
constexpr int kModalFallbackMs = 5000;

// Direct children only: bulletins of a widget nested inside the given one are not counted. The
// list has the order of the parent's child list.
QList<LumoBulletin*> bulletinsIn(const QWidget* widget)
{
    return widget->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
}

/// Timers registered with the event dispatcher for any object of the application:
/// Qt's free single-shot timers hang under the dispatcher, every other timer under
/// the application or one of its windows.
int pendingTimers()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QSet<QObject*> seen; // the dispatcher may itself be a child of the application
    int count = 0;
    // A std::function rather than auto, because the lambda has to name itself to descend into the
    // children.
    std::function<void(QObject*)> walk = [&](QObject* object) {
        if (seen.contains(object))
            return;
        // Marked before descending, so an object reachable from several starting points adds its
        // timers once.
        seen.insert(object);
        count += dispatcher->registeredTimers(object).size();
        for (QObject* child : object->children())
            walk(child);
    };
    walk(dispatcher);
    walk(qApp);
    // Top-level widgets are not children of the application object, so each needs its own walk. A
    // window with a parent is met a second time here and skipped.
    for (QWidget* window : QApplication::topLevelWidgets())
        walk(window);
    return count;
}

// A failed check returns from this helper only, not from the test calling it. The dialog then
// stays open until some fallback ends it, so callers also check the outcome of the run.
void clickChild(QWidget* dialog, const char* objectName)
{
    auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(objectName));
    QVERIFY2(button, objectName);
    QVERIFY2(button->isVisible(), objectName);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Kind picks the dialog, End the way it is finished. For a PlainDialog or BaseShell, which get no
// OK button here, End::Button means accept().
enum class Kind { PlainDialog, BaseShell, Simple, Styled };
enum class End { Button, CloseBox, CloseRequest };

} // namespace

// Needed for the enums to travel through addColumn and QFETCH as QVariants. The macro specializes
// a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(End)

class HostLifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and again before every data row, so rows share neither host
    // nor spy.
    void init();
    void cleanup();

    void willCloseHandlerMayOpenModalDialog();
    void delayTimersDieWithBulletin_data();
    void delayTimersDieWithBulletin();
    void dialogClosingInHiddenHostDoesNotQuit_data();
    void dialogClosingInHiddenHostDoesNotQuit();
    void quitDuringShowHidesDialog_data();
    void quitDuringShowHidesDialog();
    void showFromFinishedHandlerOfSharedDialog();
    void showFromFinishedHandlerOfStyledDialog();
    void centralWidgetThatContainsDialogIsRefused_data();
    void centralWidgetThatContainsDialogIsRefused();

private:
    // Declared before m_parent: members are destroyed in reverse order, so a host still alive at
    // the end goes while the spy exists.
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QWidget> m_parent;
};

void HostLifecycleTest::init()
{
    // Dropped first, because a plain assignment would construct the new spy while the old one is
    // still alive.
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_parent = std::make_unique<QWidget>();
    m_parent->setObjectName(QStringLiteral("host"));
    m_parent->resize(800, 600);
    m_parent->show();
    // Visibility and exposure matter to the tests: clicks, animations and the count of open
    // windows all start from a host that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
}

void HostLifecycleTest::cleanup()
{
    // The host takes its child widgets with it, so the check that follows sees only what outlives
    // them.
    m_parent.reset();
    verifyNothingLeft(m_spy);
}

// WillClose is emitted in the middle of closing, and the handler blocks there in a nested event
// loop. The test records what happens during that loop and judges it after the first bulletin is
// gone.
void HostLifecycleTest::willCloseHandlerMayOpenModalDialog()
{
    // The first bulletin's WillClose asks a question. While it is open, the second
    // bulletin must go on fading and close, and the host's own animation must run.
    LumoBulletin::SingleShot(L"asks", LumoBulletin::Info, INT_MAX, m_parent.get());
    // With INT_MAX as the delay neither bulletin ends by itself during the test; the CloseLater
    // calls below decide when each one goes.
    LumoBulletin::SingleShot(L"fades meanwhile", LumoBulletin::Info, INT_MAX, m_parent.get());
    const QList<LumoBulletin*> shown = bulletinsIn(m_parent.get());
    QCOMPARE(shown.size(), 2);
    // QPointers turn null when the bulletin is deleted, which is how the test tells closed from
    // merely hidden.
    const QPointer<LumoBulletin> asking = shown[0];
    const QPointer<LumoBulletin> other = shown[1];

    // One unit per millisecond for a minute: every tick brings a new integer, so valueChanged
    // fires each time, and the animation cannot run out before the waits do.
    QVariantAnimation hostAnimation;
    hostAnimation.setDuration(60000);
    hostAnimation.setStartValue(0);
    hostAnimation.setEndValue(60000);
    int hostSteps = 0;
    connect(&hostAnimation, &QVariantAnimation::valueChanged, this, [&] { ++hostSteps; });
    hostAnimation.start();

    constexpr int kStepsWanted = 10;
    int willClose = 0;
    // Starts below any real count, so a handler that never ran fails the comparison with
    // kStepsWanted.
    int stepsWhileOpen = -1;
    bool otherClosedWhileOpen = false;
    bool askingVisibleWhileOpen = true;
    bool timedOut = false;
    auto answer = MessageDialog::ResultCancel;
    connect(asking.data(), &LumoBulletin::WillClose, this, [&] {
        ++willClose;
        // Only steps made from here on count. With 7 before the question opens, the poll waits for
        // 17.
        const int stepsBefore = hostSteps;
        // OK as soon as both have moved on; the fallback ends the question otherwise.
        ModalRun run(
            [&](QDialog* dialog) {
                // Polled every 10 ms, as the two conditions, a deleted bulletin and a step count,
                // share no signal to wait for. The timer lives in the nested loop and belongs to
                // the dialog.
                auto* poll = new QTimer(dialog);
                connect(poll, &QTimer::timeout, dialog, [&, dialog] {
                    if (other.isNull() && hostSteps - stepsBefore >= kStepsWanted)
                        clickChild(dialog, "OkButton");
                });
                poll->start(10);
            },
            nullptr, kModalFallbackMs);
        // Blocks until the question is answered, so the lines after it describe the state at the
        // moment the nested loop ended.
        answer = MessageDialog::Show(m_parent.get(), QStringLiteral("WillClose"),
                                     QStringLiteral("Asked while a bulletin closes"),
                                     MessageDialog::BtnOk);
        stepsWhileOpen = hostSteps - stepsBefore;
        otherClosedWhileOpen = other.isNull();
        askingVisibleWhileOpen = asking && asking->isVisible();
        // Copied out because the run ends with this handler. The results are only stored here: a
        // QVERIFY would leave the lambda, not the test.
        timedOut = run.timedOut();
    });
    // Has to exist before the closing starts. The spy is a separate object, so its count can still
    // be read after the bulletin is deleted.
    QSignalSpy otherWillClose(other.data(), &LumoBulletin::WillClose);

    asking->CloseLater(0);
    // The 200 ms put this closing behind the first one, so what remains of it when the question
    // opens must run underneath the question.
    other->CloseLater(200);
    QTRY_VERIFY_WITH_TIMEOUT(asking.isNull(), kTimeout);
    // Checked first, since a question ended by the fallback would make the later comparisons fail
    // without telling why.
    QVERIFY2(!timedOut, "the question had to be ended by the fallback");
    QCOMPARE(answer, MessageDialog::ResultOk);
    QVERIFY(otherClosedWhileOpen);
    QCOMPARE(otherWillClose.count(), 1);
    QVERIFY2(stepsWhileOpen >= kStepsWanted, QByteArray::number(stepsWhileOpen));
    // WillClose still comes before the bulletin is hidden, and only once.
    QVERIFY(askingVisibleWhileOpen);
    QCOMPARE(willClose, 1);
}

// The delays are far longer than the test: 600000 ms is ten minutes, INT_MAX ms nearly 25 days. A
// timer that outlived its bulletin would therefore still be registered at the final count.
void HostLifecycleTest::delayTimersDieWithBulletin_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("closeDirectly");
    QTest::addColumn<bool>("destroyParent");
    QTest::newRow("600000 ms, then CloseLater(0)") << 600000 << false << false;
    QTest::newRow("INT_MAX, then close()") << INT_MAX << true << false;
    QTest::newRow("600000 ms, parent destroyed") << 600000 << false << true;
}

void HostLifecycleTest::delayTimersDieWithBulletin()
{
    QFETCH(int, delay);
    QFETCH(bool, closeDirectly);
    QFETCH(bool, destroyParent);
    constexpr int kBulletins = 100;

    // A widget of its own, so one row can destroy the parent without touching the host.
    auto* home = new QWidget(m_parent.get());
    home->resize(400, 300);
    home->show();
    // Taken after home is shown, so timers started by showing it belong to the baseline.
    const int before = pendingTimers();
    for (int i = 0; i < kBulletins; ++i)
        LumoBulletin::SingleShot(L"waits long", LumoBulletin::Info, delay, home);
    QList<QPointer<LumoBulletin>> bulletins;
    for (LumoBulletin* bulletin : bulletinsIn(home))
        bulletins << bulletin;
    QCOMPARE(bulletins.size(), kBulletins);
    // One timer per bulletin: from a baseline of 2 the count must be 102 here and 2 again at the
    // end. This also proves that pendingTimers() sees the delays at all.
    QCOMPARE(pendingTimers(), before + kBulletins);

    if (destroyParent) {
        // Deletes the bulletins at once as its children, so the waiting loop below finds every
        // pointer null already.
        delete home;
    } else {
        // The loop walks the test's own list, so bulletins leaving the parent's child list do not
        // disturb it. qAsConst keeps the loop from detaching the list.
        for (const QPointer<LumoBulletin>& bulletin : qAsConst(bulletins)) {
            if (closeDirectly)
                bulletin->close();
            else
                bulletin->CloseLater(0);
        }
    }
    // Waits rather than checks, since closing goes through the event loop.
    for (const QPointer<LumoBulletin>& bulletin : qAsConst(bulletins))
        QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    QCOMPARE(pendingTimers(), before);
}

void HostLifecycleTest::dialogClosingInHiddenHostDoesNotQuit_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<End>("end");
    QTest::addColumn<bool>("parentless");
    // The expected number of lastWindowClosed signals. The control rows with 1 show that the spy
    // would notice a dialog that trips the rule; without them a count of 0 would prove little.
    QTest::addColumn<int>("lastWindowClosed");
    // Ordinary dialogs trip Qt's rule: that is what the others must not do. Qt 6 no
    // longer counts a window that has a transient parent, so there only the
    // parentless dialog does.
    constexpr int kWithParentTrips = QT_VERSION_MAJOR < 6 ? 1 : 0;
    QTest::newRow("plain QDialog, closed (control)")
        << Kind::PlainDialog << End::CloseRequest << false << kWithParentTrips;
    QTest::newRow("plain QDialog, parentless, closed (control)")
        << Kind::PlainDialog << End::CloseRequest << true << 1;
    QTest::newRow("BaseDialog, close box") << Kind::BaseShell << End::CloseBox << false << 0;
    QTest::newRow("BaseDialog, accepted") << Kind::BaseShell << End::Button << false << 0;
    QTest::newRow("BaseDialog, parentless, close box")
        << Kind::BaseShell << End::CloseBox << true << 0;
    QTest::newRow("MessageDialog, close box") << Kind::Simple << End::CloseBox << false << 0;
    QTest::newRow("MessageDialog, OK") << Kind::Simple << End::Button << false << 0;
    QTest::newRow("MessageDialog, parentless, close box")
        << Kind::Simple << End::CloseBox << true << 0;
    QTest::newRow("LumoMessageDialog, close request")
        << Kind::Styled << End::CloseRequest << false << 0;
    QTest::newRow("LumoMessageDialog, OK") << Kind::Styled << End::Button << false << 0;
    QTest::newRow("LumoMessageDialog, parentless, close request")
        << Kind::Styled << End::CloseRequest << true << 0;
}

// The dialog is opened from a zero timer inside exec(), ended by the ModalRun, and followed by
// exit(7). The exit code and the signal count together tell what happened.
void HostLifecycleTest::dialogClosingInHiddenHostDoesNotQuit()
{
    QFETCH(Kind, kind);
    QFETCH(End, end);
    QFETCH(bool, parentless);
    QFETCH(int, lastWindowClosed);

    // A tray application: its only window is hidden. Qt then counts a closing
    // dialog as the last window and quits, but only inside QApplication::exec().
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    m_parent->hide();
    // Made after the host is hidden, so it counts only what the dialog causes.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer fallback;
    fallback.setSingleShot(true);
    // Ends all event loops of the thread, a dialog's nested one included, so a stuck row fails
    // with 99 instead of hanging.
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });

    ModalRun run([end](QDialog* dialog) {
        switch (end) {
        case End::Button:
            // The two message dialogs name their OK button differently, hence the casts before the
            // click.
            if (qobject_cast<LumoMessageDialog*>(dialog))
                clickChild(dialog, "ButtonOk");
            else if (qobject_cast<MessageDialog*>(dialog))
                clickChild(dialog, "OkButton");
            else
                dialog->accept();
            break;
        case End::CloseBox:
            clickChild(dialog, "TitleBarCloseBox");
            break;
        case End::CloseRequest:
            dialog->close();
            break;
        }
    });
    QWidget* parent = parentless ? nullptr : m_parent.get();
    // Fires only once exec() is running. The values are captured by copy.
    QTimer::singleShot(0, qApp, [kind, parent] {
        switch (kind) {
        case Kind::PlainDialog: {
            QDialog dialog(parent);
            dialog.exec();
            break;
        }
        case Kind::BaseShell: {
            BaseDialog dialog(parent);
            dialog.SetCentralWidget(new QLabel(QStringLiteral("shell")));
            dialog.exec();
            break;
        }
        case Kind::Simple:
            MessageDialog::Show(parent, QStringLiteral("hidden host"), QStringLiteral("text"),
                                MessageDialog::BtnOk);
            break;
        case Kind::Styled:
            if (LumoMessageDialog* dialog = LumoMessageDialog::Get(parent))
                dialog->Show(L"hidden host", LumoMessageDialog::Info, LumoMessageDialog::BtnOk);
            break;
        }
        // Reached only after the dialog call has returned, so 7 stands for a normal end; a plain
        // quit gives 0 and the fallback 99.
        QCoreApplication::exit(7);
    });
    fallback.start(kTimeout);
    const int code = QApplication::exec();
    // A parentless shared dialog stays for the next call; this test is its last.
    if (parentless)
        delete run.dialog();
    // Compared only after the deletion above, because a failed comparison returns at once and
    // would leave the parentless dialog to the next row.
    QCOMPARE(code, 7);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QCOMPARE(lastClosed.count(), lastWindowClosed);
}

void HostLifecycleTest::quitDuringShowHidesDialog_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("quit");
    QTest::newRow("MessageDialog, quit()") << Kind::Simple << true;
    QTest::newRow("MessageDialog, exit(3)") << Kind::Simple << false;
    QTest::newRow("LumoMessageDialog, quit()") << Kind::Styled << true;
    QTest::newRow("LumoMessageDialog, exit(3)") << Kind::Styled << false;
}

// The action does not touch the dialog; it ends the loops around it. Show must then return without
// a result and leave nothing visible or modal.
void HostLifecycleTest::quitDuringShowHidesDialog()
{
    QFETCH(Kind, kind);
    QFETCH(bool, quit);

    // Outside QApplication::exec() a quit would leave the thread's event loops
    // refusing to run for the rest of the program; inside it Qt resets that.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    ModalRun run([quit](QDialog*) {
        if (quit)
            QCoreApplication::quit();
        else
            QCoreApplication::exit(3);
    });
    QPointer<QDialog> shown;
    // Neither this value nor visibleAfter is what the checks expect, so a timer body that never
    // ran cannot pass.
    int result = -1;
    bool visibleAfter = true;
    QWidget* parent = m_parent.get();
    QTimer::singleShot(0, qApp, [&, kind, parent] {
        if (kind == Kind::Simple) {
            result = MessageDialog::Show(parent, QStringLiteral("quit"), QStringLiteral("text"),
                                         MessageDialog::BtnOk);
        } else if (LumoMessageDialog* dialog = LumoMessageDialog::Get(parent)) {
            result = dialog->Show(L"quit", LumoMessageDialog::Info, LumoMessageDialog::BtnOk);
        }
        shown = run.dialog();
        // Read right after Show returns, before exec() has unwound, so a dialog hidden only later
        // would be noticed.
        visibleAfter = shown && shown->isVisible();
    });
    fallback.start(kTimeout);
    // The code given to quit() or exit(3) must come through the nested loop to the outer one: 0 or
    // 3, with 99 again meaning the fallback.
    QCOMPARE(QApplication::exec(), quit ? 0 : 3);
    QVERIFY(run.acted());
    QVERIFY(shown);
    QCOMPARE(result, 0); // ResultNotSet of either dialog
    QVERIFY(!visibleAfter);
    QVERIFY(!shown->isVisible());
    // A dialog still registered as modal would go on blocking input to the host.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// finished() arrives while the outer Show is still on the stack. The inner Show must be refused at
// once with ResultNotSet and one log record, and must not spoil the outer answer.
void HostLifecycleTest::showFromFinishedHandlerOfSharedDialog()
{
    // The first Show makes the shared dialog; its finished() then asks again.
    QPointer<MessageDialog> shared;
    bool innerRan = false;
    // Differs from the expected ResultNotSet, so the refusal has to be returned, not just left
    // over.
    auto inner = MessageDialog::ResultCancel;
    // Declared outside the lambda so that the handler can disconnect itself through the reference.
    QMetaObject::Connection asksAgain;
    ModalRun run([&](QDialog* dialog) {
        shared = qobject_cast<MessageDialog*>(dialog);
        asksAgain = connect(dialog, &QDialog::finished, this, [&] {
            // Before asking again, since the same instance emits finished() for the later question
            // too and would otherwise start another round.
            QObject::disconnect(asksAgain);
            innerRan = true;
            inner = MessageDialog::Show(m_parent.get(), QStringLiteral("again"),
                                        QStringLiteral("asked from finished()"),
                                        MessageDialog::BtnOk | MessageDialog::BtnCancel);
        });
        clickChild(dialog, "OkButton");
    });
    const auto outer = MessageDialog::Show(m_parent.get(), QStringLiteral("first"),
                                           QStringLiteral("first question"), MessageDialog::BtnOk);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QVERIFY(innerRan);
    QCOMPARE(outer, MessageDialog::ResultOk);
    QCOMPARE(inner, MessageDialog::ResultNotSet);
    expectOnlyRecord(*m_spy, QString::fromWCharArray(L"dialog正在显示"),
                     QStringLiteral("vantorix::MessageDialog::Show"),
                     QStringLiteral("Dialogs/MessageDialog.cpp"));
    QVERIFY(shared);
    QVERIFY(!shared->isVisible());

    // The same instance answers the next question as usual.
    ModalRun next([](QDialog* dialog) { clickChild(dialog, "CancelButton"); });
    QCOMPARE(MessageDialog::Show(m_parent.get(), QStringLiteral("next"), QStringLiteral("next"),
                                 MessageDialog::BtnOk | MessageDialog::BtnCancel),
             MessageDialog::ResultCancel);
    QCOMPARE(next.dialog(), shared.data());
}

// Same re-entry as with the shared dialog, but the caller holds the instance, so the handler can
// be connected before the first question.
void HostLifecycleTest::showFromFinishedHandlerOfStyledDialog()
{
    // The host keeps the instance and asks it again from its own finished().
    QPointer<LumoMessageDialog> dialog = LumoMessageDialog::Get(m_parent.get());
    QVERIFY(dialog);
    bool innerRan = false;
    auto inner = LumoMessageDialog::ResultCancel;
    QMetaObject::Connection asksAgain = connect(dialog, &QDialog::finished, this, [&] {
        QObject::disconnect(asksAgain);
        innerRan = true;
        inner = dialog->Show(L"asked from finished()", LumoMessageDialog::Info,
                             LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo);
    });
    ModalRun run([](QDialog* shown) { clickChild(shown, "ButtonOk"); });
    const auto outer = dialog->Show(L"first question", LumoMessageDialog::Info,
                                    LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QVERIFY(innerRan);
    QCOMPARE(outer, LumoMessageDialog::ResultOk);
    QCOMPARE(inner, LumoMessageDialog::ResultNotSet);
    expectOnlyRecord(*m_spy, QString::fromWCharArray(L"dialog正在显示"),
                     QStringLiteral("vantorix::LumoMessageDialog::Show"),
                     QStringLiteral("Dialogs/LumoMessageDialog.cpp"));
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    // The refused question changed nothing of the dialog's buttons.
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->isHidden());
    // isHidden() rather than isVisible(): inside a hidden dialog every button is invisible, while
    // isHidden() still tells which ones were switched off. Yes was asked for only by the refused
    // call.
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("ButtonYes"))->isHidden());

    // The click helper insists on a visible button, so this also shows that an accepted question
    // does switch the buttons.
    ModalRun next([](QDialog* shown) { clickChild(shown, "ButtonNo"); });
    QCOMPARE(dialog->Show(L"next", LumoMessageDialog::Info,
                          LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo),
             LumoMessageDialog::ResultNo);
}

void HostLifecycleTest::centralWidgetThatContainsDialogIsRefused_data()
{
    QTest::addColumn<int>("generations"); // 0: the dialog itself, 1: its parent, ...
    QTest::newRow("the dialog itself") << 0;
    QTest::newRow("its parent") << 1;
    QTest::newRow("its grandparent") << 2;
}

void HostLifecycleTest::centralWidgetThatContainsDialogIsRefused()
{
    QFETCH(int, generations);
    auto* middle = new QWidget(m_parent.get());
    auto* dialog = new BaseDialog(middle);
    auto* label = new QLabel(QStringLiteral("central"));
    // Gives the dialog a valid central widget first, so the refusal has something to preserve.
    dialog->SetCentralWidget(label);

    // Climbs from the dialog: 0 steps offer the dialog, 1 offers middle, 2 offers the host. Each
    // would close a parent cycle if it were put inside the dialog.
    QWidget* offered = dialog;
    for (int i = 0; i < generations; ++i)
        offered = offered->parentWidget();
    dialog->SetCentralWidget(offered);

    expectOnlyRecord(*m_spy, QString::fromWCharArray(L"widget为对话框自身或其祖先"),
                     QStringLiteral("vantorix::BaseDialog::SetCentralWidget"),
                     QStringLiteral("Dialogs/BaseDialog.cpp"));
    // Nothing changed: the old central widget stays, the tree is as it was.
    QCOMPARE(label->parentWidget(), dialog);
    QCOMPARE(dialog->parentWidget(), middle);
    QCOMPARE(middle->parentWidget(), m_parent.get());
    QCOMPARE(m_parent->parentWidget(), nullptr);

    // The dialog still works and shows its old central widget.
    bool labelShown = false;
    ModalRun run([&](QDialog* d) {
        // The label's geometry is in its parent's coordinates. The parent was just checked to be
        // the dialog, so comparing with the dialog's rect is valid.
        labelShown = label->isVisible() && d->rect().contains(label->geometry());
        d->accept();
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QVERIFY(!run.timedOut());
    QVERIFY(labelShown);
}

// Creates the QApplication and calls the test slots directly, outside exec(); tests that depend on
// behaviour inside exec() therefore start it themselves.
QTEST_MAIN(HostLifecycleTest)
#include "tst_hostlifecycle.moc"
