// The styled question asked without blocking (Open), remembered answers
// ("不再询问") and details behind a toggle; and Get() while a question runs.

#include "TestSupport.h"

#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

using vantorix::LumoMessageDialog;
using Dlg = LumoMessageDialog;

namespace {

QPushButton* buttonOf(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// What a done callback saw: how often, with what, and whether it ran inside Open().
// Also the usual context of a question, so that a test that fails early leaves no
// callback behind that writes into its finished stack frame.
struct Answers : QObject
{
    int calls = 0;
    Dlg::MessageDialogResult last = Dlg::ResultNotSet;
    bool insideOpen = false;
    bool opening = false;

    Dlg::ResultHandler handler()
    {
        return [this](Dlg::MessageDialogResult result) {
            ++calls;
            last = result;
            insideOpen = insideOpen || opening;
        };
    }
};

void openWith(LumoMessageDialog* dialog, Answers& answers, int buttons, const QObject* context,
              const std::wstring& text = L"要保存修改吗？")
{
    answers.opening = true;
    dialog->Open(text, Dlg::Warning, buttons, context, answers.handler());
    answers.opening = false;
}

void openOn(LumoMessageDialog* dialog, Answers& answers, int buttons)
{
    openWith(dialog, answers, buttons, &answers);
}

// Every object of the dialog's tree, as class and object name, in tree order.
QStringList treeOf(QObject* root)
{
    QStringList out;
    for (QObject* child : root->findChildren<QObject*>())
        out << QStringLiteral("%1 %2").arg(QLatin1String(child->metaObject()->className()),
                                           child->objectName());
    return out;
}

} // namespace

class AsyncQuestionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openAnswersFromTheEventLoop_data();
    void openAnswersFromTheEventLoop();
    void openLooksLikeShowAndBlocksOnlyItsParent();
    void contextDestroyedClosesWithoutAnswer();
    void parentDestroyedAnswersNotSet_data();
    void parentDestroyedAnswersNotSet();
    void getDuringRunningShowLetsItFinish_data();
    void getDuringRunningShowLetsItFinish();
    void twoQuestionsOpenAtOnce();
    void askingAnInstanceThatIsShowing();
    void contextThatGoesWithTheDialog_data();
    void contextThatGoesWithTheDialog();
    void askedAgainFromTheAnswerOfADyingDialog();

    void dontAskAgainRoundTrip();
    void answersThatAreNeverStored_data();
    void answersThatAreNeverStored();
    void storedAnswerOutsideTheMaskAsks();
    void garbledStoredAnswerAsksWithOneWarning();
    void resetForgetsOneOrAll();

    void extrasAreMadeOnlyWhenAsked();
    void detailsToggleShowsPlainTextAndGrows();
    void copyTakesMessageThenDetails();
    void detailsTakenAwayWhileOpenGiveBackTheirRoom();
    void keysAreEntriesOfTheirOwn();
    void detailsWrapTextWithoutBreaks_data();
    void detailsWrapTextWithoutBreaks();

private:
    QPointer<QWidget> m_host;
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_store;
    bool m_guardFired = false;
};

void AsyncQuestionsTest::init()
{
    m_guardFired = false;
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = new QWidget;
    m_host->setObjectName(QStringLiteral("host"));
    m_host->resize(480, 360);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("answers.ini")),
                                          QSettings::IniFormat);
    Dlg::SetDontAskAgainStore(m_store.get());
}

void AsyncQuestionsTest::cleanup()
{
    delete m_host;
    Dlg::SetDontAskAgainStore(nullptr);
    m_store.reset();
    m_dir.reset();
    QStringList problems;
    if (m_guardFired)
        problems << QStringLiteral("a modal run had to be ended by the fallback");
    verifyNothingLeft(m_spy, problems);
}

void AsyncQuestionsTest::openAnswersFromTheEventLoop_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expected");
    const int yesNo = Dlg::BtnYes | Dlg::BtnNo | Dlg::BtnCancel;
    QTest::newRow("click Yes") << "ButtonYes" << yesNo << int(Dlg::ResultYes);
    QTest::newRow("click No") << "ButtonNo" << yesNo << int(Dlg::ResultNo);
    QTest::newRow("click Cancel") << "ButtonCancel" << yesNo << int(Dlg::ResultCancel);
    QTest::newRow("Return takes the primary") << "return" << yesNo << int(Dlg::ResultYes);
    QTest::newRow("Esc") << "escape" << yesNo << int(Dlg::ResultNotSet);
    QTest::newRow("close request") << "close" << int(Dlg::BtnOk) << int(Dlg::ResultNotSet);
    QTest::newRow("hidden by the host") << "hide" << int(Dlg::BtnOk) << int(Dlg::ResultNotSet);
}

