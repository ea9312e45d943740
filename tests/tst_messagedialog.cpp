#include "TestSupport.h"

#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

using vantorix::MessageDialog;
using Result = MessageDialog::MessageDialogResult;

Q_DECLARE_METATYPE(MessageDialog::MessageDialogResult)

namespace {

// Opens the protected surface that subclasses get.
class ProbeDialog : public MessageDialog
{
public:
    explicit ProbeDialog(QWidget* parent = nullptr)
        : MessageDialog(parent)
    { }
    using MessageDialog::GetButton;
    using MessageDialog::GetDialogResult;
    using MessageDialog::SetButtons;
    using MessageDialog::SetDialogResult;
    using MessageDialog::SetMessage;
};

// A subclass that gives the OK button a meaning of its own.
class OwnOkDialog : public ProbeDialog
{
public:
    using ProbeDialog::ProbeDialog;
    int okCalls = 0;

protected:
    void OnOk() override
    {
        ++okCalls;
        SetDialogResult(ResultCancel);
        accept();
    }
};

const QString kOkStyle = QStringLiteral(
    "QPushButton{background-color:rgba(82,145,221,255);color:rgba(255,255,255,255);"
    "font-family:\"Microsoft YaHei\";font-size:12px;border:1px solid rgba(82,145,221,255);"
    "border-radius:2px;height:24px;padding-left:8px;padding-right:8px;min-width:32px;}"
    "QPushButton:hover{background-color:rgba(45,175,205,255);}"
    "QPushButton:disabled{background-color:rgba(176, 178, 185, 255);"
    "color:rgba(120, 122, 131, 255);border:1px solid rgba(176, 178, 185, 255);}");
const QString kCancelStyle = QStringLiteral(
    "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(82, 145, 221, 255);"
    "font-family:\"Microsoft YaHei\";font-size:12px;border:1px solid rgba(82,145,221,255);"
    "border-radius:2px;height:24px;padding-left:8px;padding-right:8px;min-width:32px;}");

QPushButton* okButton(QWidget* dialog)
{
    return dialog ? dialog->findChild<QPushButton*>(QStringLiteral("OkButton")) : nullptr;
}

QPushButton* cancelButton(QWidget* dialog)
{
    return dialog ? dialog->findChild<QPushButton*>(QStringLiteral("CancelButton")) : nullptr;
}

QLabel* messageLabel(QWidget* dialog)
{
    auto* main = qobject_cast<QBoxLayout*>(dialog->layout());
    QLayout* central = main && main->count() == 3 ? main->itemAt(1)->layout() : nullptr;
    return central && central->count() == 1 ? qobject_cast<QLabel*>(central->itemAt(0)->widget())
                                            : nullptr;
}

/// The shared dialog living under @p parent (or as a window when @p parent is null).
MessageDialog* sharedUnder(QWidget* parent)
{
    if (parent)
        return parent->findChild<MessageDialog*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<MessageDialog*>(w))
            return d;
    }
    return nullptr;
}

void pressEscape(QDialog* d)
{
    QTest::keyClick(d, Qt::Key_Escape);
}

void clickOk(QDialog* d)
{
    QTest::mouseClick(okButton(d), Qt::LeftButton);
}

// What a user saw while the dialog was up.
struct Snapshot
{
    bool okVisible = false;
    bool cancelVisible = false;
    QRect okGeometry;
    QRect cancelGeometry;
    int dialogWidth = 0;
    void take(QDialog* d)
    {
        okVisible = okButton(d)->isVisible();
        cancelVisible = cancelButton(d)->isVisible();
        okGeometry = okButton(d)->geometry();
        cancelGeometry = cancelButton(d)->geometry();
        dialogWidth = d->width();
    }
};

} // namespace

class MessageDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void metaObject();
    void content();
    void buttonsLook();
    void subclassReplacesOk();
    void showEnds_data();
    void showEnds();
    void buttonMasks_data();
    void buttonMasks();
    void everyShowStartsOnTheSameButton();
    void showSetsTitleAndMessageAndClearsIcon();
    void sameParentReusesDialog();
    void otherParentReplacesDialog();
    void nullParentDialogIsReused();
    void showAfterParentDiedBuildsFreshDialog();
    void parentDestroyedDuringShow();
    void nestedQuestionWithOtherParentKeepsOuterShow();
    void deletedButtonIsReported_data();
    void deletedButtonIsReported();
    void deletedLabelIsReported();
    void deletedOkButtonThroughShow();
    void scrollableMessageLooksTheSameWhenItFits();
    void messageWiderThanTheScreenWraps();
    void liveStyleSheetChangeRefits();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QWidget> m_host;
};

