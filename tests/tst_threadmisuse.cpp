// Public operations called from a thread other than the GUI thread: each reports
// the call with one debug record and gives up before touching anything shared.

#include "TestSupport.h"

#include <Ballons/BallonRegistry_p.h>
#include <Internal/DebugCheck_p.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QGraphicsEffect>
#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vantorix;

namespace {

const QString kMessage = QString::fromWCharArray(vantorix::detail::kOffGuiThreadMessage);
constexpr int kLongDelay = 3600 * 1000;

/// Runs @p work on a thread of its own and waits for it.
void onWorker(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}

LumoBulletin* lastBulletin(QWidget* host)
{
    const auto all = host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
    return all.isEmpty() ? nullptr : all.last();
}

} // namespace

class ThreadMisuseTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offGuiThreadIsReportedAndRefused_data();
    void offGuiThreadIsReportedAndRefused();

private:
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<DebugRecordSpy> m_spy;
};

void ThreadMisuseTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
    m_host->show();
}

void ThreadMisuseTest::cleanup()
{
    LumoMessageDialog::SetDefaultParent(nullptr);
    LumoBulletin::SetDock(nullptr);
    m_host.reset();
    verifyNothingLeft(m_spy);
}

void ThreadMisuseTest::offGuiThreadIsReportedAndRefused_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("date");
    const QString original = QStringLiteral("2020-05-29");
    const QString revised = QStringLiteral("2020-09-22");
    const char* const originals[] = {
        "MessageDialog::Show",
        "LumoMessageDialog::SetDefaultParent",
        "LumoMessageDialog::Show",
        "LumoMessageDialog::SetButtonText",
        "LumoMessageDialog::ConfigDialogSize",
        "LumoBulletin::SingleShot",
        "LumoBulletin::SetDock",
        "LumoBulletin::CloseLater",
        "CustomBallon::CustomBallon",
        "CustomBallon::Get",
        "CustomBallon::Destroy",
        "CustomBallon::Key",
        "BaseDialog::BaseDialog",
        "BaseDialog::SetCentralWidget",
        "BaseDialog::AddBottomButton",
        "BaseDialog::AddBottomStretch",
        "BaseDialog::PushFrontBottomButton",
        "BaseDialog::SetCentralWidgetMargin",
        "BaseDialog::SetMinBoxVisible",
        "BaseDialog::SetMaxBoxVisible",
        "BaseDialog::SetCloseBoxVisible",
        "LumoBulletin::ConfigAction",
        "LumoBulletin::ConfigCloseButton",
        "LumoBulletinBoard::For",
        "LumoBulletinBoard::Post",
        "LumoBulletinBoard::Find",
        "LumoBulletinBoard::Dismiss",
        "LumoBulletinBoard::DismissAll",
        "LumoBulletinBoard::SetMaximumVisible",
        "LumoBulletinBoard::SetMaximumQueued",
        "LumoBulletinBoard::SetPausePolicy",
    };
    for (const char* name : originals)
        QTest::newRow(name) << QString::fromLatin1(name) << original;
    const char* const revisedOnes[] = {
        "LumoMessageDialog::Get",       "LumoBulletin::ConfigIcon", "LumoBulletin::ConfigMessage",
        "LumoBulletin::ConfigProgress", "CustomBallon::ConfigIcon", "CustomBallon::ConfigMessage",
    };
    for (const char* name : revisedOnes)
        QTest::newRow(name) << QString::fromLatin1(name) << revised;
}