void AsyncQuestionsTest::openAnswersFromTheEventLoop()
{
    QFETCH(QString, how);
    QFETCH(int, buttons);
    QFETCH(int, expected);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));

    const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host);
    Answers answers;
    openOn(dialog, answers, buttons);
    // Returned at once, the question up, nothing answered yet.
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(answers.calls, 0);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    if (how == QLatin1String("return"))
        QTest::keyClick(dialog, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        dialog->close();
    else if (how == QLatin1String("hide"))
        dialog->hide();
    else
        QTest::mouseClick(buttonOf(dialog, qPrintable(how)), Qt::LeftButton);
    // Not from inside the click or the key: from the event loop.
    QCOMPARE(answers.calls, 0);
    QTRY_COMPARE(answers.calls, 1);
    QCOMPARE(int(answers.last), expected);
    QVERIFY(!answers.insideOpen);
    // Spent once answered: it deletes itself, and answers only once.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(answers.calls, 1);
}

void AsyncQuestionsTest::openLooksLikeShowAndBlocksOnlyItsParent()
{
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    const int buttons = Dlg::BtnOk | Dlg::BtnCancel;

    QImage shown;
    LumoMessageDialog* blocking = Dlg::Get(m_host);
    ModalRun run(ModalRun::on(blocking), [&shown](QDialog* d) {
        shown = d->grab().toImage();
        d->reject();
    });
    blocking->Show(L"要保存修改吗？", Dlg::Warning, buttons);
    m_guardFired = m_guardFired || run.timedOut();

    // Another top-level window of the host, with a button to press.
    QWidget other;
    other.resize(200, 100);
    auto* press = new QPushButton(QStringLiteral("press"), &other);
    press->setGeometry(10, 10, 100, 30);
    QSignalSpy otherClicks(press, &QPushButton::clicked);
    auto* hostButton = new QPushButton(QStringLiteral("host"), m_host);
    hostButton->setGeometry(10, 10, 100, 30);
    hostButton->show();
    QSignalSpy hostClicks(hostButton, &QPushButton::clicked);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host);
    Answers answers;
    openOn(dialog, answers, buttons);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->grab().toImage(), shown);
    QCOMPARE(QApplication::focusWidget(), buttonOf(dialog, "ButtonOk"));

    // Through the window system, where modality applies: the parent is blocked,
    // the other window is not.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 25));
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 25));
    QTRY_COMPARE(otherClicks.count(), 1);
    QCOMPARE(hostClicks.count(), 0);
    QCOMPARE(answers.calls, 0);

    QTest::mouseClick(buttonOf(dialog, "ButtonOk"), Qt::LeftButton);
    QTRY_COMPARE(answers.calls, 1);
    QCOMPARE(answers.last, Dlg::ResultOk);
    QTRY_VERIFY(dialog.isNull());
}

void AsyncQuestionsTest::contextDestroyedClosesWithoutAnswer()
{
    auto context = std::make_unique<QObject>();
    const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host);
    Answers answers;
    openWith(dialog, answers, Dlg::BtnOk, context.get());
    QVERIFY(dialog->isVisible());
    context.reset();
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(dialog.isNull());
    // Give a late answer every chance to arrive.
    QCoreApplication::processEvents();
    QCOMPARE(answers.calls, 0);
}

void AsyncQuestionsTest::parentDestroyedAnswersNotSet_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("calls");
    QTest::newRow("no context") << "none" << 1;
    QTest::newRow("a context that lives on") << "other" << 1;
    // The parent is the context as well: it is destroyed before the answer.
    QTest::newRow("the parent as context") << "parent" << 0;
}

