#include "TestSupport.h"

#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

using vantorix::CustomBallon;
using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;
using vantorix::MessageDialog;

namespace {

struct Heard
{
    QPointer<QObject> object;
    QAccessible::Event type;
    QVariant value;
};

// What a screen reader would be told, in order. The handler only records: asking
// for interfaces here would fill Qt's cache in an order no real reader uses.
QVector<Heard>& heard()
{
    static QVector<Heard> events;
    return events;
}

void record(QAccessibleEvent* event)
{
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    heard().append({event->object(), event->type(), value});
}

int count(QAccessible::Event type, const QObject* object = nullptr)
{
    int n = 0;
    for (const Heard& h : qAsConst(heard()))
        n += h.type == type && (!object || h.object == object);
    return n;
}

int countFor(const QObject* object)
{
    int n = 0;
    for (const Heard& h : qAsConst(heard()))
        n += h.object == object;
    return n;
}

QString word(int kind)
{
    static const wchar_t* const words[] = {L"信息", L"警告", L"错误", L"等待", L"成功", L"关闭"};
    return kind >= 1 && kind <= 6 ? QString::fromWCharArray(words[kind - 1]) : QString();
}

struct Spoken
{
    QAccessible::Role role;
    QString name;
    QString description;
};

Spoken spokenOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        return {QAccessible::NoRole, QStringLiteral("<no interface>"), QString()};
    return {iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description)};
}

LumoBulletin* onlyBulletin(QWidget* parent)
{
    const auto all = parent->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
    return all.size() == 1 ? all.first() : nullptr;
}

/// The bulletin's progress surface: its label with the fixed 160-pixel width.
QLabel* progressLabelOf(LumoBulletin* bulletin)
{
    for (QLabel* label : bulletin->findChildren<QLabel*>()) {
        if (label->minimumWidth() == 160 && label->maximumWidth() == 160)
            return label;
    }
    return nullptr;
}

const QString kMessage = QString::fromWCharArray(L"磁盘空间不足");

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void spokenForEachIconKind_data();
    void spokenForEachIconKind();
    void messageDialogIsNamedByItsTitle_data();
    void messageDialogIsNamedByItsTitle();
    void oneAlertPerShow();
    void dialogsAlertOncePerShow();
    void nothingForAWidgetNeverShown();
    void changesWhileShownAreTold();
    void bulletinProgressIsAProgressBar();
    void noticeLeavesFocusAlone();
    void ctrlCCopiesPlainMessage_data();
    void ctrlCCopiesPlainMessage();
    void selectableMessageKeepsLookAndEnter();
    void titleBarBoxesNamedAndReachable();

private:
    QWidget* shownHost();

    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QWidget> m_host;
};

void AccessibilityTest::initTestCase()
{
    // The offscreen platform sends nothing until its own accessibility object is
    // switched on; QAccessible::setActive alone does not do it.
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    QVERIFY(platform && platform->accessibility());
    platform->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(&record);
}

void AccessibilityTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(600, 400);
    heard().clear();
}

void AccessibilityTest::cleanup()
{
    m_host.reset();
    heard().clear();
    verifyNothingLeft(m_spy);
}

QWidget* AccessibilityTest::shownHost()
{
    m_host->show();
    if (!QTest::qWaitForWindowExposed(m_host.get()))
        return nullptr;
    return m_host.get();
}

void AccessibilityTest::spokenForEachIconKind_data()
{
    addIconKindRows();
}