void ThreadMisuseTest::offGuiThreadIsReportedAndRefused()
{
    QFETCH(QString, function);
    QFETCH(QString, date);
    QWidget* host = m_host.get();

    // Objects the worker acts on, made here on the GUI thread.
    LumoMessageDialog* styled = nullptr;
    LumoBulletin* bulletin = nullptr;
    CustomBallon* ballon = nullptr;
    std::unique_ptr<BaseDialog> shell;
    QLabel* central = nullptr;
    if (function.startsWith(QLatin1String("LumoMessageDialog::"))
        && function != QLatin1String("LumoMessageDialog::Get")
        && function != QLatin1String("LumoMessageDialog::SetDefaultParent")) {
        styled = LumoMessageDialog::Get(host);
        QVERIFY(styled);
    }
    if (function.startsWith(QLatin1String("LumoBulletin::Config"))
        || function == QLatin1String("LumoBulletin::CloseLater")) {
        LumoBulletin::SingleShot(L"主线程", LumoBulletin::Info, kLongDelay, host);
        bulletin = lastBulletin(host);
        QVERIFY(bulletin);
    }
    LumoBulletinBoard* board = nullptr;
    LumoBulletin* onBoard = nullptr;
    if (function.startsWith(QLatin1String("LumoBulletinBoard::"))
        && function != QLatin1String("LumoBulletinBoard::For")) {
        board = LumoBulletinBoard::For(host);
        QVERIFY(board);
        board->SetMaximumVisible(1);
        onBoard = board->Post(L"主线程", LumoBulletin::Info, kLongDelay, QStringLiteral("k"));
        board->Post(L"排队", LumoBulletin::Info, kLongDelay, QStringLiteral("q"));
    }
    if (function.startsWith(QLatin1String("CustomBallon::"))
        && function != QLatin1String("CustomBallon::CustomBallon")) {
        ballon = new CustomBallon(host);
        ballon->ConfigMessage(L"主线程");
    }
    if (function.startsWith(QLatin1String("BaseDialog::"))
        && function != QLatin1String("BaseDialog::BaseDialog")) {
        shell = std::make_unique<BaseDialog>(host);
        central = new QLabel(QStringLiteral("central"));
        shell->SetCentralWidget(central);
    }
    // The shell's state: the three boxes, the bottom row's items, the central margins.
    const auto shellState = [&shell]() -> QString {
        if (!shell)
            return QString();
        QStringList state;
        for (const char* box : {"TitleBarMinBox", "TitleBarMaxBox", "TitleBarCloseBox"})
            state << QString::number(
                shell->findChild<QWidget*>(QLatin1String(box))->isVisibleTo(shell.get()));
        QLayout* main = shell->layout();
        state << QString::number(main->itemAt(2)->layout()->count());
        const QMargins m = main->itemAt(1)->layout()->contentsMargins();
        state << QString::number(m.left()) << QString::number(m.top());
        return state.join(QLatin1Char(','));
    };
    const QString shellBefore = shellState();
    const std::size_t registrySize = detail::BallonRegistry()->size();
    const int hostChildren = host->children().size();
    const QString ballonKey = ballon ? ballon->Key() : QString();
    QVERIFY(m_spy->records().isEmpty());

    // What each call returns on the worker.
    int result = -1;
    const void* returned = reinterpret_cast<const void*>(1);
    QString text = QStringLiteral("unset");
    std::unique_ptr<QPushButton> loose;
    if (function.startsWith(QLatin1String("BaseDialog::Add"))
        || function.startsWith(QLatin1String("BaseDialog::Push")))
        loose = std::make_unique<QPushButton>();
    QPushButton* looseButton = loose.get();

    onWorker([&] {
        if (function == QLatin1String("MessageDialog::Show"))
            result = MessageDialog::Show(host, QStringLiteral("t"), QStringLiteral("m"),
                                         MessageDialog::BtnOk);
        else if (function == QLatin1String("LumoMessageDialog::Get"))
            returned = LumoMessageDialog::Get(host);
        else if (function == QLatin1String("LumoMessageDialog::SetDefaultParent"))
            LumoMessageDialog::SetDefaultParent(host);
        else if (function == QLatin1String("LumoMessageDialog::Show"))
            result = styled->Show(L"m", LumoMessageDialog::Info, LumoMessageDialog::BtnOk);
        else if (function == QLatin1String("LumoMessageDialog::SetButtonText"))
            returned = styled->SetButtonText({{LumoMessageDialog::BtnOk, QStringLiteral("x")}});
        else if (function == QLatin1String("LumoMessageDialog::ConfigDialogSize"))
            returned = styled->ConfigDialogSize(300, 200);
        else if (function == QLatin1String("LumoBulletin::SingleShot"))
            LumoBulletin::SingleShot(L"m", LumoBulletin::Info, 0, host);
        else if (function == QLatin1String("LumoBulletin::SetDock"))
            LumoBulletin::SetDock(host);
        else if (function == QLatin1String("LumoBulletin::CloseLater"))
            bulletin->CloseLater(0);
        else if (function == QLatin1String("LumoBulletin::ConfigIcon"))
            returned = bulletin->ConfigIcon(LumoBulletin::NoIcon);
        else if (function == QLatin1String("LumoBulletin::ConfigMessage"))
            returned = bulletin->ConfigMessage(L"工作线程");
        else if (function == QLatin1String("LumoBulletin::ConfigProgress"))
            returned = bulletin->ConfigProgress(1, 2);
        else if (function == QLatin1String("LumoBulletin::ConfigAction"))
            returned = bulletin->ConfigAction(QStringLiteral("x"));
        else if (function == QLatin1String("LumoBulletin::ConfigCloseButton"))
            returned = bulletin->ConfigCloseButton(true);
        else if (function == QLatin1String("LumoBulletinBoard::For"))
            returned = LumoBulletinBoard::For(host);
        else if (function == QLatin1String("LumoBulletinBoard::Post"))
            returned = board->Post(L"工作线程", LumoBulletin::Info, 0, QStringLiteral("k"));
        else if (function == QLatin1String("LumoBulletinBoard::Find"))
            returned = board->Find(QStringLiteral("k"));
        else if (function == QLatin1String("LumoBulletinBoard::Dismiss"))
            board->Dismiss(QStringLiteral("k"));
        else if (function == QLatin1String("LumoBulletinBoard::DismissAll"))
            board->DismissAll();
        else if (function == QLatin1String("LumoBulletinBoard::SetMaximumVisible"))
            board->SetMaximumVisible(5);
        else if (function == QLatin1String("LumoBulletinBoard::SetMaximumQueued"))
            board->SetMaximumQueued(0);
        else if (function == QLatin1String("LumoBulletinBoard::SetPausePolicy"))
            board->SetPausePolicy(LumoBulletinBoard::NoPause);
        else if (function == QLatin1String("CustomBallon::CustomBallon"))
            // Built and destroyed on the worker: it never reaches the host.
            delete new CustomBallon(host);
        else if (function == QLatin1String("CustomBallon::Get"))
            returned = CustomBallon::Get(ballonKey);
        else if (function == QLatin1String("CustomBallon::Destroy"))
            CustomBallon::Destroy(ballonKey);
        else if (function == QLatin1String("CustomBallon::Key"))
            text = ballon->Key();
        else if (function == QLatin1String("CustomBallon::ConfigIcon"))
            returned = ballon->ConfigIcon(CustomBallon::NoIcon);
        else if (function == QLatin1String("CustomBallon::ConfigMessage"))
            returned = ballon->ConfigMessage(L"工作线程");
        else if (function == QLatin1String("BaseDialog::BaseDialog"))
            delete new BaseDialog(host);
        else if (function == QLatin1String("BaseDialog::SetCentralWidget"))
            shell->SetCentralWidget(nullptr);
        else if (function == QLatin1String("BaseDialog::AddBottomButton"))
            shell->AddBottomButton(looseButton);
        else if (function == QLatin1String("BaseDialog::AddBottomStretch"))
            shell->AddBottomStretch(1);
        else if (function == QLatin1String("BaseDialog::PushFrontBottomButton"))
            shell->PushFrontBottomButton(looseButton);
        else if (function == QLatin1String("BaseDialog::SetCentralWidgetMargin"))
            shell->SetCentralWidgetMargin(QMargins(9, 9, 9, 9));
        else if (function == QLatin1String("BaseDialog::SetMinBoxVisible"))
            shell->SetMinBoxVisible(true);
        else if (function == QLatin1String("BaseDialog::SetMaxBoxVisible"))
            shell->SetMaxBoxVisible(true);
        else if (function == QLatin1String("BaseDialog::SetCloseBoxVisible"))
            shell->SetCloseBoxVisible(false);
    });

    expectOnlyRecord(*m_spy, kMessage, QStringLiteral("vantorix::") + function, QString(), date);

    // The neutral results.
    if (function.endsWith(QLatin1String("::Show")))
        QCOMPARE(result, 0);
    if (function == QLatin1String("LumoMessageDialog::Get")
        || function == QLatin1String("CustomBallon::Get"))
        QCOMPARE(returned, nullptr);
    if (styled && function != QLatin1String("LumoMessageDialog::Show"))
        QCOMPARE(returned, static_cast<const void*>(styled));
    if (bulletin && function.startsWith(QLatin1String("LumoBulletin::Config")))
        QCOMPARE(returned, static_cast<const void*>(bulletin));
    if (ballon && function.startsWith(QLatin1String("CustomBallon::Config")))
        QCOMPARE(returned, static_cast<const void*>(ballon));
    if (function == QLatin1String("CustomBallon::Key"))
        QVERIFY(text.isEmpty());
    if (function == QLatin1String("LumoBulletinBoard::For")
        || function == QLatin1String("LumoBulletinBoard::Post")
        || function == QLatin1String("LumoBulletinBoard::Find"))
        QCOMPARE(returned, nullptr);

    // Nothing changed: no widget for the host, the registry and the objects as before.
    QCOMPARE(detail::BallonRegistry()->size(), registrySize);
    QCOMPARE(host->children().size(), hostChildren);
    if (ballon) {
        QCOMPARE(CustomBallon::Get(ballonKey), ballon);
        const auto labels = ballon->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[1]->text(), QStringLiteral("主线程"));
        QVERIFY(!labels[0]->isHidden());
    }
    if (board) {
        // Neither the visible one nor the waiting one moved, changed or left.
        QCoreApplication::processEvents();
        QCOMPARE(board->VisibleCount(), 1);
        QCOMPARE(board->QueuedCount(), 1);
        QCOMPARE(board->Find(QStringLiteral("k")), onBoard);
        QVERIFY(!onBoard->graphicsEffect()->inherits("QGraphicsOpacityEffect"));
        const auto labels = onBoard->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels[1]->text(), QStringLiteral("主线程"));
    }
    if (bulletin) {
        QVERIFY(bulletin->findChildren<QPushButton*>().isEmpty());
        const auto labels = bulletin->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels[1]->text(), QStringLiteral("主线程"));
        QVERIFY(!labels[0]->isHidden());
        QVERIFY(labels[2]->isHidden());
        // No exit was started: it is still there after the event loop ran.
        QCoreApplication::processEvents();
        QCOMPARE(lastBulletin(host), bulletin);
        QVERIFY(bulletin->graphicsEffect());
        QVERIFY(!bulletin->graphicsEffect()->inherits("QGraphicsOpacityEffect"));
    }
    if (styled) {
        QVERIFY(!styled->isVisible());
        QCOMPARE(styled->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->text(),
                 QString::fromWCharArray(L"确定"));
        QCOMPARE(styled->minimumSize(), QSize(0, 0));
    }
    if (shell) {
        QCOMPARE(central->parentWidget(), shell.get());
        QVERIFY(!looseButton || !looseButton->parentWidget());
        QCOMPARE(shellState(), shellBefore);
    }

    // A call the worker was refused left no setting behind for later calls.
    if (function == QLatin1String("LumoMessageDialog::SetDefaultParent")) {
        LumoMessageDialog* fresh = LumoMessageDialog::Get(nullptr);
        QVERIFY(fresh);
        QCOMPARE(fresh->parentWidget(), nullptr);
        delete static_cast<QWidget*>(fresh);
    }
    if (function == QLatin1String("LumoBulletin::SetDock")) {
        LumoBulletin::SingleShot(L"m", LumoBulletin::Info, kLongDelay, nullptr);
        QCOMPARE(lastBulletin(host), nullptr);
    }
    if (function == QLatin1String("LumoBulletin::SingleShot")) {
        QCoreApplication::processEvents();
        QCOMPARE(lastBulletin(host), nullptr);
    }
    if (ballon)
        CustomBallon::Destroy(ballonKey);
}

QTEST_MAIN(ThreadMisuseTest)
#include "tst_threadmisuse.moc"