void AsyncQuestionsTest::parentDestroyedAnswersNotSet()
{
    QFETCH(QString, context);
    QFETCH(int, calls);
    QObject other;
    auto* parent = new QWidget(m_host, Qt::Window);
    parent->show();
    const QObject* guard = context == QLatin1String("other")    ? &other
                           : context == QLatin1String("parent") ? parent
                                                                : nullptr;
    const QPointer<LumoMessageDialog> dialog = Dlg::Get(parent);
    Answers answers;
    openWith(dialog, answers, Dlg::BtnOk | Dlg::BtnCancel, guard);
    QVERIFY(dialog->isVisible());
    delete parent;
    QVERIFY(dialog.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(answers.calls, calls);
    QCOMPARE(answers.last, Dlg::ResultNotSet);
}

void AsyncQuestionsTest::getDuringRunningShowLetsItFinish_data()
{
    QTest::addColumn<bool>("simple");
    QTest::newRow("Get and a styled question") << false;
    QTest::newRow("a simple question") << true;
}

// A timer asks a second question while the first one's Show runs: the first one
// still answers what its user pressed, and only then goes.
void AsyncQuestionsTest::getDuringRunningShowLetsItFinish()
{
    QFETCH(bool, simple);
    const QPointer<LumoMessageDialog> outer = Dlg::Get(m_host);
    QPointer<LumoMessageDialog> inner;
    int innerResult = -1;
    bool outerAliveAfterInner = false;
    ModalRun run(ModalRun::on(outer), [&](QDialog*) {
        if (simple) {
            ModalRun answerSimple(
                [](QDialog* d) { return d->inherits("vantorix::MessageDialog"); },
                [](QDialog* d) { QTest::mouseClick(buttonOf(d, "OkButton"), Qt::LeftButton); });
            innerResult = vantorix::MessageDialog::Show(m_host, QStringLiteral("标题"),
                                                        QStringLiteral("简单的问题"),
                                                        vantorix::MessageDialog::BtnOk);
            m_guardFired = m_guardFired || answerSimple.timedOut();
        } else {
            inner = Dlg::Get(m_host);
            QVERIFY(inner && inner != outer);
            ModalRun answerInner(ModalRun::on(inner), [](QDialog* d) {
                QTest::mouseClick(buttonOf(d, "ButtonNo"), Qt::LeftButton);
            });
            innerResult = inner->Show(L"第二个问题", Dlg::Info, Dlg::BtnYes | Dlg::BtnNo);
            m_guardFired = m_guardFired || answerInner.timedOut();
        }
        // Round the event loop, where a deferred deletion of the first would run.
        QTest::qWait(20);
        outerAliveAfterInner = !outer.isNull() && outer->isVisible();
        if (outer)
            QTest::mouseClick(buttonOf(outer, "ButtonOk"), Qt::LeftButton);
    });
    const Dlg::MessageDialogResult result
        = outer->Show(L"第一个问题", Dlg::Warning, Dlg::BtnOk | Dlg::BtnCancel);
    m_guardFired = m_guardFired || run.timedOut();
    QVERIFY(outerAliveAfterInner);
    QCOMPARE(result, Dlg::ResultOk);
    QCOMPARE(innerResult, simple ? int(vantorix::MessageDialog::ResultOk) : int(Dlg::ResultNo));
    if (!simple) {
        // Replaced while it ran, it goes once its Show has returned.
        QVERIFY(outer);
        QTRY_VERIFY(outer.isNull());
        QVERIFY(inner);
    }
}

void AsyncQuestionsTest::twoQuestionsOpenAtOnce()
{
    auto* first = new QWidget(m_host, Qt::Window);
    auto* second = new QWidget(m_host, Qt::Window);
    first->show();
    second->show();
    const QPointer<LumoMessageDialog> a = Dlg::Get(first);
    Answers answersA;
    openOn(a, answersA, Dlg::BtnYes | Dlg::BtnNo);
    // A second Get leaves the open question alone.
    const QPointer<LumoMessageDialog> b = Dlg::Get(second);
    Answers answersB;
    openOn(b, answersB, Dlg::BtnOk | Dlg::BtnCancel);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(a && a->isVisible());
    QVERIFY(b && b->isVisible());

    QTest::mouseClick(buttonOf(b, "ButtonCancel"), Qt::LeftButton);
    QTRY_COMPARE(answersB.calls, 1);
    QCOMPARE(answersB.last, Dlg::ResultCancel);
    QVERIFY(a && a->isVisible());
    QCOMPARE(answersA.calls, 0);
    QTest::mouseClick(buttonOf(a, "ButtonNo"), Qt::LeftButton);
    QTRY_COMPARE(answersA.calls, 1);
    QCOMPARE(answersA.last, Dlg::ResultNo);
    QTRY_VERIFY(a.isNull() && b.isNull());
    QCOMPARE(answersB.calls, 1);
}

void AsyncQuestionsTest::askingAnInstanceThatIsShowing()
{
    const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host);
    Answers first;
    openWith(dialog, first, Dlg::BtnOk | Dlg::BtnCancel, &first, L"第一个");
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();

    // A second Open: refused with a warning, answered ResultNotSet from the loop.
    Answers second;
    openWith(dialog, second, Dlg::BtnYes, &second, L"第二个");
    QCOMPARE(second.calls, 0);
    QCOMPARE(m_spy->otherWarnings().size(), 1);
    QVERIFY(m_spy->otherWarnings().first().contains(
        QLatin1String("vantorix::LumoMessageDialog::Open")));
    m_spy->clear();
    QTRY_COMPARE(second.calls, 1);
    QCOMPARE(second.last, Dlg::ResultNotSet);
    QVERIFY(!second.insideOpen);

    // A Show: refused as a nested Show is.
    QCOMPARE(dialog->Show(L"第三个", Dlg::Info, Dlg::BtnYes), Dlg::ResultNotSet);
    expectOnlyRecord(*m_spy, QString::fromWCharArray(L"dialog正在显示"),
                     QStringLiteral("vantorix::LumoMessageDialog::Show"),
                     QStringLiteral("Dialogs/LumoMessageDialog.cpp"));

    // The first question is untouched: its text and buttons, and its answer.
    bool showsFirst = false;
    for (QLabel* label : labels)
        showsFirst = showsFirst || label->text() == QStringLiteral("第一个");
    QVERIFY(showsFirst);
    QVERIFY(buttonOf(dialog, "ButtonOk")->isVisible());
    QVERIFY(!buttonOf(dialog, "ButtonYes")->isVisible());
    QTest::mouseClick(buttonOf(dialog, "ButtonOk"), Qt::LeftButton);
    QTRY_COMPARE(first.calls, 1);
    QCOMPARE(first.last, Dlg::ResultOk);
    QTRY_VERIFY(dialog.isNull());

    // An Open while a Show runs is refused the same way.
    const QPointer<LumoMessageDialog> blocking = Dlg::Get(m_host);
    Answers during;
    ModalRun run(ModalRun::on(blocking), [&](QDialog* d) {
        openOn(static_cast<LumoMessageDialog*>(d), during, Dlg::BtnOk);
        QTest::mouseClick(buttonOf(d, "ButtonYes"), Qt::LeftButton);
    });
    QCOMPARE(blocking->Show(L"显示中", Dlg::Info, Dlg::BtnYes | Dlg::BtnNo), Dlg::ResultYes);
    m_guardFired = m_guardFired || run.timedOut();
    QTRY_COMPARE(during.calls, 1);
    QCOMPARE(during.last, Dlg::ResultNotSet);
    QCOMPARE(m_spy->otherWarnings().size(), 1);
    m_spy->clear();
    blocking->deleteLater();
}