void MessageDialogTest::scrollableMessageLooksTheSameWhenItFits()
{
    const QString huge = QStringLiteral("很多行\n").repeated(3000);
    const QString text = QStringLiteral("确定要删除这个文件吗？");
    QImage scrolled, plain;
    auto grabAndLeave = [](QImage& into) {
        return [&into](QDialog* d) {
            into = d->grab().toImage();
            d->reject();
        };
    };
    {
        ModalRun tall([](QDialog* d) {
            QVERIFY(d->height() <= d->screen()->availableGeometry().height());
            d->reject();
        });
        MessageDialog::Show(m_host.get(), QString(), huge, 17);
        QVERIFY(tall.acted());
    }
    {
        ModalRun again(grabAndLeave(scrolled));
        MessageDialog::Show(m_host.get(), QString(), text, 17);
        QVERIFY(again.acted());
        QVERIFY(again.dialog()->findChild<QScrollArea*>());
    }
    auto other = std::make_unique<QWidget>();
    ModalRun fresh(grabAndLeave(plain));
    MessageDialog::Show(other.get(), QString(), text, 17);
    QVERIFY(fresh.acted());
    QVERIFY(!fresh.dialog()->findChild<QScrollArea*>());
    QVERIFY(!plain.isNull());
    QCOMPARE(scrolled.size(), plain.size());
    QVERIFY(scrolled == plain);
}

void MessageDialogTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(640, 480);
}

void MessageDialogTest::cleanup()
{
    // The shared dialog may stay under the host; nothing else may.
    QStringList problems;
    for (QObject* child : m_host->children()) {
        if (!qobject_cast<MessageDialog*>(child))
            problems << QStringLiteral("left under the host: ")
                            + QLatin1String(child->metaObject()->className());
    }
    m_host.reset();
    verifyNothingLeft(m_spy, problems);
}

void MessageDialogTest::metaObject()
{
    const QMetaObject& mo = MessageDialog::staticMetaObject;
    QCOMPARE(mo.className(), "vantorix::MessageDialog");
    QCOMPARE(mo.superClass(), &vantorix::BaseDialog::staticMetaObject);

    QCOMPARE(mo.methodCount() - mo.methodOffset(), 1);
    const QMetaMethod onOk = mo.method(mo.methodOffset());
    QCOMPARE(onOk.methodSignature(), QByteArray("OnOk()"));
    QCOMPARE(onOk.methodType(), QMetaMethod::Slot);
    QCOMPARE(onOk.access(), QMetaMethod::Protected);

    QCOMPARE(mo.enumeratorCount() - mo.enumeratorOffset(), 2);
    const QMetaEnum result = mo.enumerator(mo.enumeratorOffset());
    QCOMPARE(result.name(), "MessageDialogResult");
    QVERIFY(!result.isFlag());
    QCOMPARE(result.keyCount(), 3);
    QCOMPARE(result.keyToValue("ResultNotSet"), 0);
    QCOMPARE(result.keyToValue("ResultCancel"), 1);
    QCOMPARE(result.keyToValue("ResultOk"), 2);
    const QMetaEnum buttons = mo.enumerator(mo.enumeratorOffset() + 1);
    QCOMPARE(buttons.name(), "MessageDialogButton");
    QVERIFY(!buttons.isFlag());
    QCOMPARE(buttons.keyCount(), 3);
    QCOMPARE(buttons.keyToValue("NoButton"), 0);
    QCOMPARE(buttons.keyToValue("BtnOk"), 1);
    QCOMPARE(buttons.keyToValue("BtnCancel"), 16);
}

