// Each widget under a Wayland compositor (tools/with-weston: weston's headless
// backend, Qt's Wayland platform plugin; skipped elsewhere): it shows on a Wayland
// surface at the size it asked for, and both questions answer the keyboard.
//
// Weston's headless backend has no input devices and weston offers clients no
// protocol to inject input, so the keys enter Qt where the compositor's keys would
// (QTest's key events handed to the dialog's window through Qt's window-system
// interface), not through the compositor itself.

#include "TestSupport.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <qpa/qplatformnativeinterface.h>

#include <memory>

using vantorix::BaseDialog;
using vantorix::CustomBallon;
using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;
using vantorix::MessageDialog;

namespace {

// The wl_surface behind a top-level widget, or null when it has none (not shown, or
// not on Wayland).
void* surfaceOf(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !handle->handle())
        return nullptr;
    return QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", handle);
}

// What one modal run showed before the keys ended it.
struct Seen
{
    bool exposed = false;
    bool surface = false;
    QSize size;
    QSize windowSize;
    QString startedOn;
    QString answeredWith;
    bool reached = true;
};

// Types @p keys into @p dialog's window; a key "reach:NAME" presses Tab until the
// button NAME has the focus (at most eight times).
void typeInto(QDialog* dialog, const QStringList& keys, Seen* seen)
{
    QWindow* window = dialog->windowHandle();
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("reach:"))) {
            const QString name = key.mid(6);
            for (int i = 0;
                 i < 8 && !(dialog->focusWidget() && dialog->focusWidget()->objectName() == name);
                 ++i)
                QTest::keyClick(window, Qt::Key_Tab);
            seen->reached = dialog->focusWidget() && dialog->focusWidget()->objectName() == name;
            seen->answeredWith = seen->reached ? name : QString();
        } else if (key == QLatin1String("Return")) {
            QTest::keyClick(window, Qt::Key_Return);
        } else if (key == QLatin1String("Space")) {
            QTest::keyClick(window, Qt::Key_Space);
        } else if (key == QLatin1String("Escape")) {
            QTest::keyClick(window, Qt::Key_Escape);
        }
    }
}

// The action of a ModalRun: waits until the compositor showed the dialog, reads
// what can be read back, then types.
ModalRun::Action look(const QStringList& keys, Seen* seen)
{
    return [keys, seen](QDialog* d) {
        seen->exposed = QTest::qWaitForWindowExposed(d, 10000);
        seen->surface = surfaceOf(d) != nullptr;
        seen->size = d->size();
        seen->windowSize = d->windowHandle() ? d->windowHandle()->size() : QSize();
        seen->startedOn = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        // Said, not checked: without a seat the compositor may activate no window.
        qInfo("the compositor %s the dialog's window",
              QGuiApplication::focusWindow() == d->windowHandle() ? "activated"
                                                                  : "did not activate");
        if (seen->exposed)
            typeInto(d, keys, seen);
    };
}

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void baseDialogShows();
    void questionsAnswerTheKeyboard_data();
    void questionsAnswerTheKeyboard();
    void bulletinShowsAndGoes();
    void ballonShowsAboveItsAnchor();

private:
    std::unique_ptr<QWidget> m_host;
};

void WaylandTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        QSKIP("needs a Wayland compositor: run it under tools/with-weston");
    qInfo("platform %s, display %s", qPrintable(QGuiApplication::platformName()),
          qgetenv("WAYLAND_DISPLAY").constData());
}

void WaylandTest::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->setWindowTitle(QStringLiteral("tst_wayland host"));
    m_host->resize(800, 600);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QVERIFY(surfaceOf(m_host.get()));
}

void WaylandTest::cleanup()
{
    m_host.reset();
}

void WaylandTest::baseDialogShows()
{
    BaseDialog dialog(m_host.get());
    auto* body = new QLabel(QStringLiteral("正文"));
    dialog.SetCentralWidget(body);
    auto* button = new QPushButton(QStringLiteral("关闭"));
    dialog.AddBottomButton(button);
    dialog.resize(420, 260);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.isVisible());
    QVERIFY(surfaceOf(&dialog));
    QVERIFY(surfaceOf(&dialog) != surfaceOf(m_host.get()));
    // The compositor's configure left the size the dialog asked for.
    QCOMPARE(dialog.size(), QSize(420, 260));
    QCOMPARE(dialog.windowHandle()->size(), QSize(420, 260));
    QVERIFY(body->isVisible());
    QVERIFY(button->isVisible());
    QVERIFY(dialog.rect().contains(button->geometry()));
    dialog.close();
    QTRY_VERIFY(!dialog.isVisible());
}