void AsyncQuestionsTest::contextThatGoesWithTheDialog_data()
{
    QTest::addColumn<bool>("child");
    QTest::newRow("the dialog itself") << false;
    QTest::newRow("a child of the dialog") << true;
}

// A context that dies only after the dialog's own part has gone: the parent's end
// still answers once, and nothing already freed is touched when the context goes.
void AsyncQuestionsTest::contextThatGoesWithTheDialog()
{
    QFETCH(bool, child);
    auto* parent = new QWidget(m_host, Qt::Window);
    parent->show();
    const QPointer<LumoMessageDialog> dialog = Dlg::Get(parent);
    QObject* context = child ? new QObject(dialog) : static_cast<QObject*>(dialog.data());
    Answers answers;
    openWith(dialog, answers, Dlg::BtnOk | Dlg::BtnCancel, context);
    QVERIFY(dialog->isVisible());
    delete parent;
    QVERIFY(dialog.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(answers.calls, 1);
    QCOMPARE(answers.last, Dlg::ResultNotSet);
    QVERIFY(!answers.insideOpen);
}

// The answer a dialog gives as its parent goes asks that same dialog again: refused
// as on any showing instance, and answered too, once, after the first callback.
void AsyncQuestionsTest::askedAgainFromTheAnswerOfADyingDialog()
{
    auto* parent = new QWidget(m_host, Qt::Window);
    parent->show();
    LumoMessageDialog* dialog = Dlg::Get(parent);
    Answers first;
    Answers again;
    dialog->Open(L"第一个", Dlg::Warning, Dlg::BtnOk, &first,
                 [&first, &again, dialog](Dlg::MessageDialogResult result) {
                     ++first.calls;
                     first.last = result;
                     openWith(dialog, again, Dlg::BtnOk, &again, L"第二个");
                 });
    delete parent;
    QCOMPARE(first.calls, 1);
    QCOMPARE(first.last, Dlg::ResultNotSet);
    QCOMPARE(m_spy->otherWarnings().size(), 1);
    m_spy->clear();
    QCoreApplication::processEvents();
    QCOMPARE(again.calls, 1);
    QCOMPARE(again.last, Dlg::ResultNotSet);
    QVERIFY(!again.insideOpen);
}

void AsyncQuestionsTest::dontAskAgainRoundTrip()
{
    const QString key = QStringLiteral("overwrite");
    const int buttons = Dlg::BtnYes | Dlg::BtnNo | Dlg::BtnCancel;
    LumoMessageDialog* dialog = Dlg::Get(m_host)->SetDontAskAgain(key);
    QCheckBox* box = dialog->findChild<QCheckBox*>();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("不再询问"));
    ModalRun run(ModalRun::on(dialog), [](QDialog* d) {
        QCheckBox* check = d->findChild<QCheckBox*>();
        QVERIFY(check && check->isVisible() && !check->isChecked());
        // At the left of the row, the buttons still at the right.
        QPushButton* cancel = buttonOf(d, "ButtonCancel");
        QVERIFY(check->mapTo(d, QPoint()).x() + check->width() < cancel->mapTo(d, QPoint()).x());
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
        QVERIFY(check->isChecked());
        QTest::mouseClick(buttonOf(d, "ButtonNo"), Qt::LeftButton);
    });
    QCOMPARE(dialog->Show(L"覆盖已有的文件吗？", Dlg::Warning, buttons), Dlg::ResultNo);
    m_guardFired = m_guardFired || run.timedOut();
    QCOMPARE(m_store->value(QStringLiteral("VantoRixInfo/DontAskAgain/overwrite")).toString(),
             QStringLiteral("ResultNo"));
    // Written to the file, not only held in memory.
    QSettings reread(m_store->fileName(), QSettings::IniFormat);
    QCOMPARE(reread.value(QStringLiteral("VantoRixInfo/DontAskAgain/overwrite")).toString(),
             QStringLiteral("ResultNo"));

    // Asked again: answered at once, nothing shown.
    LumoMessageDialog* again = Dlg::Get(m_host)->SetDontAskAgain(key);
    ModalRun never(
        ModalRun::on(again), [](QDialog* d) { d->reject(); }, 200);
    QCOMPARE(again->Show(L"覆盖已有的文件吗？", Dlg::Warning, buttons), Dlg::ResultNo);
    QVERIFY(!never.acted());
    QVERIFY(!again->isVisible());

    const QPointer<LumoMessageDialog> opened = Dlg::Get(m_host)->SetDontAskAgain(key);
    Answers answers;
    openOn(opened, answers, buttons);
    QVERIFY(!opened->isVisible());
    QCOMPARE(answers.calls, 0);
    QTRY_COMPARE(answers.calls, 1);
    QCOMPARE(answers.last, Dlg::ResultNo);
    QTRY_VERIFY(opened.isNull());

    // Another key is asked.
    LumoMessageDialog* other = Dlg::Get(m_host)->SetDontAskAgain(QStringLiteral("delete"));
    ModalRun asked(ModalRun::on(other), [](QDialog* d) { d->reject(); });
    QCOMPARE(other->Show(L"删除吗？", Dlg::Warning, buttons), Dlg::ResultNotSet);
    QVERIFY(asked.acted());
    other->deleteLater();
}