void MessageDialogTest::content()
{
    ProbeDialog dialog(m_host.get());
    QVERIFY(dialog.objectName().isEmpty());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog.GetDialogResult(), MessageDialog::ResultNotSet);

    QVERIFY(dialog.findChild<QToolButton*>(QStringLiteral("TitleBarMinBox"))->isHidden());
    QVERIFY(dialog.findChild<QToolButton*>(QStringLiteral("TitleBarMaxBox"))->isHidden());
    QVERIFY(!dialog.findChild<QToolButton*>(QStringLiteral("TitleBarCloseBox"))->isHidden());

    QLabel* label = messageLabel(&dialog);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), &dialog);
    QVERIFY(label->text().isEmpty());
    QCOMPARE(label->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(label->font().pixelSize(), 12);
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->styleSheet(), QStringLiteral("QLabel{margin:8px;color:rgba(40,40,51,255);}"));

    auto* main = qobject_cast<QBoxLayout*>(dialog.layout());
    auto* row = qobject_cast<QBoxLayout*>(main->itemAt(2)->layout());
    QVERIFY(row);
    QCOMPARE(row->count(), 3);
    QVERIFY(row->itemAt(0)->spacerItem());
    QCOMPARE(row->stretch(0), 0);
    QCOMPARE(row->itemAt(1)->widget(), cancelButton(&dialog));
    QCOMPARE(row->itemAt(2)->widget(), okButton(&dialog));

    QCOMPARE(dialog.GetButton(MessageDialog::BtnOk), okButton(&dialog));
    QCOMPARE(dialog.GetButton(MessageDialog::BtnCancel), cancelButton(&dialog));
    QCOMPARE(dialog.GetButton(MessageDialog::NoButton), nullptr);
    QCOMPARE(dialog.GetButton(MessageDialog::MessageDialogButton(2)), nullptr);

    dialog.SetDialogResult(MessageDialog::ResultCancel);
    QCOMPARE(dialog.GetDialogResult(), MessageDialog::ResultCancel);
    dialog.SetMessage(QStringLiteral("消息"));
    QCOMPARE(label->text(), QStringLiteral("消息"));
}

void MessageDialogTest::buttonsLook()
{
    ProbeDialog dialog(m_host.get());
    QPushButton* ok = okButton(&dialog);
    QPushButton* cancel = cancelButton(&dialog);
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QString::fromWCharArray(L"确定"));
    QCOMPARE(cancel->text(), QString::fromWCharArray(L"取消"));
    QCOMPARE(ok->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(cancel->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(ok->styleSheet(), kOkStyle);
    QCOMPARE(cancel->styleSheet(), kCancelStyle);

    dialog.resize(300, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // "取消" left of "确定", 8 pixels apart, the row ending 16 pixels from the frame.
    QCOMPARE(ok->x() - cancel->geometry().right() - 1, 8);
    QCOMPARE(ok->geometry().right(), dialog.width() - 1 - 16 - 1);
    QCOMPARE(ok->geometry().bottom(), dialog.height() - 1 - 16 - 1);

    const QImage okImage = ok->grab().toImage();
    const QImage cancelImage = cancel->grab().toImage();
    const int mid = ok->height() / 2;
    QCOMPARE(QColor(okImage.pixel(0, mid)), QColor(82, 145, 221));
    QCOMPARE(QColor(okImage.pixel(3, mid)), QColor(82, 145, 221));
    QCOMPARE(QColor(cancelImage.pixel(0, mid)), QColor(82, 145, 221));
    QCOMPARE(QColor(cancelImage.pixel(3, mid)), QColor(255, 255, 255));
}

void MessageDialogTest::subclassReplacesOk()
{
    OwnOkDialog dialog(m_host.get());
    dialog.SetButtons(MessageDialog::BtnOk);
    ModalRun run(clickOk);
    dialog.setModal(true);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(!run.timedOut());
    QCOMPARE(dialog.okCalls, 1);
    QCOMPARE(dialog.GetDialogResult(), MessageDialog::ResultCancel);
}

using Ending = std::function<void(QDialog*)>;
Q_DECLARE_METATYPE(Ending)

// Each way to end a run, through a dialog's own exec() and through Show(). Both
// buttons accept the dialog; nothing but the buttons writes the result.
void MessageDialogTest::showEnds_data()
{
    QTest::addColumn<Ending>("way");
    QTest::addColumn<bool>("throughShow");
    QTest::addColumn<int>("code");
    QTest::addColumn<Result>("expected");
    // Show runs once before, ended by OK: its answer must not come back.
    QTest::addColumn<bool>("answeredBefore");
    const Ending ok = clickOk;
    const Ending cancel = [](QDialog* d) { QTest::mouseClick(cancelButton(d), Qt::LeftButton); };
    const Ending escape = pressEscape;
    const Ending closeBox = [](QDialog* d) {
        QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("TitleBarCloseBox")),
                          Qt::LeftButton);
    };
    const Ending close = [](QDialog* d) { d->close(); };
    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    QTest::newRow("exec, OK accepts")
        << ok << false << accepted << MessageDialog::ResultOk << false;
    QTest::newRow("exec, Cancel accepts too")
        << cancel << false << accepted << MessageDialog::ResultCancel << false;
    QTest::newRow("exec, Escape rejects")
        << escape << false << rejected << MessageDialog::ResultNotSet << false;
    QTest::newRow("Show, OK button") << ok << true << accepted << MessageDialog::ResultOk << false;
    QTest::newRow("Show, Cancel button")
        << cancel << true << accepted << MessageDialog::ResultCancel << false;
    QTest::newRow("Show, Escape") << escape << true << rejected << MessageDialog::ResultNotSet
                                  << false;
    QTest::newRow("Show, title bar close box")
        << closeBox << true << rejected << MessageDialog::ResultNotSet << false;
    QTest::newRow("Show, close request")
        << close << true << rejected << MessageDialog::ResultNotSet << false;
    QTest::newRow("Show, Escape after an answered run")
        << escape << true << rejected << MessageDialog::ResultNotSet << true;
    QTest::newRow("Show, close request after an answered run")
        << close << true << rejected << MessageDialog::ResultNotSet << true;
    QTest::newRow("Show, Cancel after an answered run")
        << cancel << true << accepted << MessageDialog::ResultCancel << true;
}

