// The simple question asked without a nested event loop: one answer, from the event
// loop, never to a caller that is gone, and no harm to a question that runs already.

#include "TestSupport.h"

#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using vantorix::MessageDialog;
using Result = MessageDialog::MessageDialogResult;

Q_DECLARE_METATYPE(MessageDialog::MessageDialogResult)

namespace {

QPushButton* okButton(QWidget* dialog)
{
    return dialog ? dialog->findChild<QPushButton*>(QStringLiteral("OkButton")) : nullptr;
}

QPushButton* cancelButton(QWidget* dialog)
{
    return dialog ? dialog->findChild<QPushButton*>(QStringLiteral("CancelButton")) : nullptr;
}

/// The visible shared dialog under @p parent, or null.
MessageDialog* showingUnder(QWidget* parent)
{
    for (auto* d : parent->findChildren<MessageDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

/// What an Open's done received.
struct Answers
{
    int calls = 0;
    Result last = MessageDialog::ResultNotSet;
    std::function<void(Result)> done()
    {
        return [this](Result r) {
            ++calls;
            last = r;
        };
    }
};

/// Runs the event loop until everything posted before this call has been
/// delivered: an answer queued earlier has then arrived, or never will.
bool drainPosted()
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return reached; });
}

/// Counts the WindowBlocked events a window gets.
class BlockWatch : public QObject
{
public:
    explicit BlockWatch(QWidget* window) { window->installEventFilter(this); }
    int blocked = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            ++blocked;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

using Act = std::function<void(QDialog*)>;
Q_DECLARE_METATYPE(Act)

class MessageDialogOpenTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void blocksOnlyItsParentsWindow();
    void contextEnds_data();
    void contextEnds();
    void parentDestroyedWhileOpen_data();
    void parentDestroyedWhileOpen();
    void askedAgainWhileShowing_data();
    void askedAgainWhileShowing();
    void otherParentDuringShowKeepsTheRunningOne();
    void twoQuestionsAtOnce();
    void hiddenWithoutAnswer();
    void offTheGuiThread();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QWidget> m_host;
};

void MessageDialogOpenTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(640, 480);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void MessageDialogOpenTest::cleanup()
{
    m_host.reset();
    verifyNothingLeft(m_spy);
}

void MessageDialogOpenTest::answers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<Act>("act");
    QTest::addColumn<Result>("expected");

    const Act clickOk = [](QDialog* d) { QTest::mouseClick(okButton(d), Qt::LeftButton); };
    const Act clickCancel = [](QDialog* d) { QTest::mouseClick(cancelButton(d), Qt::LeftButton); };
    const Act key = [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); };
    QTest::newRow("click OK") << 17 << clickOk << MessageDialog::ResultOk;
    QTest::newRow("click Cancel") << 17 << clickCancel << MessageDialog::ResultCancel;
    QTest::newRow("Return presses OK") << 17 << key << MessageDialog::ResultOk;
    QTest::newRow("Return presses a lone Cancel") << 16 << key << MessageDialog::ResultCancel;
    QTest::newRow("Escape") << 17 << Act([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); })
                            << MessageDialog::ResultNotSet;
    QTest::newRow("window closed")
        << 17 << Act([](QDialog* d) { d->close(); }) << MessageDialog::ResultNotSet;
}