void AsyncQuestionsTest::answersThatAreNeverStored_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Cancel, checked") << "ButtonCancel" << true << false;
    QTest::newRow("Esc, checked") << "escape" << true << false;
    QTest::newRow("close request, checked") << "close" << true << false;
    QTest::newRow("Yes, unchecked") << "ButtonYes" << false << false;
    QTest::newRow("Yes, checked") << "ButtonYes" << true << true;
}

void AsyncQuestionsTest::answersThatAreNeverStored()
{
    QFETCH(QString, how);
    QFETCH(bool, checked);
    QFETCH(bool, stored);
    const QPointer<LumoMessageDialog> dialog
        = Dlg::Get(m_host)->SetDontAskAgain(QStringLiteral("k"));
    Answers answers;
    openOn(dialog, answers, Dlg::BtnYes | Dlg::BtnCancel);
    dialog->findChild<QCheckBox*>()->setChecked(checked);
    if (how == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        dialog->close();
    else
        QTest::mouseClick(buttonOf(dialog, qPrintable(how)), Qt::LeftButton);
    QTRY_COMPARE(answers.calls, 1);
    QCOMPARE(m_store->contains(QStringLiteral("VantoRixInfo/DontAskAgain/k")), stored);
    QTRY_VERIFY(dialog.isNull());
}

void AsyncQuestionsTest::storedAnswerOutsideTheMaskAsks()
{
    m_store->setValue(QStringLiteral("VantoRixInfo/DontAskAgain/k"), QStringLiteral("ResultYes"));
    LumoMessageDialog* dialog = Dlg::Get(m_host)->SetDontAskAgain(QStringLiteral("k"));
    ModalRun run(ModalRun::on(dialog),
                 [](QDialog* d) { QTest::mouseClick(buttonOf(d, "ButtonOk"), Qt::LeftButton); });
    QCOMPARE(dialog->Show(L"只有确定", Dlg::Info, Dlg::BtnOk | Dlg::BtnCancel), Dlg::ResultOk);
    m_guardFired = m_guardFired || run.timedOut();
    QVERIFY(run.acted());
    dialog->deleteLater();
}

void AsyncQuestionsTest::garbledStoredAnswerAsksWithOneWarning()
{
    m_store->setValue(QStringLiteral("VantoRixInfo/DontAskAgain/broken"), QStringLiteral("Yes!"));
    const QPointer<LumoMessageDialog> dialog
        = Dlg::Get(m_host)->SetDontAskAgain(QStringLiteral("broken"));
    Answers answers;
    openOn(dialog, answers, Dlg::BtnYes | Dlg::BtnNo);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_spy->otherWarnings().size(), 1);
    QVERIFY(m_spy->otherWarnings().first().contains(QLatin1String("\"broken\"")));
    m_spy->clear();
    QTest::mouseClick(buttonOf(dialog, "ButtonYes"), Qt::LeftButton);
    QTRY_COMPARE(answers.calls, 1);
    QCOMPARE(answers.last, Dlg::ResultYes);
    // Unchecked: the garbled value stays as it was.
    QCOMPARE(m_store->value(QStringLiteral("VantoRixInfo/DontAskAgain/broken")).toString(),
             QStringLiteral("Yes!"));
    QTRY_VERIFY(dialog.isNull());
}