void MessageDialogTest::showEnds()
{
    QFETCH(Ending, way);
    QFETCH(bool, throughShow);
    QFETCH(int, code);
    QFETCH(Result, expected);
    QFETCH(bool, answeredBefore);
    if (answeredBefore) {
        ModalRun first(clickOk);
        QCOMPARE(MessageDialog::Show(m_host.get(), QStringLiteral("问题"), QStringLiteral("先"),
                                     MessageDialog::BtnOk | MessageDialog::BtnCancel),
                 MessageDialog::ResultOk);
        QVERIFY(!first.timedOut());
    }
    ModalRun run(way);
    if (!throughShow) {
        ProbeDialog dialog(m_host.get());
        dialog.SetButtons(MessageDialog::BtnOk | MessageDialog::BtnCancel);
        dialog.setModal(true);
        QCOMPARE(dialog.exec(), code);
        QVERIFY(run.acted());
        QVERIFY(!run.timedOut());
        QCOMPARE(dialog.GetDialogResult(), expected);
        return;
    }
    const Result result
        = MessageDialog::Show(m_host.get(), QStringLiteral("问题"), QStringLiteral("继续吗？"),
                              MessageDialog::BtnOk | MessageDialog::BtnCancel);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QCOMPARE(result, expected);
    // Hidden, not destroyed: it waits for the next call.
    QVERIFY(run.dialog());
    QCOMPARE(run.dialog()->result(), code);
    QCOMPARE(run.dialog(), sharedUnder(m_host.get()));
    QVERIFY(!run.dialog()->isVisible());
    QVERIFY(run.dialog()->isModal());
}

void MessageDialogTest::buttonMasks_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("NoButton") << 0 << false << false;
    QTest::newRow("BtnOk") << 1 << true << false;
    QTest::newRow("BtnCancel") << 16 << false << true;
    QTest::newRow("both") << 17 << true << true;
    QTest::newRow("2 means nothing") << 2 << false << false;
    QTest::newRow("32 means nothing") << 32 << false << false;
    QTest::newRow("every bit") << -1 << true << true;
    QTest::newRow("INT_MAX") << INT_MAX << true << true;
    QTest::newRow("INT_MIN means nothing") << INT_MIN << false << false;
}

