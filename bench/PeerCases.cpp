// The widgets a host would use instead of ours, and the floor: what Qt and
// KWidgetsAddons do for the same job, each measured exactly like our case.

#include "Harness.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#ifdef VANTORIX_BENCH_HAVE_KF5
#include <KMessageDialog>
#include <KMessageWidget>
#include <KStandardGuiItem>
#include <KToolTipWidget>
#endif

#include <cstdio>

namespace vbench {

void RegisterPeerCases();

namespace {

QString Message()
{
    return QString::fromStdWString(kMessage);
}

QPoint BalloonPoint()
{
    // Where our balloon sits: on top of the anchor's top-left corner.
    return Host::Anchor()->mapToGlobal(QPoint(0, -24));
}

// ---- floor -------------------------------------------------------------------

QWidget* MakeFloorLabel()
{
    auto* label = new QLabel(QStringLiteral("One line of text"), Host::Window());
    label->move(16, 16);
    return ShowWatched(label);
}

// ---- styled question -------------------------------------------------------------

QWidget* MakeMessageBox()
{
    auto* box = new QMessageBox(QMessageBox::Information, kTitle, Message(),
                                QMessageBox::Ok | QMessageBox::Cancel, Host::Window());
    return ShowWatched(box);
}

QWidget* MakeLongMessageBox()
{
    auto* box
        = new QMessageBox(QMessageBox::Information, kTitle, QString::fromStdWString(kLongMessage),
                          QMessageBox::Ok | QMessageBox::Cancel, Host::Window());
    return ShowWatched(box);
}

/// The modal peer of our styled question: exec(), ended from its first paint.
void ExecMessageBox(const std::wstring& text)
{
    QMessageBox box(QMessageBox::Information, kTitle, QString::fromStdWString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, Host::Window());
    box.exec();
}

// ---- dialog shell ------------------------------------------------------------------

QWidget* MakePlainDialog()
{
    auto* dialog = new QDialog(Host::Window());
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(Message()));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QPushButton(QStringLiteral("取消")));
    row->addWidget(new QPushButton(QStringLiteral("确定")));
    layout->addLayout(row);
    return ShowWatched(dialog);
}

// ---- balloon ---------------------------------------------------------------------

QWidget* ShowQtToolTip()
{
    PaintProbe::Instance().WatchClass("QTipLabel");
    QToolTip::showText(BalloonPoint(), Message(), Host::Anchor());
    PumpUntil([] { return PaintProbe::Instance().WatchedPainted(); }, "the tool tip's frame");
    return PaintProbe::Instance().LastOfClass();
}

void HideQtToolTip(QWidget* tip)
{
    // QToolTip::hideText() only starts a 300 ms timer whose end closes and
    // deletes the tip; doing those two steps now keeps idle time out of the figure.
    QPointer<QWidget> guard = tip;
    tip->close();
    tip->deleteLater();
    PumpUntil([&guard] { return guard.isNull(); }, "the tool tip's end");
}

#ifdef VANTORIX_BENCH_HAVE_KF5

QWidget* MakeKMessageDialogWith(const QString& text)
{
    auto* dialog = new KMessageDialog(KMessageDialog::QuestionTwoActions, text, Host::Window());
    dialog->setCaption(kTitle);
    dialog->setIcon(QIcon(kInfoIconPath));
    dialog->setButtons(KStandardGuiItem::ok(), KStandardGuiItem::cancel());
    return ShowWatched(dialog);
}

QWidget* MakeKMessageDialog()
{
    return MakeKMessageDialogWith(Message());
}

QWidget* MakeLongKMessageDialog()
{
    return MakeKMessageDialogWith(QString::fromStdWString(kLongMessage));
}

QWidget* MakeKMessageWidget()
{
    auto* widget = new KMessageWidget(Message(), Host::Window());
    widget->setMessageType(KMessageWidget::Information);
    widget->setIcon(QIcon(kInfoIconPath));
    widget->setCloseButtonVisible(false);
    widget->adjustSize();
    // Where a bulletin goes: centred, 56 pixels down.
    widget->move((Host::Window()->width() - widget->width()) / 2, 56);
    return ShowWatched(widget);
}

QWidget* MakeKToolTip()
{
    auto* tip = new KToolTipWidget(Host::Window());
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    auto* icon = new QLabel;
    icon->setFixedSize(16, 16);
    icon->setPixmap(QPixmap(kInfoIconPath));
    row->addWidget(icon);
    row->addWidget(new QLabel(Message()));
    PaintProbe::Instance().Watch(tip);
    tip->showAt(BalloonPoint(), content, Host::Window()->windowHandle());
    return tip;
}

#endif

// Child widgets: shown, first frame, deleted, host repainted.
void AddChildCase(const char* id, QWidget* (*make)(), int heapAlive = 1000)
{
    AddCase({id,
             [make](Clock&) {
                 QWidget* widget = make();
                 AwaitWatchedFrame();
                 DeleteChildAndRepaint(widget);
             },
             {},
             {}});
    AddHeapCase({id, [make, heapAlive] {
                     return MeasureHeap(heapAlive, make, [](QWidget* w) { delete w; });
                 }});
}