void AsyncQuestionsTest::resetForgetsOneOrAll()
{
    const QString group = QStringLiteral("VantoRixInfo/DontAskAgain/");
    m_store->setValue(group + QStringLiteral("a"), QStringLiteral("ResultOk"));
    m_store->setValue(group + QStringLiteral("b"), QStringLiteral("ResultYes"));
    m_store->setValue(QStringLiteral("Host/own"), 7);
    Dlg::ResetDontAskAgain(QStringLiteral("a"));
    QVERIFY(!m_store->contains(group + QStringLiteral("a")));
    QVERIFY(m_store->contains(group + QStringLiteral("b")));
    Dlg::ResetDontAskAgain();
    QVERIFY(!m_store->contains(group + QStringLiteral("b")));
    QCOMPARE(m_store->value(QStringLiteral("Host/own")).toInt(), 7);
}

void AsyncQuestionsTest::extrasAreMadeOnlyWhenAsked()
{
    const auto lookOf = [this](LumoMessageDialog* dialog) {
        QImage look;
        ModalRun run(ModalRun::on(dialog), [&look](QDialog* d) {
            look = d->grab().toImage();
            d->reject();
        });
        dialog->Show(L"消息", Dlg::Info, Dlg::BtnOk | Dlg::BtnCancel);
        m_guardFired = m_guardFired || run.timedOut();
        return look;
    };
    const QPointer<LumoMessageDialog> plain = Dlg::Get(m_host);
    const QStringList before = treeOf(plain);
    const int methods = plain->metaObject()->methodCount();
    const QImage plainLook = lookOf(plain);
    QVERIFY(!plainLook.isNull());

    LumoMessageDialog* asked = Dlg::Get(m_host);
    asked->SetDontAskAgain(QStringLiteral("k"))->SetDetails(QStringLiteral("第 1 行"));
    QVERIFY(asked->findChild<QCheckBox*>());
    QVERIFY(asked->findChild<QPlainTextEdit*>());
    // An empty key and empty details take them away again.
    asked->SetDontAskAgain(QString())->SetDetails(QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(plain.isNull());
    QCOMPARE(treeOf(asked), before);
    QCOMPARE(asked->metaObject()->methodCount(), methods);
    // Pixel for pixel as a question that never had them.
    QCOMPARE(lookOf(asked), plainLook);
    asked->deleteLater();
}

void AsyncQuestionsTest::detailsToggleShowsPlainTextAndGrows()
{
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("<b>第 %1 行</b>").arg(i);
    const QString details = lines.join(QLatin1Char('\n'));
    const QPointer<LumoMessageDialog> dialog
        = Dlg::Get(m_host)->SetDontAskAgain(QStringLiteral("k"))->SetDetails(details);
    Answers answers;
    openOn(dialog, answers, Dlg::BtnOk | Dlg::BtnCancel);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* toggle = dialog->findChild<QToolButton*>(QStringLiteral("LumoDialogDetailsToggle"));
    auto* area = dialog->findChild<QPlainTextEdit*>();
    QVERIFY(toggle && area);
    QCOMPARE(toggle->text(), QStringLiteral("详细信息"));
    QVERIFY(!toggle->accessibleName().isEmpty());
    QVERIFY(!dialog->findChild<QCheckBox*>()->accessibleName().isEmpty());
    QVERIFY(toggle->isVisible());
    QVERIFY(!area->isVisible());
    // Under the message, above the buttons.
    QLabel* message = nullptr;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        message = label->wordWrap() ? label : message;
    QVERIFY(message);
    QVERIFY(toggle->mapTo(dialog, QPoint()).y() > message->mapTo(dialog, QPoint()).y());
    QVERIFY(toggle->mapTo(dialog, QPoint()).y()
            < buttonOf(dialog, "ButtonOk")->mapTo(dialog, QPoint()).y());

    // Tab reaches the check box and the toggle.
    QSet<QWidget*> reached;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QVERIFY(reached.contains(toggle));
    QVERIFY(reached.contains(dialog->findChild<QCheckBox*>()));

    const int folded = dialog->height();
    toggle->click();
    QVERIFY(area->isVisible());
    QVERIFY(area->height() <= 200);
    QVERIFY(area->height() > 100);
    QCOMPARE(dialog->height(), folded + area->height() + 4);
    QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
    // Plain text, read-only, selectable, scrolling.
    QCOMPARE(area->toPlainText(), details);
    QVERIFY(area->isReadOnly());
    QVERIFY(area->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    toggle->click();
    QVERIFY(!area->isVisible());
    QCOMPARE(dialog->height(), folded);

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(answers.calls, 1);
    QTRY_VERIFY(dialog.isNull());
}

void AsyncQuestionsTest::copyTakesMessageThenDetails()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host)->SetDetails(QStringLiteral("错误码 0x80070005"));
    QString copied;
    ModalRun run(ModalRun::on(dialog), [&copied](QDialog* d) {
        if (!QTest::qWaitForWindowExposed(d))
            return;
        QGuiApplication::clipboard()->clear();
        // The copy shortcut is the window's: it needs the window active, which a
        // loaded machine may not have made it yet.
        QApplication::setActiveWindow(d);
        if (!QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }))
            return;
        QTest::keyClick(buttonOf(d, "ButtonOk"), Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        d->reject();
    });
    dialog->Show(L"无法写入文件。", Dlg::Error, Dlg::BtnOk);
    m_guardFired = m_guardFired || run.timedOut();
    QCOMPARE(copied, QStringLiteral("无法写入文件。\n\n错误码 0x80070005"));
    dialog->deleteLater();
}