void MessageDialogTest::buttonMasks()
{
    QFETCH(int, buttons);
    QFETCH(bool, ok);
    QFETCH(bool, cancel);
    // An earlier call leaves the opposite state behind, so nothing is inherited.
    ModalRun first(pressEscape);
    MessageDialog::Show(m_host.get(), QString(), QStringLiteral("x"),
                        (ok ? 0 : MessageDialog::BtnOk) | (cancel ? 0 : MessageDialog::BtnCancel));
    QVERIFY(!first.timedOut());

    Snapshot seen;
    ModalRun run([&seen](QDialog* d) {
        seen.take(d);
        pressEscape(d);
    });
    const Result result
        = MessageDialog::Show(m_host.get(), QString(), QStringLiteral("x"), buttons);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QCOMPARE(result, MessageDialog::ResultNotSet);
    QCOMPARE(seen.okVisible, ok);
    QCOMPARE(seen.cancelVisible, cancel);
    if (ok && cancel)
        QVERIFY(seen.cancelGeometry.right() < seen.okGeometry.left());
    // Whatever the mask, the shared dialog is the only widget it adds to the host.
    QCOMPARE(m_host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // A shown button still answers.
    if (cancel) {
        ModalRun answer([](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        QCOMPARE(MessageDialog::Show(m_host.get(), QString(), QStringLiteral("x"), buttons),
                 MessageDialog::ResultCancel);
        QVERIFY(!answer.timedOut());
    }
}

void MessageDialogTest::everyShowStartsOnTheSameButton()
{
    // The shared instance keeps the focus a run left behind; Enter must still
    // answer the accented OK on the next run, and Cancel when it is alone.
    const struct
    {
        int buttons;
        Qt::Key key;
        bool moveFocusFirst;
        Result expected;
    } runs[] = {
        {MessageDialog::BtnOk | MessageDialog::BtnCancel, Qt::Key_Return, false,
         MessageDialog::ResultOk},
        {MessageDialog::BtnOk | MessageDialog::BtnCancel, Qt::Key_Return, true,
         MessageDialog::ResultCancel},
        {MessageDialog::BtnOk | MessageDialog::BtnCancel, Qt::Key_Enter, false,
         MessageDialog::ResultOk},
        {MessageDialog::BtnCancel, Qt::Key_Return, false, MessageDialog::ResultCancel},
        {MessageDialog::BtnOk | MessageDialog::BtnCancel, Qt::Key_Return, false,
         MessageDialog::ResultOk},
    };
    for (const auto& step : runs) {
        QString startedOn;
        ModalRun run([&](QDialog* d) {
            QWidget* focused = d->focusWidget();
            startedOn = focused ? focused->objectName() : QString();
            if (step.moveFocusFirst)
                cancelButton(d)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d->focusWidget(), step.key);
        });
        const Result result
            = MessageDialog::Show(m_host.get(), QString(), QStringLiteral("x"), step.buttons);
        QVERIFY(!run.timedOut());
        QCOMPARE(startedOn, step.buttons == MessageDialog::BtnCancel
                                ? QStringLiteral("CancelButton")
                                : QStringLiteral("OkButton"));
        QCOMPARE(result, step.expected);
    }
}

void MessageDialogTest::showSetsTitleAndMessageAndClearsIcon()
{
    ModalRun first(pressEscape);
    MessageDialog::Show(m_host.get(), QStringLiteral("一"), QStringLiteral("a"),
                        MessageDialog::BtnOk);
    MessageDialog* dialog = sharedUnder(m_host.get());
    QVERIFY(dialog);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    dialog->setWindowIcon(QIcon(pixmap));
    QVERIFY(!dialog->windowIcon().isNull());

    // Wider than the smallest dialog, narrower than the screen.
    const QString text = QString(QStringLiteral("很长的一行消息，")).repeated(4);
    bool iconCleared = false;
    QString title, barTitle, shown;
    int textWidth = 0, labelWidth = 0, lineHeight = 0, labelHeight = 0;
    ModalRun run([&](QDialog* d) {
        iconCleared = d->windowIcon().isNull();
        title = d->windowTitle();
        barTitle = d->findChild<QLabel*>(QStringLiteral("TitleBarTitle"))->text();
        QLabel* label = messageLabel(d);
        shown = label->text();
        textWidth = label->fontMetrics().horizontalAdvance(text);
        labelWidth = label->contentsRect().width();
        lineHeight = label->fontMetrics().height();
        labelHeight = label->sizeHint().height();
        pressEscape(d);
    });
    MessageDialog::Show(m_host.get(), QStringLiteral("标题二"), text, MessageDialog::BtnOk);
    QVERIFY(!run.timedOut());
    QVERIFY(iconCleared);
    QCOMPARE(title, QStringLiteral("标题二"));
    QCOMPARE(barTitle, QStringLiteral("标题二"));
    QCOMPARE(shown, text);
    // One line, and the dialog wide enough to show it whole.
    QVERIFY(textWidth > 248);
    QVERIFY2(labelHeight < 2 * lineHeight + 16, qPrintable(QString::number(labelHeight)));
    QVERIFY2(labelWidth >= textWidth,
             qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(textWidth)));

    // A short question afterwards gets a small dialog again.
    int shortWidth = 0;
    ModalRun third([&shortWidth](QDialog* d) {
        shortWidth = d->width();
        pressEscape(d);
    });
    MessageDialog::Show(m_host.get(), QString(), QStringLiteral("短"), MessageDialog::BtnOk);
    QVERIFY(!third.timedOut());
    QCOMPARE(shortWidth, 248);
}

void MessageDialogTest::sameParentReusesDialog()
{
    ModalRun first(clickOk);
    QCOMPARE(MessageDialog::Show(m_host.get(), QString(), QStringLiteral("1"), 17),
             MessageDialog::ResultOk);
    QPointer<QDialog> dialog = first.dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("MessageDialog"));
    QCOMPARE(dialog->parentWidget(), m_host.get());
    // The name is given once, at creation.
    dialog->setObjectName(QStringLiteral("Renamed"));

    ModalRun second(pressEscape);
    QCOMPARE(MessageDialog::Show(m_host.get(), QString(), QStringLiteral("2"), 17),
             MessageDialog::ResultNotSet);
    QCOMPARE(second.dialog(), dialog.data());
    QCOMPARE(dialog->objectName(), QStringLiteral("Renamed"));
    QCOMPARE(m_host->findChildren<MessageDialog*>().size(), 1);
}