// One table for the three widgets that show an icon: what each says of itself and
// of its icon, for every icon kind.
void AccessibilityTest::spokenForEachIconKind()
{
    QFETCH(int, kind);
    const QString severity = word(kind);
    const std::wstring message = kMessage.toStdWString();

    LumoBulletin::SingleShot(message, LumoBulletin::BulletinIcon(kind), 60000, m_host.get());
    LumoBulletin* bulletin = onlyBulletin(m_host.get());
    QVERIFY(bulletin);
    Spoken s = spokenOf(bulletin);
    QCOMPARE(s.role, QAccessible::AlertMessage);
    QCOMPARE(s.name, kMessage);
    QCOMPARE(s.description, severity);

    auto* anchor = new QWidget(m_host.get());
    anchor->setGeometry(100, 100, 50, 20);
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::BallonIcon(kind))->ConfigMessage(message);
    s = spokenOf(ballon);
    QCOMPARE(s.role, QAccessible::AlertMessage);
    QCOMPARE(s.name, kMessage);
    QCOMPARE(s.description, severity);

    for (QWidget* widget : {static_cast<QWidget*>(bulletin), static_cast<QWidget*>(ballon)}) {
        QLabel* icon = widget->findChildren<QLabel*>().value(0);
        QVERIFY(icon);
        QCOMPARE(icon->accessibleName(), severity);
        if (!severity.isEmpty())
            QCOMPARE(spokenOf(icon).role, QAccessible::Graphic);
    }

    Spoken dialogSpoken;
    Spoken iconSpoken;
    LumoMessageDialog* dialog = LumoMessageDialog::Get(m_host.get());
    QVERIFY(dialog);
    ModalRun run(ModalRun::on(dialog), [&](QDialog* d) {
        dialogSpoken = spokenOf(d);
        QLabel* icon = d->findChildren<QLabel*>().value(0);
        iconSpoken = icon ? spokenOf(icon) : Spoken {QAccessible::NoRole, QString(), QString()};
        d->reject();
    });
    dialog->Show(message, LumoMessageDialog::MessageDialogIcon(kind), LumoMessageDialog::BtnOk);
    QVERIFY(run.acted() && !run.timedOut());
    QCOMPARE(dialogSpoken.role, QAccessible::Dialog);
    // It has no title: its severity names it, and comes first in what it says.
    QCOMPARE(dialogSpoken.name, severity);
    QCOMPARE(dialogSpoken.description,
             severity.isEmpty() ? kMessage : severity + QString::fromWCharArray(L"：") + kMessage);
    QCOMPARE(iconSpoken.name, severity);
}

void AccessibilityTest::messageDialogIsNamedByItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("with a title") << QString::fromWCharArray(L"提示");
    QTest::newRow("without a title") << QString();
}

void AccessibilityTest::messageDialogIsNamedByItsTitle()
{
    QFETCH(QString, title);
    Spoken s;
    ModalRun run([&](QDialog* d) {
        s = spokenOf(d);
        d->reject();
    });
    MessageDialog::Show(m_host.get(), title, kMessage, MessageDialog::BtnOk);
    QVERIFY(run.acted() && !run.timedOut());
    QCOMPARE(s.role, QAccessible::Dialog);
    QCOMPARE(s.name, title);
    QCOMPARE(s.description, kMessage);
}

void AccessibilityTest::oneAlertPerShow()
{
    QVERIFY(shownHost());
    LumoBulletin::SingleShot(kMessage.toStdWString(), LumoBulletin::Warning, 60000, m_host.get());
    LumoBulletin* bulletin = onlyBulletin(m_host.get());
    QVERIFY(bulletin && bulletin->isVisible());
    QCOMPARE(count(QAccessible::Alert), 1);
    QCOMPARE(count(QAccessible::Alert, bulletin), 1);

    heard().clear();
    auto* anchor = new QWidget(m_host.get());
    anchor->setGeometry(100, 100, 50, 20);
    anchor->show();
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::Error)->ConfigMessage(kMessage.toStdWString());
    QCOMPARE(count(QAccessible::Alert), 0);
    ballon->show();
    QCOMPARE(count(QAccessible::Alert, ballon), 1);
    // Each time it becomes visible again, once.
    ballon->hide();
    ballon->show();
    QCOMPARE(count(QAccessible::Alert, ballon), 2);
    QCOMPARE(count(QAccessible::Alert), 2);
}