// Details removed while the question is up, unfolded: the dialog is as tall as the
// same question that never had them, not left with an empty stretch.
void AsyncQuestionsTest::detailsTakenAwayWhileOpenGiveBackTheirRoom()
{
    const QPointer<LumoMessageDialog> plain = Dlg::Get(m_host);
    Answers plainAnswers;
    openOn(plain, plainAnswers, Dlg::BtnOk);
    const int plainHeight = plain->height();
    QTest::keyClick(plain, Qt::Key_Escape);
    QTRY_COMPARE(plainAnswers.calls, 1);

    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("第 %1 行").arg(i);
    const QPointer<LumoMessageDialog> dialog
        = Dlg::Get(m_host)->SetDetails(lines.join(QLatin1Char('\n')));
    Answers answers;
    openOn(dialog, answers, Dlg::BtnOk);
    auto* toggle = dialog->findChild<QToolButton*>(QStringLiteral("LumoDialogDetailsToggle"));
    QVERIFY(toggle);
    toggle->click();
    QVERIFY(dialog->height() > plainHeight);
    dialog->SetDetails(QString());
    QCOMPARE(dialog->height(), plainHeight);
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(answers.calls, 1);
    QTRY_VERIFY(dialog.isNull() && plain.isNull());
}

void AsyncQuestionsTest::keysAreEntriesOfTheirOwn()
{
    // Answers stored through the dialog, as a user gives them.
    const auto answer = [this](const QString& key, const char* button) {
        const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host)->SetDontAskAgain(key);
        Answers answers;
        openOn(dialog, answers, Dlg::BtnYes | Dlg::BtnNo);
        dialog->findChild<QCheckBox*>()->setChecked(true);
        QTest::mouseClick(buttonOf(dialog, button), Qt::LeftButton);
        QTRY_COMPARE(answers.calls, 1);
        QTRY_VERIFY(dialog.isNull());
    };
    // What a question under @p key gets: the stored answer at once, or none (it asks,
    // and is turned away); -1 when it did not end.
    const auto stored = [this](const QString& key) -> int {
        const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host)->SetDontAskAgain(key);
        Answers answers;
        openOn(dialog, answers, Dlg::BtnYes | Dlg::BtnNo);
        const bool atOnce = QTest::qWaitFor([&answers] { return answers.calls > 0; }, 200);
        if (!atOnce && dialog)
            dialog->reject();
        if (!QTest::qWaitFor([&] { return answers.calls == 1 && dialog.isNull(); }))
            return -1;
        return atOnce ? int(answers.last) : int(Dlg::ResultNotSet);
    };
    answer(QStringLiteral("files"), "ButtonYes");
    answer(QStringLiteral("files/overwrite"), "ButtonNo");
    answer(QStringLiteral("a\\b"), "ButtonNo");
    answer(QStringLiteral("100%"), "ButtonYes");
    QCOMPARE(stored(QStringLiteral("files/overwrite")), int(Dlg::ResultNo));
    QCOMPARE(stored(QStringLiteral("files")), int(Dlg::ResultYes));
    QCOMPARE(stored(QStringLiteral("a\\b")), int(Dlg::ResultNo));
    QCOMPARE(stored(QStringLiteral("a/b")), int(Dlg::ResultNotSet));
    QCOMPARE(stored(QStringLiteral("100%")), int(Dlg::ResultYes));

    Dlg::ResetDontAskAgain(QStringLiteral("files"));
    QCOMPARE(stored(QStringLiteral("files")), int(Dlg::ResultNotSet));
    QCOMPARE(stored(QStringLiteral("files/overwrite")), int(Dlg::ResultNo));
    // Keys that QSettings would read as the group itself forget nothing else.
    Dlg::ResetDontAskAgain(QStringLiteral("/"));
    Dlg::ResetDontAskAgain(QStringLiteral("//"));
    QCOMPARE(stored(QStringLiteral("files/overwrite")), int(Dlg::ResultNo));
    QCOMPARE(stored(QStringLiteral("a\\b")), int(Dlg::ResultNo));
    // A plain key keeps its plain place in the store.
    answer(QStringLiteral("plain"), "ButtonYes");
    QCOMPARE(m_store->value(QStringLiteral("VantoRixInfo/DontAskAgain/plain")).toString(),
             QStringLiteral("ResultYes"));
    Dlg::ResetDontAskAgain();
    QCOMPARE(stored(QStringLiteral("files/overwrite")), int(Dlg::ResultNotSet));
}