void MessageDialogTest::otherParentReplacesDialog()
{
    ModalRun first(pressEscape);
    MessageDialog::Show(m_host.get(), QString(), QStringLiteral("1"), 17);
    QPointer<QDialog> old = first.dialog();
    QVERIFY(old);

    auto other = std::make_unique<QWidget>();
    ModalRun second(clickOk);
    QCOMPARE(MessageDialog::Show(other.get(), QString(), QStringLiteral("2"), 17),
             MessageDialog::ResultOk);
    QVERIFY(!second.timedOut());
    QPointer<QDialog> fresh = second.dialog();
    QVERIFY(fresh);
    QVERIFY(fresh != old);
    QCOMPARE(fresh->parentWidget(), other.get());
    QCOMPARE(fresh->objectName(), QStringLiteral("MessageDialog"));
    QTRY_VERIFY(old.isNull());
    QVERIFY(m_host->children().isEmpty());

    ModalRun third(pressEscape);
    MessageDialog::Show(other.get(), QString(), QStringLiteral("3"), 17);
    QCOMPARE(third.dialog(), fresh.data());
    other.reset();
    QVERIFY(fresh.isNull());
}

void MessageDialogTest::nullParentDialogIsReused()
{
    ModalRun first(pressEscape);
    MessageDialog::Show(nullptr, QString(), QStringLiteral("1"), 17);
    QPointer<QDialog> dialog = first.dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), nullptr);
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->objectName(), QStringLiteral("MessageDialog"));

    ModalRun second(clickOk);
    QCOMPARE(MessageDialog::Show(nullptr, QString(), QStringLiteral("2"), 17),
             MessageDialog::ResultOk);
    QCOMPARE(second.dialog(), dialog.data());

    // A call with a real parent replaces the window-level dialog.
    ModalRun third(pressEscape);
    MessageDialog::Show(m_host.get(), QString(), QStringLiteral("3"), 17);
    QCOMPARE(third.dialog()->parentWidget(), m_host.get());
    QTRY_VERIFY(dialog.isNull());
}

void MessageDialogTest::showAfterParentDiedBuildsFreshDialog()
{
    auto parent = std::make_unique<QWidget>();
    ModalRun first(pressEscape);
    MessageDialog::Show(parent.get(), QString(), QStringLiteral("1"), 17);
    QPointer<QDialog> old = first.dialog();
    QVERIFY(old);
    parent.reset();
    QVERIFY(old.isNull());

    // A new parent may well reuse the dead one's address.
    parent = std::make_unique<QWidget>();
    ModalRun second(clickOk);
    QCOMPARE(MessageDialog::Show(parent.get(), QString(), QStringLiteral("2"), 17),
             MessageDialog::ResultOk);
    QVERIFY(second.dialog());
    QCOMPARE(second.dialog()->parentWidget(), parent.get());
    QCOMPARE(second.dialog()->objectName(), QStringLiteral("MessageDialog"));
}

void MessageDialogTest::parentDestroyedDuringShow()
{
    auto parent = std::make_unique<QWidget>();
    ModalRun run([&parent](QDialog*) { parent.reset(); });
    const Result result = MessageDialog::Show(parent.get(), QString(), QStringLiteral("1"), 17);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
    QCOMPARE(result, MessageDialog::ResultNotSet);
    QVERIFY(!parent);
    QVERIFY(!run.dialog());

    // The next call starts over with a fresh dialog.
    ModalRun next(clickOk);
    QCOMPARE(MessageDialog::Show(m_host.get(), QString(), QStringLiteral("2"), 17),
             MessageDialog::ResultOk);
    QCOMPARE(next.dialog()->parentWidget(), m_host.get());
}