void AccessibilityTest::dialogsAlertOncePerShow()
{
    for (int round = 0; round < 2; ++round) {
        heard().clear();
        int alertsWhileOpen = -1;
        ModalRun run([&](QDialog* d) {
            alertsWhileOpen = count(QAccessible::Alert, d);
            d->reject();
        });
        MessageDialog::Show(m_host.get(), QString(), kMessage, MessageDialog::BtnOk);
        QVERIFY(run.acted() && !run.timedOut());
        QCOMPARE(alertsWhileOpen, 1);
        QCOMPARE(count(QAccessible::Alert), 1);
    }

    heard().clear();
    LumoMessageDialog* dialog = LumoMessageDialog::Get(m_host.get());
    QVERIFY(dialog);
    QCOMPARE(count(QAccessible::Alert), 0);
    ModalRun run(ModalRun::on(dialog), [](QDialog* d) { d->reject(); });
    dialog->Show(kMessage.toStdWString(), LumoMessageDialog::Error, LumoMessageDialog::BtnOk);
    QVERIFY(run.acted() && !run.timedOut());
    QCOMPARE(count(QAccessible::Alert, dialog), 1);
    QCOMPARE(count(QAccessible::Alert), 1);
}

// The host stays hidden, so nothing of the library is ever on screen.
void AccessibilityTest::nothingForAWidgetNeverShown()
{
    LumoBulletin::SingleShot(kMessage.toStdWString(), LumoBulletin::Info, 60000, m_host.get());
    LumoBulletin* bulletin = onlyBulletin(m_host.get());
    QVERIFY(bulletin && !bulletin->isVisible());
    bulletin->ConfigMessage(L"另一条消息")->ConfigIcon(LumoBulletin::Error)->ConfigProgress(1, 4);

    auto* anchor = new QWidget(m_host.get());
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::Warning)->ConfigMessage(kMessage.toStdWString());
    ballon->show(); // visible in itself, but its host never is

    QVERIFY(LumoMessageDialog::Get(m_host.get()));

    QCOMPARE(count(QAccessible::Alert), 0);
    QCOMPARE(count(QAccessible::ValueChanged), 0);
    QCOMPARE(count(QAccessible::DescriptionChanged), 0);
    QCOMPARE(countFor(bulletin), 0);
    QCOMPARE(countFor(ballon), 0);
}

void AccessibilityTest::changesWhileShownAreTold()
{
    QVERIFY(shownHost());
    LumoBulletin::SingleShot(kMessage.toStdWString(), LumoBulletin::Info, 60000, m_host.get());
    LumoBulletin* bulletin = onlyBulletin(m_host.get());
    QVERIFY(bulletin);
    heard().clear();

    bulletin->ConfigMessage(L"导出完成");
    QCOMPARE(count(QAccessible::NameChanged, bulletin), 1);
    QCOMPARE(spokenOf(bulletin).name, QString::fromWCharArray(L"导出完成"));
    bulletin->ConfigIcon(LumoBulletin::Success);
    QCOMPARE(count(QAccessible::DescriptionChanged, bulletin), 1);
    QCOMPARE(spokenOf(bulletin).description, word(LumoBulletin::Success));

    auto* anchor = new QWidget(m_host.get());
    anchor->setGeometry(100, 100, 50, 20);
    anchor->show();
    auto* ballon = new CustomBallon(anchor);
    ballon->show();
    heard().clear();
    ballon->ConfigMessage(kMessage.toStdWString());
    QCOMPARE(count(QAccessible::NameChanged, ballon), 1);
    ballon->ConfigIcon(CustomBallon::Error);
    QCOMPARE(count(QAccessible::DescriptionChanged, ballon), 1);
    QCOMPARE(count(QAccessible::Alert), 0);
}