void MessageDialogOpenTest::answers()
{
    QFETCH(int, buttons);
    QFETCH(Act, act);
    QFETCH(Result, expected);

    Answers got;
    MessageDialog::Open(m_host.get(), QStringLiteral("title"), QStringLiteral("question"), buttons,
                        nullptr, got.done());
    QCOMPARE(got.calls, 0); // never inside Open
    MessageDialog* dialog = showingUnder(m_host.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("title"));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(okButton(dialog)->isVisible(), (buttons & MessageDialog::BtnOk) != 0);
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    act(dialog);
    QCOMPARE(got.calls, 0); // from the event loop, not from inside the click
    QVERIFY(!dialog->isVisible());
    QTRY_COMPARE(got.calls, 1);
    QCOMPARE(got.last, expected);
    QVERIFY(drainPosted());
    QCOMPARE(got.calls, 1);

    // The shared dialog serves a blocking Show again as before, application-modal.
    ModalRun next([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(MessageDialog::Show(m_host.get(), QString(), QStringLiteral("next"), 17),
             MessageDialog::ResultNotSet);
    QCOMPARE(next.dialog(), dialog);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(got.calls, 1);
}

void MessageDialogOpenTest::blocksOnlyItsParentsWindow()
{
    QWidget otherWindow;
    otherWindow.resize(200, 100);
    otherWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otherWindow));
    BlockWatch hostWatch(m_host.get());
    BlockWatch otherWatch(&otherWindow);

    Answers got;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("q"), 17, nullptr, got.done());
    MessageDialog* dialog = showingUnder(m_host.get());
    QVERIFY(dialog);
    QTRY_COMPARE(hostWatch.blocked, 1);
    QVERIFY(drainPosted());
    QCOMPARE(otherWatch.blocked, 0);

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(got.calls, 1);

    // The control: the blocking Show blocks every other window.
    ModalRun run([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    MessageDialog::Show(m_host.get(), QString(), QStringLiteral("q"), 17);
    QVERIFY(run.acted());
    QCOMPARE(otherWatch.blocked, 1);
}

void MessageDialogOpenTest::contextEnds_data()
{
    QTest::addColumn<bool>("answerFirst");
    QTest::newRow("while open") << false;
    QTest::newRow("answered, before the event loop delivers") << true;
}

void MessageDialogOpenTest::contextEnds()
{
    QFETCH(bool, answerFirst);
    Answers got;
    auto* context = new QObject;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("q"), 17, context, got.done());
    QPointer<MessageDialog> dialog = showingUnder(m_host.get());
    QVERIFY(dialog);
    if (answerFirst)
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    delete context;
    QVERIFY(!dialog->isVisible());
    QVERIFY(drainPosted());
    QCOMPARE(got.calls, 0);

    // The dialog stays usable for the next question.
    Answers next;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("next"), 17, nullptr, next.done());
    QCOMPARE(showingUnder(m_host.get()), dialog.data());
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    QTRY_COMPARE(next.calls, 1);
    QCOMPARE(next.last, MessageDialog::ResultOk);
    QCOMPARE(got.calls, 0);
}

void MessageDialogOpenTest::parentDestroyedWhileOpen_data()
{
    QTest::addColumn<bool>("parentIsContext");
    QTest::newRow("no context") << false;
    QTest::newRow("the parent is the context") << true;
}

void MessageDialogOpenTest::parentDestroyedWhileOpen()
{
    QFETCH(bool, parentIsContext);
    auto* parent = new QWidget;
    parent->resize(300, 200);
    parent->show();
    Answers got;
    MessageDialog::Open(parent, QString(), QStringLiteral("q"), 17,
                        parentIsContext ? parent : nullptr, got.done());
    QPointer<MessageDialog> dialog = showingUnder(parent);
    QVERIFY(dialog);
    delete parent;
    QVERIFY(!dialog);
    QCOMPARE(got.calls, 0); // not from inside the host's delete
    QVERIFY(drainPosted());
    QCOMPARE(got.calls, parentIsContext ? 0 : 1);
    QCOMPARE(got.last, MessageDialog::ResultNotSet);

    // The next question gets a fresh dialog.
    Answers next;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("next"), 1, nullptr, next.done());
    QVERIFY(showingUnder(m_host.get()));
    QTest::mouseClick(okButton(showingUnder(m_host.get())), Qt::LeftButton);
    QTRY_COMPARE(next.calls, 1);
    QCOMPARE(next.last, MessageDialog::ResultOk);
}

void MessageDialogOpenTest::askedAgainWhileShowing_data()
{
    QTest::addColumn<bool>("runningIsOpen");
    QTest::newRow("during a Show") << false;
    QTest::newRow("during an Open") << true;
}

// The same parent's dialog already shows: the second question is not shown, a
// warning names the call, its done gets ResultNotSet from the event loop, and the
// running question still answers correctly.
void MessageDialogOpenTest::askedAgainWhileShowing()
{
    QFETCH(bool, runningIsOpen);
    Answers second;
    QString secondTitle;
    bool secondInsideOpen = true;
    const auto askAgain = [&](QDialog* running) {
        MessageDialog::Open(m_host.get(), QStringLiteral("second"), QStringLiteral("second"), 16,
                            nullptr, second.done());
        secondInsideOpen = second.calls != 0;
        secondTitle = running->windowTitle();
    };

    Answers first;
    Result shown = MessageDialog::ResultNotSet;
    if (runningIsOpen) {
        MessageDialog::Open(m_host.get(), QStringLiteral("first"), QStringLiteral("first"), 17,
                            nullptr, first.done());
        MessageDialog* running = showingUnder(m_host.get());
        QVERIFY(running);
        askAgain(running);
        QVERIFY(okButton(running)->isVisible());
        QTest::mouseClick(okButton(running), Qt::LeftButton);
        QTRY_COMPARE(first.calls, 1);
        shown = first.last;
    } else {
        ModalRun run([&](QDialog* running) {
            askAgain(running);
            QTimer::singleShot(0, running,
                               [running] { QTest::mouseClick(okButton(running), Qt::LeftButton); });
        });
        shown = MessageDialog::Show(m_host.get(), QStringLiteral("first"), QStringLiteral("first"),
                                    17);
        QVERIFY(run.acted());
        QVERIFY(!run.timedOut());
    }
    QCOMPARE(shown, MessageDialog::ResultOk);
    QVERIFY(!secondInsideOpen);
    QCOMPARE(secondTitle, QStringLiteral("first")); // nothing of the second shown
    QTRY_COMPARE(second.calls, 1);
    QCOMPARE(second.last, MessageDialog::ResultNotSet);
    const QStringList warnings = m_spy->otherWarnings();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("MessageDialog::Open")),
             qPrintable(warnings.first()));
    m_spy->clear();
}