// Top-level windows: shown, first frame, deleted.
void AddWindowCase(const char* id, QWidget* (*make)(), int heapAlive = 1000)
{
    AddCase({id,
             [make](Clock&) {
                 QWidget* window = make();
                 AwaitWatchedFrame();
                 DeleteWindow(window);
             },
             {},
             {}});
    AddHeapCase({id, [make, heapAlive] {
                     return MeasureHeap(heapAlive, make, [](QWidget* w) { delete w; });
                 }});
}

} // namespace

void RegisterPeerCases()
{
    AddChildCase("floor/qlabel", &MakeFloorLabel);

    AddWindowCase("styled/qmessagebox", &MakeMessageBox);
    AddWindowCase("styled-long/qmessagebox", &MakeLongMessageBox);
    struct ExecVariant
    {
        const char* id;
        const std::wstring* text;
        bool settled;
    };
    static const ExecVariant execs[] = {
        {"styled/qmessagebox-exec", &kMessage, false},
        {"styled-long/qmessagebox-exec", &kLongMessage, false},
        {"styled-settled/qmessagebox-exec", &kMessage, true},
        {"styled-long-settled/qmessagebox-exec", &kLongMessage, true},
    };
    for (const ExecVariant& v : execs) {
        AddCase({v.id,
                 [&v](Clock&) {
                     ExecMessageBox(*v.text);
                     if (v.settled)
                         Settle();
                 },
                 [] { PaintProbe::Instance().EndModalAtFirstFrame("QMessageBox"); },
                 [] { PaintProbe::Instance().StopEndingModals(); }});
    }

    // Hosts ask a plain question through the static call, a new box each time.
    auto askQuestion = [] {
        QMessageBox::question(Host::Window(), kTitle, Message(),
                              QMessageBox::Ok | QMessageBox::Cancel);
    };
    AddCase({"simple/qmessagebox", [askQuestion](Clock&) { askQuestion(); },
             [] { PaintProbe::Instance().EndModalAtFirstFrame("QMessageBox"); },
             [] { PaintProbe::Instance().StopEndingModals(); }});
    AddHeapCase({"simple/qmessagebox",
                 [askQuestion] { return MeasureModalHeap("QMessageBox", askQuestion); }});

    AddWindowCase("shell/qdialog", &MakePlainDialog);

    AddCase({"balloon/qtooltip", [](Clock&) { HideQtToolTip(ShowQtToolTip()); }, {}, {}});
    // There is one tool tip per process: one alive is all there can be.
    AddHeapCase(
        {"balloon/qtooltip", [] { return MeasureHeap(1, &ShowQtToolTip, &HideQtToolTip); }});

    // A frame of a bare label, the reference for our fade frame.
    static QPointer<QLabel> frameLabel;
    AddCase({"frame/qlabel",
             [](Clock&) {
                 PaintProbe::Instance().Watch(frameLabel);
                 frameLabel->update();
                 PumpUntil([] { return PaintProbe::Instance().WatchedPainted(); }, "a label frame");
             },
             [] {
                 frameLabel = static_cast<QLabel*>(MakeFloorLabel());
                 AwaitWatchedFrame();
             },
             [] { DeleteChildAndRepaint(frameLabel); }});

    // The anchor moving with nothing following it, the reference for our
    // anchor-follow step.
    static int moveStep = 0;
    AddCase({"follow/bare",
             [](Clock& clock) {
                 QWidget* anchor = Host::Anchor();
                 anchor->move(340 + (++moveStep & 1), 300);
                 clock.Pause();
                 PumpOnce();
                 clock.Resume();
             },
             {},
             [] { Host::Anchor()->move(340, 300); }});

#ifdef VANTORIX_BENCH_HAVE_KF5
    AddWindowCase("styled/kmessagedialog", &MakeKMessageDialog);
    AddWindowCase("styled-long/kmessagedialog", &MakeLongKMessageDialog);
    AddChildCase("notice/kmessagewidget", &MakeKMessageWidget, 100); // as many as our notices
    AddCase({"balloon/ktooltipwidget",
             [](Clock&) {
                 QWidget* tip = MakeKToolTip();
                 AwaitWatchedFrame();
                 DeleteWindow(tip);
             },
             {},
             {}});
    AddHeapCase({"balloon/ktooltipwidget",
                 [] { return MeasureHeap(1000, &MakeKToolTip, [](QWidget* w) { delete w; }); }});
#elif QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    std::fprintf(stderr, "vantorix_bench: Qt 6 build, and KF6 is not packaged on Debian 12: "
                         "KMessageDialog, KMessageWidget and KToolTipWidget skipped\n");
#else
    std::fprintf(stderr, "vantorix_bench: KF5WidgetsAddons not found at build time: "
                         "KMessageDialog, KMessageWidget and KToolTipWidget skipped\n");
#endif
}

} // namespace vbench