void AccessibilityTest::bulletinProgressIsAProgressBar()
{
    QVERIFY(shownHost());
    LumoBulletin::SingleShot(L"正在导出…", LumoBulletin::Waiting, 60000, m_host.get());
    LumoBulletin* bulletin = onlyBulletin(m_host.get());
    QVERIFY(bulletin);
    QLabel* surface = progressLabelOf(bulletin);
    QVERIFY(surface);
    heard().clear();

    struct Step
    {
        int current, total;
    };
    for (const Step step : {Step {0, 40}, Step {1, 40}, Step {40, 40}}) {
        const int before = count(QAccessible::ValueChanged, surface);
        bulletin->ConfigProgress(step.current, step.total);
        QCOMPARE(count(QAccessible::ValueChanged, surface), before + 1);
        QCOMPARE(heard().last().value.toInt(), step.current);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(surface);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ProgressBar);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), step.current);
        QCOMPARE(value->maximumValue().toInt(), step.total);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(iface->text(QAccessible::Value),
                 QStringLiteral("%1%").arg(step.current * 100 / step.total));
    }
    // The same figure again changes nothing, so nothing is told.
    const int before = count(QAccessible::ValueChanged);
    bulletin->ConfigProgress(40, 40);
    QCOMPARE(count(QAccessible::ValueChanged), before);
}

void AccessibilityTest::noticeLeavesFocusAlone()
{
    auto* edit = new QLineEdit(m_host.get());
    edit->setGeometry(10, 10, 200, 24);
    QVERIFY(shownHost());
    QApplication::setActiveWindow(m_host.get());
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    heard().clear();

    LumoBulletin::SingleShot(kMessage.toStdWString(), LumoBulletin::Warning, 60000, m_host.get());
    auto* ballon = new CustomBallon(edit);
    ballon->ConfigIcon(CustomBallon::Error)->ConfigMessage(kMessage.toStdWString());
    ballon->show();
    QCOMPARE(count(QAccessible::Alert), 2);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(QApplication::activeWindow(), m_host.get());
    QCOMPARE(count(QAccessible::Focus), 0);
}

void AccessibilityTest::ctrlCCopiesPlainMessage_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("copied");
    const QString plain = QString::fromWCharArray(L"文件 a.txt 已存在，是否覆盖？");
    const QString rich = QString::fromWCharArray(L"<b>保存失败</b><br>请检查&nbsp;磁盘 &amp; 权限");
    const QString richPlain = QString::fromWCharArray(L"保存失败\n请检查 磁盘 & 权限");
    QTest::newRow("MessageDialog, plain") << false << plain << plain;
    QTest::newRow("MessageDialog, rich text") << false << rich << richPlain;
    QTest::newRow("styled, plain") << true << plain << plain;
    QTest::newRow("styled, rich text") << true << rich << richPlain;
}

void AccessibilityTest::ctrlCCopiesPlainMessage()
{
    QFETCH(bool, styled);
    QFETCH(QString, message);
    QFETCH(QString, copied);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));

    QString whole;
    QString part;
    ModalRun run([&](QDialog* d) {
        // A window shortcut works in the active window, as a real dialog is.
        QApplication::setActiveWindow(d);
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : d, QKeySequence::Copy);
        whole = clipboard->text();
        // A part selected with the mouse is what is copied then.
        // The message label: the one with text, other than the title bar's.
        QLabel* label = nullptr;
        for (QLabel* l : d->findChildren<QLabel*>()) {
            if (!l->text().isEmpty() && l->objectName() != QLatin1String("TitleBarTitle"))
                label = l;
        }
        if (label) {
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            label->setSelection(0, 2);
            QTest::keySequence(focus ? focus : d, QKeySequence::Copy);
            part = clipboard->text();
        }
        d->reject();
    });
    if (styled) {
        LumoMessageDialog* dialog = LumoMessageDialog::Get(m_host.get());
        QVERIFY(dialog);
        dialog->Show(message.toStdWString(), LumoMessageDialog::Info, LumoMessageDialog::BtnOk);
    } else {
        MessageDialog::Show(m_host.get(), QStringLiteral("T"), message, MessageDialog::BtnOk);
    }
    QVERIFY(run.acted() && !run.timedOut());
    QCOMPARE(whole, copied);
    QCOMPARE(part, copied.left(2));
}