// An Open for another parent during a running Show: the Show's dialog is not
// deleted under it, the two answer independently, and the replaced one goes after.
void MessageDialogOpenTest::otherParentDuringShowKeepsTheRunningOne()
{
    QWidget other;
    other.resize(300, 200);
    other.show();
    Answers opened;
    QPointer<QDialog> outerDialog;
    QPointer<MessageDialog> openedDialog;
    ModalRun run([&](QDialog* running) {
        outerDialog = running;
        MessageDialog::Open(&other, QString(), QStringLiteral("opened"), 17, nullptr,
                            opened.done());
        openedDialog = showingUnder(&other);
        QTimer::singleShot(0, running, [&, running] {
            if (openedDialog)
                QTest::mouseClick(cancelButton(openedDialog), Qt::LeftButton);
            QTimer::singleShot(0, running,
                               [running] { QTest::mouseClick(okButton(running), Qt::LeftButton); });
        });
    });
    const Result result = MessageDialog::Show(m_host.get(), QString(), QStringLiteral("shown"), 17);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QVERIFY(openedDialog);
    QVERIFY(openedDialog != outerDialog);
    QCOMPARE(result, MessageDialog::ResultOk);
    QTRY_COMPARE(opened.calls, 1);
    QCOMPARE(opened.last, MessageDialog::ResultCancel);
    QTRY_VERIFY(!outerDialog);
    QVERIFY(openedDialog);
}

void MessageDialogOpenTest::twoQuestionsAtOnce()
{
    QWidget other;
    other.resize(300, 200);
    other.show();
    Answers a;
    Answers b;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("a"), 17, nullptr, a.done());
    QPointer<MessageDialog> first = showingUnder(m_host.get());
    MessageDialog::Open(&other, QString(), QStringLiteral("b"), 17, nullptr, b.done());
    QPointer<MessageDialog> second = showingUnder(&other);
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible());

    QTest::mouseClick(cancelButton(second), Qt::LeftButton);
    QTRY_COMPARE(b.calls, 1);
    QCOMPARE(b.last, MessageDialog::ResultCancel);
    QCOMPARE(a.calls, 0);
    QVERIFY(first && first->isVisible());
    QTest::mouseClick(okButton(first), Qt::LeftButton);
    QTRY_COMPARE(a.calls, 1);
    QCOMPARE(a.last, MessageDialog::ResultOk);
    // The replaced first one goes once answered; the second stays shared.
    QTRY_VERIFY(!first);
    QVERIFY(second);
    QCOMPARE(b.calls, 1);
}

// Hidden by the host instead of answered: the caller still hears ResultNotSet once,
// and the dialog asks the next question.
void MessageDialogOpenTest::hiddenWithoutAnswer()
{
    Answers got;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("q"), 17, nullptr, got.done());
    QPointer<MessageDialog> dialog = showingUnder(m_host.get());
    QVERIFY(dialog);
    dialog->hide();
    QCOMPARE(got.calls, 0);
    QTRY_COMPARE(got.calls, 1);
    QCOMPARE(got.last, MessageDialog::ResultNotSet);

    Answers next;
    MessageDialog::Open(m_host.get(), QString(), QStringLiteral("next"), 17, nullptr, next.done());
    QCOMPARE(showingUnder(m_host.get()), dialog.data());
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    QTRY_COMPARE(next.calls, 1);
    QCOMPARE(next.last, MessageDialog::ResultOk);
    QVERIFY(drainPosted());
    QCOMPARE(got.calls, 1);
}

// From a worker thread: reported, nothing made, and done never called (it would run
// on the wrong thread).
void MessageDialogOpenTest::offTheGuiThread()
{
    Answers got;
    QWidget* host = m_host.get();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        MessageDialog::Open(host, QString(), QStringLiteral("q"), 17, nullptr, got.done());
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    expectOnlyRecord(*m_spy, QStringLiteral("QThread::currentThread()不是GUI线程"),
                     QStringLiteral("vantorix::MessageDialog::Open"),
                     QStringLiteral("Dialogs/MessageDialog.cpp"));
    QVERIFY(drainPosted());
    QCOMPARE(got.calls, 0);
    QVERIFY(m_host->findChildren<MessageDialog*>().isEmpty());
}

QTEST_MAIN(MessageDialogOpenTest)
#include "tst_messagedialog_open.moc"