void AsyncQuestionsTest::detailsWrapTextWithoutBreaks_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("anywhere");
    QTest::newRow("lines of words") << QStringLiteral("word ").repeated(400) << false;
    QTest::newRow("Chinese without spaces")
        << QStringLiteral("无法写入文件").repeated(300) << false;
    QTest::newRow("a hex dump of one line")
        << QStringLiteral("0123456789abcdef").repeated(2048) << true;
    QTest::newRow("words, then a base64 blob")
        << QStringLiteral("Trace: ") + QStringLiteral("QUJDRA==").repeated(100) << true;
}

void AsyncQuestionsTest::detailsWrapTextWithoutBreaks()
{
    QFETCH(QString, details);
    QFETCH(bool, anywhere);
    const QPointer<LumoMessageDialog> dialog = Dlg::Get(m_host)->SetDetails(details);
    Answers answers;
    openOn(dialog, answers, Dlg::BtnOk);
    auto* toggle = dialog->findChild<QToolButton*>(QStringLiteral("LumoDialogDetailsToggle"));
    auto* area = dialog->findChild<QPlainTextEdit*>();
    QVERIFY(toggle && area);
    toggle->click();
    QVERIFY(area->isVisible());
    // Text without a break opportunity for long is wrapped anywhere; text that has
    // them wraps at them as before.
    QCOMPARE(area->wordWrapMode(),
             anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(area->toPlainText(), details);
    QCOMPARE(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(answers.calls, 1);
    QTRY_VERIFY(dialog.isNull());
}

QTEST_MAIN(AsyncQuestionsTest)
#include "tst_asyncquestions.moc"