void WaylandTest::questionsAnswerTheKeyboard_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("startsOn");
    QTest::addColumn<int>("result");

    const QStringList ret {QStringLiteral("Return")};
    const QStringList esc {QStringLiteral("Escape")};
    QTest::newRow("simple, Return") << false << ret << "OkButton" << int(MessageDialog::ResultOk);
    QTest::newRow("simple, Tab to Cancel, Space")
        << false << QStringList {QStringLiteral("reach:CancelButton"), QStringLiteral("Space")}
        << "OkButton" << int(MessageDialog::ResultCancel);
    QTest::newRow("simple, Escape")
        << false << esc << "OkButton" << int(MessageDialog::ResultNotSet);
    QTest::newRow("styled, Return")
        << true << ret << "ButtonYes" << int(LumoMessageDialog::ResultYes);
    QTest::newRow("styled, Tab to No, Space")
        << true << QStringList {QStringLiteral("reach:ButtonNo"), QStringLiteral("Space")}
        << "ButtonYes" << int(LumoMessageDialog::ResultNo);
    QTest::newRow("styled, Escape")
        << true << esc << "ButtonYes" << int(LumoMessageDialog::ResultNotSet);
}

void WaylandTest::questionsAnswerTheKeyboard()
{
    QFETCH(bool, styled);
    QFETCH(QStringList, keys);
    QFETCH(QString, startsOn);
    QFETCH(int, result);

    Seen seen;
    // The fallback waits longer than the action's wait for the compositor's first frame.
    ModalRun run(look(keys, &seen), nullptr, 20000);
    int answer = -1;
    if (styled) {
        LumoMessageDialog* dialog = LumoMessageDialog::Get(m_host.get());
        QVERIFY(dialog);
        dialog->ConfigDialogSize(400, 0);
        answer = dialog->Show(L"文件已修改，要保存吗？", LumoMessageDialog::Warning,
                              LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo);
    } else {
        answer = MessageDialog::Show(m_host.get(), QStringLiteral("保存"),
                                     QStringLiteral("要保存吗？"),
                                     MessageDialog::BtnOk | MessageDialog::BtnCancel);
    }
    QVERIFY(run.acted());
    QVERIFY2(!run.timedOut(), "the keys did not end the run");
    QVERIFY(seen.exposed);
    QVERIFY(seen.surface);
    QCOMPARE(seen.startedOn, startsOn);
    QVERIFY2(seen.reached, "Tab did not reach the button");
    QVERIFY(!seen.size.isEmpty());
    QCOMPARE(seen.windowSize, seen.size);
    if (styled)
        QCOMPARE(seen.size.width(), 400);
    QCOMPARE(answer, result);
}

void WaylandTest::bulletinShowsAndGoes()
{
    LumoBulletin::SingleShot(L"已保存", LumoBulletin::Success, 600, m_host.get());
    QPointer<LumoBulletin> bulletin = m_host->findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    QTRY_VERIFY(bulletin->isVisible());
    // A child of the host's surface, not a window of its own.
    QVERIFY(!bulletin->isWindow());
    QCOMPARE(bulletin->window(), m_host.get());
    QVERIFY(!bulletin->size().isEmpty());
    QVERIFY(m_host->rect().contains(bulletin->geometry()));
    QTRY_VERIFY_WITH_TIMEOUT(!bulletin, 5000);
}

void WaylandTest::ballonShowsAboveItsAnchor()
{
    auto* anchor = new QLineEdit(m_host.get());
    anchor->setGeometry(100, 200, 200, 24);
    anchor->show();
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"必填");
    ballon->show();
    QTRY_VERIFY(ballon->isVisible());
    QVERIFY(!ballon->isWindow());
    QCOMPARE(ballon->window(), m_host.get());
    QVERIFY(!ballon->size().isEmpty());
    QCOMPARE(ballon->geometry().bottomLeft(), QPoint(100, 199));
    const QString key = ballon->Key();
    CustomBallon::Destroy(key);
    QVERIFY(!CustomBallon::Get(key));
}

QTEST_MAIN(WaylandTest)
#include "tst_wayland.moc"