// A second question from a timer or slot while a Show runs, for another parent:
// it gets a dialog of its own, and the running one stays until its caller has the
// answer; only then is it deleted.
void MessageDialogTest::nestedQuestionWithOtherParentKeepsOuterShow()
{
    auto other = std::make_unique<QWidget>();
    Result inner = MessageDialog::ResultNotSet;
    bool innerTimedOut = true;
    bool outerShownAfterInner = false;
    QPointer<QDialog> innerDialog;
    QPointer<QDialog> outerDialog;
    ModalRun outer([&](QDialog* running) {
        outerDialog = running;
        ModalRun nested(clickOk, running);
        inner = MessageDialog::Show(other.get(), QString(), QStringLiteral("inner"), 17);
        innerTimedOut = nested.timedOut();
        innerDialog = nested.dialog();
        outerShownAfterInner = running->isVisible();
        // The caller of the outer Show answers only now.
        QTimer::singleShot(0, running, [running] { clickOk(running); });
    });
    const Result result = MessageDialog::Show(m_host.get(), QString(), QStringLiteral("outer"), 17);
    QVERIFY(outer.acted());
    QVERIFY(!outer.timedOut());
    QVERIFY(!innerTimedOut);
    QCOMPARE(inner, MessageDialog::ResultOk);
    QVERIFY(outerShownAfterInner);
    QCOMPARE(result, MessageDialog::ResultOk);
    QVERIFY(innerDialog);
    QCOMPARE(innerDialog->parentWidget(), other.get());
    QVERIFY(outerDialog != innerDialog);
    // The replaced dialog goes once its Show has returned.
    QTRY_VERIFY(!outerDialog);

    ModalRun again(pressEscape);
    MessageDialog::Show(other.get(), QString(), QStringLiteral("again"), 17);
    QCOMPARE(again.dialog(), innerDialog.data());
}

void MessageDialogTest::deletedButtonIsReported_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("survivorHidden");

    const QString okMissing = QStringLiteral("this->m_mpButtons[MessageDialogButton::BtnOk]为空");
    const QString cancelMissing
        = QStringLiteral("this->m_mpButtons[MessageDialogButton::BtnCancel]为空");
    const QString item = QStringLiteral("item为空");
    // OK missing: the call gives up before it reaches Cancel, which keeps its state.
    QTest::newRow("OK gone, show both") << "ok" << 1 << 17 << QStringList {okMissing} << true;
    QTest::newRow("OK gone, show Cancel") << "ok" << 17 << 16 << QStringList {okMissing} << false;
    QTest::newRow("Cancel gone, show both")
        << "cancel" << 0 << 17 << QStringList {cancelMissing} << false;
    // Hiding all skips the missing entry and goes on.
    QTest::newRow("OK gone, hide all") << "ok" << 17 << 0 << QStringList {item} << true;
    QTest::newRow("Cancel gone, hide all") << "cancel" << 17 << 0 << QStringList {item} << true;
    QTest::newRow("both gone, hide all") << "both" << 17 << 0 << QStringList {item, item} << true;
    QTest::newRow("both gone, show both") << "both" << 17 << 17 << QStringList {okMissing} << true;
}

void MessageDialogTest::deletedButtonIsReported()
{
    QFETCH(QString, deleted);
    QFETCH(int, before);
    QFETCH(int, buttons);
    QFETCH(QStringList, messages);
    QFETCH(bool, survivorHidden);

    ProbeDialog dialog(m_host.get());
    dialog.SetButtons(before);
    QPointer<QPushButton> ok = okButton(&dialog);
    QPointer<QPushButton> cancel = cancelButton(&dialog);
    if (deleted != QLatin1String("cancel"))
        delete ok;
    if (deleted != QLatin1String("ok"))
        delete cancel;
    QCOMPARE(dialog.GetButton(MessageDialog::BtnOk), ok.data());
    QCOMPARE(dialog.GetButton(MessageDialog::BtnCancel), cancel.data());

    dialog.SetButtons(buttons);
    QCOMPARE(m_spy->malformed(), 0);
    QCOMPARE(m_spy->messages(), messages);
    for (const DebugRecord& r : m_spy->records()) {
        QCOMPARE(r.function, QStringLiteral("vantorix::MessageDialog::SetButtons"));
        QCOMPARE(r.date, QStringLiteral("2020-05-29"));
        QCOMPARE(r.author, QStringLiteral("VantoRixInfo"));
        QVERIFY2(r.file.endsWith(QLatin1String("Dialogs/MessageDialog.cpp")), qPrintable(r.file));
    }
    if (QPushButton* survivor = ok ? ok.data() : cancel.data())
        QCOMPARE(survivor->isHidden(), survivorHidden);
    m_spy->clear();
}

void MessageDialogTest::deletedLabelIsReported()
{
    ProbeDialog dialog(m_host.get());
    delete messageLabel(&dialog);
    dialog.SetMessage(QStringLiteral("lost"));
    expectOnlyRecord(*m_spy, QStringLiteral("this->m_pLblMessage为空"),
                     QStringLiteral("vantorix::MessageDialog::SetMessage"),
                     QStringLiteral("Dialogs/MessageDialog.cpp"));
}

