#include "TestSupport.h"

#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using vantorix::BaseDialog;

namespace {

using CountingDialog = EventCounting<BaseDialog>;
using CountingWidget = EventCounting<QWidget>;

// The pieces of a frame, found the way a host can find them.
struct Frame
{
    QVBoxLayout* main = nullptr;
    vantorix::TitleBar* bar = nullptr;
    QHBoxLayout* central = nullptr;
    QHBoxLayout* bottom = nullptr;
};

Frame frameOf(const BaseDialog& dialog)
{
    Frame f;
    f.main = qobject_cast<QVBoxLayout*>(dialog.layout());
    if (!f.main || f.main->count() != 3)
        return f;
    f.bar = qobject_cast<vantorix::TitleBar*>(f.main->itemAt(0)->widget());
    f.central = qobject_cast<QHBoxLayout*>(f.main->itemAt(1)->layout());
    f.bottom = qobject_cast<QHBoxLayout*>(f.main->itemAt(2)->layout());
    return f;
}

QColor pixel(const QImage& image, const QPoint& at)
{
    return QColor(image.pixel(at));
}

} // namespace

class BaseDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void metaObject();
    void flags_data();
    void flags();
    void freshFrameLayout();
    void titleBarColour();
    void lookThroughPixels();
    void bottomRowOrder();
    void nullButtonLeavesRowAlone();
    void setCentralWidgetDetachesOld();
    void centralWidgetMarginOnlyTouchesCentralArea();
    void boxForwarding_data();
    void boxForwarding();
    void escapeClosesDialogWithoutCloseBox();
    void eventFilterFiltersNothing();
    void deletedChildIsReported_data();
    void deletedChildIsReported();
    void modalRunHasOnlyTheCloseBox_data();
    void modalRunHasOnlyTheCloseBox();
    void returnSaysYes_data();
    void returnSaysYes();
    void darkPaletteKeepsTextReadable();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<QWidget> m_host;
};

void BaseDialogTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(640, 480);
}

void BaseDialogTest::cleanup()
{
    QStringList problems;
    if (!QTest::qWaitFor([this] { return m_host->children().isEmpty(); }, 2000))
        problems
            << QStringLiteral("%1 object(s) left under the host").arg(m_host->children().size());
    m_host.reset();
    verifyNothingLeft(m_spy, problems);
}

void BaseDialogTest::metaObject()
{
    const QMetaObject& mo = BaseDialog::staticMetaObject;
    QCOMPARE(mo.className(), "vantorix::BaseDialog");
    QCOMPARE(mo.superClass(), &QDialog::staticMetaObject);
    QCOMPARE(mo.methodCount(), mo.methodOffset());
    QCOMPARE(mo.enumeratorCount(), mo.enumeratorOffset());
    QCOMPARE(mo.propertyCount(), mo.propertyOffset());
}

void BaseDialogTest::flags_data()
{
    QTest::addColumn<Qt::WindowFlags>("given");
    QTest::addColumn<Qt::WindowType>("type");
    QTest::newRow("none") << Qt::WindowFlags() << Qt::Dialog;
    QTest::newRow("tool on top") << (Qt::Tool | Qt::WindowStaysOnTopHint) << Qt::Tool;
    QTest::newRow("customised dialog")
        << (Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) << Qt::Dialog;
}

void BaseDialogTest::flags()
{
    QFETCH(Qt::WindowFlags, given);
    QFETCH(Qt::WindowType, type);
    BaseDialog dialog(m_host.get(), given);
    QCOMPARE(dialog.parentWidget(), m_host.get());
    QVERIFY(dialog.isWindow());
    QCOMPARE(dialog.windowType(), type);
    QCOMPARE(dialog.windowFlags() & given, given);
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!dialog.testAttribute(Qt::WA_DeleteOnClose));
}