// Selecting with the mouse must not change what the message looks like until
// someone selects, nor which button Enter presses.
void AccessibilityTest::selectableMessageKeepsLookAndEnter()
{
    for (bool styled : {false, true}) {
        QImage atRest[2];
        bool selectable = false;
        int result[2] = {-1, -1};
        for (int pass = 0; pass < 2; ++pass) {
            ModalRun run([&, pass](QDialog* d) {
                QLabel* label = nullptr;
                for (QLabel* l : d->findChildren<QLabel*>()) {
                    if (l->text() == kMessage)
                        label = l;
                }
                if (!label) {
                    d->reject();
                    return;
                }
                atRest[pass] = label->grab().toImage();
                QApplication::setActiveWindow(d);
                if (pass == 1) {
                    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
                    label->setSelection(0, 2);
                    selectable = label->hasSelectedText()
                                 && (label->textInteractionFlags() & Qt::TextSelectableByMouse);
                }
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : d, Qt::Key_Return);
                QTimer::singleShot(200, d, [d] { d->reject(); });
            });
            if (styled) {
                LumoMessageDialog* dialog = LumoMessageDialog::Get(m_host.get());
                QVERIFY(dialog);
                result[pass]
                    = dialog->Show(kMessage.toStdWString(), LumoMessageDialog::Info,
                                   LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
            } else {
                result[pass] = MessageDialog::Show(m_host.get(), QStringLiteral("T"), kMessage,
                                                   MessageDialog::BtnOk | MessageDialog::BtnCancel);
            }
            QVERIFY(run.acted() && !run.timedOut());
        }
        QVERIFY(selectable);
        QVERIFY(!atRest[0].isNull());
        // The second run of the shared MessageDialog starts plain again.
        if (!styled)
            QCOMPARE(atRest[1], atRest[0]);
        QVERIFY2(result[0] != 0, "Enter pressed no button");
        QCOMPARE(result[1], result[0]);
    }
}

void AccessibilityTest::titleBarBoxesNamedAndReachable()
{
    auto* dialog = new vantorix::BaseDialog(m_host.get());
    auto* ok = new QPushButton(QStringLiteral("OK"));
    dialog->AddBottomButton(ok);
    auto* bar = dialog->findChild<vantorix::TitleBar*>();
    QVERIFY(bar);
    auto box
        = [bar](const char* name) { return bar->findChild<QToolButton*>(QLatin1String(name)); };
    QToolButton* minBox = box("TitleBarMinBox");
    QToolButton* maxBox = box("TitleBarMaxBox");
    QToolButton* closeBox = box("TitleBarCloseBox");
    QVERIFY(minBox && maxBox && closeBox);
    QCOMPARE(spokenOf(minBox).name, QString::fromWCharArray(L"最小化"));
    QCOMPARE(spokenOf(maxBox).name, QString::fromWCharArray(L"最大化"));
    QCOMPARE(spokenOf(closeBox).name, QString::fromWCharArray(L"关闭"));
    QCOMPARE(spokenOf(closeBox).role, QAccessible::Button);

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QApplication::setActiveWindow(dialog);
    // The window's own content gets the first focus; Tab then reaches the boxes.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    QList<QWidget*> reached;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached, (QList<QWidget*> {minBox, maxBox, closeBox, ok}));

    // Unfocused, a box looks as one that cannot take the focus at all.
    const QImage unfocused = bar->grab().toImage();
    for (QToolButton* b : {minBox, maxBox, closeBox})
        b->setFocusPolicy(Qt::NoFocus);
    QCOMPARE(bar->grab().toImage(), unfocused);

    dialog->showMaximized();
    QTRY_COMPARE(spokenOf(maxBox).name, QString::fromWCharArray(L"还原"));
    // Space presses a focused box, as any button.
    maxBox->setFocusPolicy(Qt::TabFocus);
    maxBox->setFocus();
    QTest::keyClick(maxBox, Qt::Key_Space);
    QTRY_VERIFY(!dialog->isMaximized());
    QCOMPARE(spokenOf(maxBox).name, QString::fromWCharArray(L"最大化"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