void MessageDialogTest::deletedOkButtonThroughShow()
{
    ModalRun first(pressEscape);
    MessageDialog::Show(m_host.get(), QString(), QStringLiteral("1"), 16);
    QVERIFY(first.dialog());
    delete okButton(first.dialog());
    QVERIFY(m_spy->records().isEmpty());

    bool cancelVisible = false;
    ModalRun second([&](QDialog* d) {
        cancelVisible = cancelButton(d)->isVisible();
        pressEscape(d);
    });
    // Cancel was shown by the first call; OK's report stops this call before Cancel.
    QCOMPARE(MessageDialog::Show(m_host.get(), QString(), QStringLiteral("2"), 1),
             MessageDialog::ResultNotSet);
    QVERIFY(!second.timedOut());
    QVERIFY(cancelVisible);
    expectOnlyRecord(*m_spy, QStringLiteral("this->m_mpButtons[MessageDialogButton::BtnOk]为空"),
                     QStringLiteral("vantorix::MessageDialog::SetButtons"),
                     QStringLiteral("Dialogs/MessageDialog.cpp"));
}

// 80 long lines: wider and taller than the screen. They wrap in a left-aligned
// column that scrolls up and down only, as the styled question's do; the next short
// question looks as a fresh dialog's does.
void MessageDialogTest::messageWiderThanTheScreenWraps()
{
    const QString line = QStringLiteral("这是一条很长的消息，").repeated(20);
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QString::number(i) + line.left(40 + (i * 37) % 160);
    const QString text = lines.join(QLatin1Char('\n'));
    bool checked = false;
    ModalRun run([&](QDialog* d) {
        const auto finish = qScopeGuard([d] { d->reject(); });
        const QSize screen = d->screen()->availableGeometry().size();
        QVERIFY(d->width() <= screen.width() && d->height() <= screen.height());
        auto* area = d->findChild<QScrollArea*>();
        QVERIFY(area);
        auto* label = qobject_cast<QLabel*>(area->widget());
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(label->width() <= area->viewport()->width());
        QVERIFY(d->rect().contains(QRect(okButton(d)->mapTo(d, QPoint()), okButton(d)->size())));
        checked = true;
    });
    MessageDialog::Show(m_host.get(), QString(), text, 17);
    QVERIFY(checked);

    const QString shortText = QStringLiteral("确定要删除这个文件吗？");
    QImage after, fresh;
    ModalRun again([&](QDialog* d) {
        after = d->grab().toImage();
        d->reject();
    });
    MessageDialog::Show(m_host.get(), QString(), shortText, 17);
    QVERIFY(again.acted());
    QLabel* label = qobject_cast<QLabel*>(again.dialog()->findChild<QScrollArea*>()->widget());
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    auto other = std::make_unique<QWidget>();
    ModalRun first([&](QDialog* d) {
        fresh = d->grab().toImage();
        d->reject();
    });
    MessageDialog::Show(other.get(), QString(), shortText, 17);
    QVERIFY(first.acted());
    QCOMPARE(after.size(), fresh.size());
    QVERIFY(after == fresh);
}

// A host's application style sheet with larger fonts arrives while the question
// shows: the dialog fits its message again, and the title keeps the bar's font.
void MessageDialogTest::liveStyleSheetChangeRefits()
{
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    // A question that once scrolled leaves its label in a scroll area.
    {
        ModalRun tall([](QDialog* d) { d->reject(); });
        MessageDialog::Show(m_host.get(), QString(), QStringLiteral("行\n").repeated(2000), 17);
        QVERIFY(tall.acted());
    }
    const QString text = QStringLiteral("文件已保存，是否打开所在的文件夹？");
    bool checked = false;
    ModalRun run([&](QDialog* d) {
        const auto finish = qScopeGuard([d] { d->reject(); });
        auto* area = d->findChild<QScrollArea*>();
        QVERIFY(area);
        auto* label = qobject_cast<QLabel*>(area->widget());
        const int before = label->sizeHint().width();
        qApp->setStyleSheet(QStringLiteral("QLabel{font-size:28px} QPushButton{font-size:30px;"
                                           "padding:10px 24px;min-height:44px}"));
        QTRY_VERIFY(label->sizeHint().width() > before);
        // The whole message in view, without a scroll bar, the buttons inside.
        QTRY_VERIFY(area->viewport()->width() >= label->sizeHint().width());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(d->rect().contains(QRect(okButton(d)->mapTo(d, QPoint()), okButton(d)->size())));
        auto* title = d->findChild<QLabel*>(QStringLiteral("TitleBarTitle"));
        QVERIFY(title);
        QCOMPARE(title->fontInfo().pixelSize(), 12);
        QVERIFY(title->sizeHint().height() <= title->height());
        checked = true;
    });
    MessageDialog::Show(m_host.get(), QStringLiteral("提示"), text, 17);
    QVERIFY(checked);
}

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