void BaseDialogTest::freshFrameLayout()
{
    BaseDialog dialog(m_host.get());
    QCOMPARE(dialog.minimumSize(), QSize(248, 128));
    QVERIFY(dialog.windowTitle().isEmpty());
    QCOMPARE(dialog.styleSheet(),
             QStringLiteral("QDialog{background-color:rgba(245,245,245,255);border-radius:2px;"
                            "border:1px solid rgba(189,199,213,255);}"));

    const Frame f = frameOf(dialog);
    QVERIFY(f.main);
    QCOMPARE(f.main->spacing(), 0);
    QCOMPARE(f.main->contentsMargins(), QMargins(1, 1, 1, 1));
    QVERIFY(f.bar);
    QCOMPARE(f.bar->parentWidget(), &dialog);
    QCOMPARE(f.main->itemAt(0)->alignment(), Qt::Alignment(Qt::AlignTop));
    QCOMPARE(f.main->stretch(0), 0);

    QVERIFY(f.central);
    QCOMPARE(f.central->count(), 0);
    QCOMPARE(f.central->spacing(), 0);
    QCOMPARE(f.central->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(f.main->stretch(1), 0);

    QVERIFY(f.bottom);
    QCOMPARE(f.bottom->count(), 0);
    QCOMPARE(f.bottom->spacing(), 8);
    QCOMPARE(f.bottom->contentsMargins(), QMargins(16, 8, 16, 16));
    QCOMPARE(f.bottom->sizeConstraint(), QLayout::SetMinimumSize);
    QCOMPARE(f.main->itemAt(2)->alignment(), Qt::Alignment(Qt::AlignBottom));
    QCOMPARE(f.main->stretch(2), 0);

    // The title bar's own defaults are what a fresh frame shows: every box.
    for (const char* name : {"TitleBarMinBox", "TitleBarMaxBox", "TitleBarCloseBox"})
        QVERIFY2(!f.bar->findChild<QToolButton*>(QLatin1String(name))->isHidden(), name);

    // The title bar watches the dialog: it shows the title the host sets.
    dialog.setWindowTitle(QStringLiteral("标题"));
    QCOMPARE(f.bar->findChild<QLabel*>(QStringLiteral("TitleBarTitle"))->text(),
             QStringLiteral("标题"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(10, 10);
    QTRY_COMPARE(dialog.size(), QSize(248, 128));
    QCOMPARE(f.bar->geometry(), QRect(1, 1, 246, 32));
}

void BaseDialogTest::titleBarColour()
{
    BaseDialog dialog(m_host.get());
    const Frame f = frameOf(dialog);
    QVERIFY(f.bar);
    QVERIFY(f.bar->autoFillBackground());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(f.bar->palette().color(group, QPalette::Window), QColor(176, 178, 185, 255));
}

void BaseDialogTest::lookThroughPixels()
{
    BaseDialog dialog(m_host.get());
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const Frame f = frameOf(dialog);
    QVERIFY(f.bar);
    const QPoint inBar(3, 16);
    QCOMPARE(f.bar->childAt(inBar), nullptr);

    const QImage image = dialog.grab().toImage();
    QCOMPARE(image.size(), QSize(300, 200));
    QCOMPARE(pixel(image, f.bar->mapTo(&dialog, inBar)), QColor(176, 178, 185));
    QCOMPARE(pixel(image, QPoint(150, 100)), QColor(245, 245, 245));
    QCOMPARE(pixel(image, QPoint(150, 199)), QColor(189, 199, 213));
    QCOMPARE(pixel(image, QPoint(0, 100)), QColor(189, 199, 213));
    QCOMPARE(pixel(image, QPoint(299, 100)), QColor(189, 199, 213));
    // The 1-pixel frame margin keeps the bar off the border.
    QCOMPARE(pixel(image, QPoint(150, 0)), QColor(189, 199, 213));
}

void BaseDialogTest::bottomRowOrder()
{
    BaseDialog dialog(m_host.get());
    auto* x = new QPushButton(QStringLiteral("x"));
    auto* y = new QPushButton(QStringLiteral("y"));
    dialog.AddBottomStretch(0);
    dialog.AddBottomButton(x);
    dialog.PushFrontBottomButton(y);
    dialog.AddBottomStretch(3);

    const Frame f = frameOf(dialog);
    QVERIFY(f.bottom);
    QCOMPARE(f.bottom->count(), 4);
    QCOMPARE(f.bottom->itemAt(0)->widget(), y);
    QVERIFY(f.bottom->itemAt(1)->spacerItem());
    QCOMPARE(f.bottom->stretch(1), 0);
    QCOMPARE(f.bottom->itemAt(2)->widget(), x);
    QCOMPARE(f.bottom->stretch(2), 0);
    QCOMPARE(f.bottom->itemAt(2)->alignment(), Qt::Alignment());
    QVERIFY(f.bottom->itemAt(3)->spacerItem());
    QCOMPARE(f.bottom->stretch(3), 3);
    QCOMPARE(x->parentWidget(), &dialog);
    QCOMPARE(y->parentWidget(), &dialog);

    dialog.resize(400, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // y at the left margin, both on the bottom margin, the stretches share the rest.
    QCOMPARE(y->x(), 1 + 16);
    QCOMPARE(y->geometry().bottom(), dialog.height() - 1 - 16 - 1);
    QCOMPARE(x->geometry().bottom(), y->geometry().bottom());
    QVERIFY(x->x() > y->geometry().right() + 8);
    QVERIFY(x->geometry().right() < dialog.width() - 1 - 16 - 1);
}

void BaseDialogTest::nullButtonLeavesRowAlone()
{
    BaseDialog dialog(m_host.get());
    // Handed on unchanged; the layout itself refuses it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QLayout: Cannot add a null widget"));
    dialog.AddBottomButton(nullptr);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QLayout: Cannot add a null widget"));
    dialog.PushFrontBottomButton(nullptr);
    QCOMPARE(frameOf(dialog).bottom->count(), 0);
    m_spy->clear();
}

void BaseDialogTest::setCentralWidgetDetachesOld()
{
    BaseDialog dialog(m_host.get());
    dialog.resize(300, 200);
    const Frame f = frameOf(dialog);
    QVERIFY(f.central);
    // A stretch the host put there directly is taken out as well.
    f.central->addStretch(1);

    std::unique_ptr<QLabel> a(new QLabel(QStringLiteral("a")));
    dialog.SetCentralWidget(a.get());
    QCOMPARE(f.central->count(), 1);
    QCOMPARE(f.central->itemAt(0)->widget(), a.get());
    QCOMPARE(f.central->stretch(0), 0);
    QCOMPARE(f.central->itemAt(0)->alignment(), Qt::Alignment());
    QCOMPARE(a->parentWidget(), &dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(a->isVisible());

    std::unique_ptr<QLabel> b(new QLabel(QStringLiteral("b")));
    dialog.SetCentralWidget(b.get());
    QCOMPARE(f.central->count(), 1);
    QCOMPARE(f.central->itemAt(0)->widget(), b.get());
    QCOMPARE(a->parentWidget(), nullptr);
    QVERIFY(a->isHidden());
    QCOMPARE(b->parentWidget(), &dialog);
    QTRY_VERIFY(b->isVisible());
    // The central area spans the frame between the bar and the bottom row, and the
    // widget fills it.
    QCOMPARE(b->geometry(), f.central->geometry());
    QCOMPARE(b->x(), 1);
    QCOMPARE(b->width(), dialog.width() - 2);
    QVERIFY(b->y() >= 1 + 32);
    QVERIFY(b->geometry().bottom() < f.bottom->geometry().top());

    dialog.SetCentralWidget(nullptr);
    QCOMPARE(f.central->count(), 0);
    QCOMPARE(b->parentWidget(), nullptr);
    QVERIFY(b->isHidden());
    QVERIFY(dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

void BaseDialogTest::centralWidgetMarginOnlyTouchesCentralArea()
{
    BaseDialog dialog(m_host.get());
    auto* content = new QLabel(QStringLiteral("c"));
    dialog.SetCentralWidget(content);
    dialog.SetCentralWidgetMargin(QMargins(4, 5, 6, 7));
    const Frame f = frameOf(dialog);
    QCOMPARE(f.central->contentsMargins(), QMargins(4, 5, 6, 7));
    QCOMPARE(f.main->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(f.bottom->contentsMargins(), QMargins(16, 8, 16, 16));
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(f.central->geometry().left(), 1);
    QCOMPARE(f.central->geometry().width(), dialog.width() - 2);
    QCOMPARE(content->geometry(), f.central->geometry().marginsRemoved(QMargins(4, 5, 6, 7)));
}

using BoxSetter = void (BaseDialog::*)(bool);
Q_DECLARE_METATYPE(BoxSetter)

void BaseDialogTest::boxForwarding_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<BoxSetter>("setter");
    QTest::newRow("min") << "TitleBarMinBox" << BoxSetter(&BaseDialog::SetMinBoxVisible);
    QTest::newRow("max") << "TitleBarMaxBox" << BoxSetter(&BaseDialog::SetMaxBoxVisible);
    QTest::newRow("close") << "TitleBarCloseBox" << BoxSetter(&BaseDialog::SetCloseBoxVisible);
}

void BaseDialogTest::boxForwarding()
{
    QFETCH(QString, box);
    QFETCH(BoxSetter, setter);
    BaseDialog dialog(m_host.get());
    const QStringList all {"TitleBarMinBox", "TitleBarMaxBox", "TitleBarCloseBox"};
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    (dialog.*setter)(false);
    for (const QString& name : all)
        QCOMPARE(dialog.findChild<QToolButton*>(name)->isVisible(), name != box);
    (dialog.*setter)(true);
    for (const QString& name : all)
        QVERIFY(dialog.findChild<QToolButton*>(name)->isVisible());
}

void BaseDialogTest::escapeClosesDialogWithoutCloseBox()
{
    BaseDialog dialog(m_host.get());
    dialog.SetCloseBoxVisible(false);
    ModalRun run([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    dialog.setModal(true);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(run.acted());
    QCOMPARE(run.dialog(), &dialog);
    QVERIFY(!run.timedOut());
    QVERIFY(!dialog.isVisible());
}

void BaseDialogTest::eventFilterFiltersNothing()
{
    CountingDialog dialog(m_host.get());
    QObject& asFilter = dialog;
    QEvent user(QEvent::User);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QEvent close(QEvent::Close);
    for (QObject* watched : {static_cast<QObject*>(&dialog), static_cast<QObject*>(m_host.get()),
                             static_cast<QObject*>(nullptr)}) {
        for (QEvent* e : {&user, static_cast<QEvent*>(&key), static_cast<QEvent*>(&press), &close})
            QVERIFY(!asFilter.eventFilter(watched, e));
    }

    // Installed on another widget, the dialog lets every event through.
    CountingWidget target;
    target.installEventFilter(&dialog);
    QApplication::sendEvent(&target, &user);
    QCOMPARE(target.received(QEvent::User), 1);

    // The title bar watching the dialog does not hold the dialog's events back.
    dialog.setWindowTitle(QStringLiteral("t"));
    QCOMPARE(dialog.received(QEvent::WindowTitleChange), 1);
    QApplication::sendEvent(&dialog, &user);
    QCOMPARE(dialog.received(QEvent::User), 1);
}

// The part of the frame a test deletes, and the call that then meets the gap; the
// button and label are what the call would hand over.
using FramePart = std::function<QObject*(const Frame&)>;
using FrameCall = std::function<void(BaseDialog&, QPushButton&, QLabel&)>;
Q_DECLARE_METATYPE(FramePart)
Q_DECLARE_METATYPE(FrameCall)

void BaseDialogTest::deletedChildIsReported_data()
{
    QTest::addColumn<FramePart>("deleted");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<FrameCall>("call");
    QTest::addColumn<QString>("message");

    const FramePart bar = [](const Frame& f) -> QObject* { return f.bar; };
    const FramePart main = [](const Frame& f) -> QObject* { return f.main; };
    const FramePart central = [](const Frame& f) -> QObject* { return f.central; };
    const FramePart bottom = [](const Frame& f) -> QObject* { return f.bottom; };
    const QString noBar = QStringLiteral("this->m_pTitleBar为空");
    const QString noCentral = QStringLiteral("this->m_pHCentralLayout为空");
    const QString noBottom = QStringLiteral("this->m_pHBottomButtonsLayout为空");
    const QList<QPair<const char*, FrameCall>> barCalls {
        {"SetMinBoxVisible",
         [](BaseDialog& d, QPushButton&, QLabel&) { d.SetMinBoxVisible(false); }},
        {"SetMaxBoxVisible",
         [](BaseDialog& d, QPushButton&, QLabel&) { d.SetMaxBoxVisible(false); }},
        {"SetCloseBoxVisible",
         [](BaseDialog& d, QPushButton&, QLabel&) { d.SetCloseBoxVisible(false); }}};
    const QList<QPair<const char*, FrameCall>> centralCalls {
        {"SetCentralWidget",
         [](BaseDialog& d, QPushButton&, QLabel& l) { d.SetCentralWidget(&l); }},
        {"SetCentralWidgetMargin", [](BaseDialog& d, QPushButton&, QLabel&) {
             d.SetCentralWidgetMargin(QMargins(3, 3, 3, 3));
         }}};
    const QList<QPair<const char*, FrameCall>> bottomCalls {
        {"AddBottomButton", [](BaseDialog& d, QPushButton& b, QLabel&) { d.AddBottomButton(&b); }},
        {"AddBottomStretch", [](BaseDialog& d, QPushButton&, QLabel&) { d.AddBottomStretch(1); }},
        {"PushFrontBottomButton",
         [](BaseDialog& d, QPushButton& b, QLabel&) { d.PushFrontBottomButton(&b); }}};
    for (const auto& [op, call] : barCalls)
        QTest::addRow("title bar, %s", op) << bar << QString::fromLatin1(op) << call << noBar;
    for (const auto& [op, call] : centralCalls) {
        QTest::addRow("main layout, %s", op)
            << main << QString::fromLatin1(op) << call << noCentral;
        QTest::addRow("central layout, %s", op)
            << central << QString::fromLatin1(op) << call << noCentral;
    }
    for (const auto& [op, call] : bottomCalls) {
        QTest::addRow("main layout, %s", op) << main << QString::fromLatin1(op) << call << noBottom;
        QTest::addRow("bottom layout, %s", op)
            << bottom << QString::fromLatin1(op) << call << noBottom;
    }
}

void BaseDialogTest::deletedChildIsReported()
{
    QFETCH(FramePart, deleted);
    QFETCH(QString, operation);
    QFETCH(FrameCall, call);
    QFETCH(QString, message);

    BaseDialog dialog(m_host.get());
    const Frame f = frameOf(dialog);
    QVERIFY(f.bar && f.central && f.bottom);
    delete deleted(f);

    QPushButton button(QStringLiteral("b"));
    QLabel label(QStringLiteral("l"));
    call(dialog, button, label);

    expectOnlyRecord(*m_spy, message, QStringLiteral("vantorix::BaseDialog::") + operation,
                     QStringLiteral("Dialogs/BaseDialog.cpp"));
    // Nothing was handed over.
    QCOMPARE(button.parentWidget(), nullptr);
    QCOMPARE(label.parentWidget(), nullptr);
}

void BaseDialogTest::modalRunHasOnlyTheCloseBox_data()
{
    QTest::addColumn<int>("modality");
    QTest::addColumn<int>("chosenMin"); // -1: left to the dialog
    QTest::addColumn<bool>("minShown");
    QTest::addColumn<bool>("maxShown");
    QTest::newRow("modeless: all three, as before") << int(Qt::NonModal) << -1 << true << true;
    QTest::newRow("application-modal") << int(Qt::ApplicationModal) << -1 << false << false;
    QTest::newRow("window-modal") << int(Qt::WindowModal) << -1 << false << false;
    QTest::newRow("modal, the host shows minimise")
        << int(Qt::ApplicationModal) << 1 << true << false;
    QTest::newRow("modeless, the host hides minimise") << int(Qt::NonModal) << 0 << false << true;
}

// Minimising a modal dialog hides the window it blocks with it: the application
// seems gone. A modal run offers only the close box unless the host chose.
void BaseDialogTest::modalRunHasOnlyTheCloseBox()
{
    QFETCH(int, modality);
    QFETCH(int, chosenMin);
    QFETCH(bool, minShown);
    QFETCH(bool, maxShown);
    m_host->show();
    BaseDialog dialog(m_host.get());
    if (chosenMin >= 0)
        dialog.SetMinBoxVisible(chosenMin == 1);
    dialog.setWindowModality(Qt::WindowModality(modality));
    auto* min = dialog.findChild<QToolButton*>(QStringLiteral("TitleBarMinBox"));
    auto* max = dialog.findChild<QToolButton*>(QStringLiteral("TitleBarMaxBox"));
    auto* close = dialog.findChild<QToolButton*>(QStringLiteral("TitleBarCloseBox"));
    QVERIFY(min && max && close);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(min->isVisible(), minShown);
    QCOMPARE(max->isVisible(), maxShown);
    QVERIFY(close->isVisible());
    // The same dialog shown modeless later offers what a modeless one does.
    dialog.hide();
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    QCOMPARE(min->isVisible(), chosenMin < 0 ? true : chosenMin == 1);
    QVERIFY(max->isVisible());
}

void BaseDialogTest::returnSaysYes_data()
{
    QTest::addColumn<QString>("hostDefault"); // the button the host made default, if any
    QTest::addColumn<int>("expected");
    QTest::newRow("the README's form: the last button") << QString() << int(QDialog::Accepted);
    QTest::newRow("the host's own default stays")
        << QStringLiteral("cancel") << int(QDialog::Rejected);
}

// The README's form: Return in its line edit must press 保存, not the 取消 that
// comes first in the focus chain.
void BaseDialogTest::returnSaysYes()
{
    QFETCH(QString, hostDefault);
    QFETCH(int, expected);
    m_host->show();
    BaseDialog dialog(m_host.get());
    auto* form = new QLineEdit;
    dialog.SetCentralWidget(form);
    dialog.AddBottomStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    auto* save = new QPushButton(QStringLiteral("保存"));
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.AddBottomButton(cancel);
    dialog.AddBottomButton(save);
    if (hostDefault == QLatin1String("cancel"))
        cancel->setDefault(true);
    ModalRun run([form](QDialog*) {
        form->setFocus();
        QTest::keyClick(form, Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), expected);
    QVERIFY(run.acted());
    QVERIFY(!run.timedOut());
}

// A dark host palette: the body and the bar stay light, so the text that takes its
// colour from the palette (the title, a host's label) must stay dark.
void BaseDialogTest::darkPaletteKeepsTextReadable()
{
    const QPalette saved = QApplication::palette();
    const auto restore = qScopeGuard([&saved] { QApplication::setPalette(saved); });
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);

    BaseDialog dialog(m_host.get());
    dialog.setWindowTitle(QStringLiteral("标题标题标题"));
    auto* label = new QLabel(QStringLiteral("主机自己的文字"));
    dialog.SetCentralWidget(label);
    dialog.resize(300, 160);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("TitleBarTitle"));
    QVERIFY(title);
    QImage image = dialog.grab().toImage();
    // The darkest pixel of each text against its background: at least 4.5:1.
    auto contrast = [&image](const QRect& area, const QColor& background) {
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) {
                v /= 255.0;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green())
                   + 0.0722 * channel(c.blue());
        };
        double best = 1.0;
        const double bg = luminance(background);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const double l = luminance(QColor(image.pixel(x, y)));
                best = qMax(best, (qMax(l, bg) + 0.05) / (qMin(l, bg) + 0.05));
            }
        }
        return best;
    };
    const QRect titleArea(title->mapTo(&dialog, QPoint()), title->size());
    const QRect labelArea(label->mapTo(&dialog, QPoint()), label->size());
    QVERIFY(image.rect().contains(titleArea) && image.rect().contains(labelArea));
    const double onBar = contrast(titleArea, QColor(176, 178, 185));
    const double onBody = contrast(labelArea, QColor(245, 245, 245));
    QVERIFY2(onBar >= 4.5, qPrintable(QString::number(onBar)));
    QVERIFY2(onBody >= 4.5, qPrintable(QString::number(onBody)));

    // A live application style sheet change re-polishes everything: still readable.
    const auto noSheet = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    qApp->setStyleSheet(QStringLiteral("QPushButton{padding:4px}"));
    QTRY_COMPARE(label->palette().color(QPalette::WindowText),
                 dialog.style()->standardPalette().color(QPalette::WindowText));
    image = dialog.grab().toImage();
    const double afterChange = contrast(labelArea, QColor(245, 245, 245));
    QVERIFY2(afterChange >= 4.5, qPrintable(QString::number(afterChange)));
}

QTEST_MAIN(BaseDialogTest)
#include "tst_basedialog.moc"
