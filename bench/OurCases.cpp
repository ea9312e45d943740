// Our widgets, each driven the way a host drives it.

#include "Harness.h"
#include "Table.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMap>
#include <QPropertyAnimation>
#include <QPushButton>

#include <algorithm>

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>

#include "HeapCounter.h"

#include <QApplication>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

namespace vbench {

void RegisterOurCases();

namespace {
/// Keeps a result the compiler could otherwise drop.
template <class T> void benchmark_DoNotOptimize(T&& value)
{
    asm volatile("" : : "g"(value) : "memory");
}
} // namespace

namespace {

using vantorix::LumoMessageDialog;

const char* const kLumoDialogClass = "vantorix::LumoMessageDialog";

QWidget* CardOf(QWidget* dialog)
{
    return dialog->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
}

/// One styled question; @p before draws the card with Qt's own shadow, as today.
void AskStyledQuestion(QWidget* parent, const std::wstring& text = kMessage, bool before = false)
{
    LumoMessageDialog* dialog = LumoMessageDialog::Get(parent);
    if (before)
        UseQtsShadow(CardOf(dialog));
    dialog
        ->SetButtonText({{LumoMessageDialog::BtnOk, QStringLiteral("确定")},
                         {LumoMessageDialog::BtnCancel, QStringLiteral("取消")}})
        ->Show(text, LumoMessageDialog::Info,
               LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
}

/// The same question through Open(), pumped until its answer arrives.
void OpenStyledQuestion(QWidget* parent)
{
    LumoMessageDialog* dialog = LumoMessageDialog::Get(parent);
    bool answered = false;
    dialog
        ->SetButtonText({{LumoMessageDialog::BtnOk, QStringLiteral("确定")},
                         {LumoMessageDialog::BtnCancel, QStringLiteral("取消")}})
        ->Open(kMessage, LumoMessageDialog::Info,
               LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel, nullptr,
               [&answered](LumoMessageDialog::MessageDialogResult) { answered = true; });
    PumpUntil([&answered] { return answered; }, "the answer of Open()");
}

void DropStyledDialogs()
{
    PaintProbe::Instance().StopEndingModals();
    for (auto* dialog : Host::Window()->findChildren<LumoMessageDialog*>())
        dialog->deleteLater();
    PumpOnce();
}

/// A styled dialog left open (not modal) after one run, for the repaint case.
QPointer<LumoMessageDialog> g_openDialog;

void OpenStyledDialog(bool before)
{
    PaintProbe::Instance().EndModalAtFirstFrame(kLumoDialogClass);
    AskStyledQuestion(Host::Window(), kMessage, before);
    PaintProbe::Instance().StopEndingModals();
    g_openDialog = Host::Window()->findChildren<LumoMessageDialog*>().last();
    ShowAndPaint(g_openDialog);
}

/// One repaint of the OK button, as a hover or a press causes. Qt's shadow draws
/// the whole card again for it.
void RepaintStyledButton()
{
    auto* button = g_openDialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
    if (!button)
        qFatal("vantorix_bench: no ButtonOk");
    PaintProbe::Instance().Watch(button);
    button->update();
    PumpUntil([] { return PaintProbe::Instance().WatchedPainted(); }, "the button's repaint");
}

void RegisterStyledQuestion()
{
    struct Variant
    {
        const char* id;
        const std::wstring* text;
        bool before;
        bool settled;
    };
    static const Variant variants[] = {
        {"styled/ours", &kMessage, false, false},
        {"styled/before", &kMessage, true, false},
        {"styled-long/ours", &kLongMessage, false, false},
        {"styled-long/before", &kLongMessage, true, false},
        {"styled-settled/ours", &kMessage, false, true},
        {"styled-long-settled/ours", &kLongMessage, false, true},
    };
    // Each Get schedules the previous instance for deletion, so one iteration
    // builds one dialog and deletes the one before it.
    for (const Variant& v : variants) {
        AddCase({v.id,
                 [&v](Clock&) {
                     AskStyledQuestion(Host::Window(), *v.text, v.before);
                     if (v.settled)
                         Settle();
                 },
                 [] { PaintProbe::Instance().EndModalAtFirstFrame(kLumoDialogClass); },
                 &DropStyledDialogs});
    }
    // Open() until answered, beside Show(): one build, one first frame, one answer
    // and one deletion per iteration in both.
    AddCase({"styled-open/ours", [](Clock&) { OpenStyledQuestion(Host::Window()); },
             [] { PaintProbe::Instance().EndModalAtFirstFrame(kLumoDialogClass); },
             &DropStyledDialogs});
    // Only the newest instance is alive by design: weigh that one, under a parent
    // of its own whose deletion takes the dialog along.
    AddHeapCase({"styled/ours", [] {
                     return MeasureModalHeap(kLumoDialogClass, [] {
                         auto* parent = new QWidget(Host::Window());
                         AskStyledQuestion(parent);
                         delete parent;
                     });
                 }});

    AddCase({"hover/ours", [](Clock&) { RepaintStyledButton(); }, [] { OpenStyledDialog(false); },
             [] { DeleteWindow(g_openDialog); }});
    AddCase({"hover/before", [](Clock&) { RepaintStyledButton(); }, [] { OpenStyledDialog(true); },
             [] { DeleteWindow(g_openDialog); }});
}

using vantorix::BaseDialog;
using vantorix::MessageDialog;

const char* const kMessageDialogClass = "vantorix::MessageDialog";

void AskSimpleQuestion(QWidget* parent)
{
    MessageDialog::Show(parent, kTitle, QString::fromStdWString(kMessage),
                        MessageDialog::BtnOk | MessageDialog::BtnCancel);
}

QWidget* MakeShell()
{
    auto* dialog = new BaseDialog(Host::Window());
    dialog->SetCentralWidget(new QLabel(QString::fromStdWString(kMessage)));
    dialog->AddBottomStretch(0);
    dialog->AddBottomButton(new QPushButton(QStringLiteral("取消")));
    dialog->AddBottomButton(new QPushButton(QStringLiteral("确定")));
    return ShowWatched(dialog);
}

void RegisterSpine()
{
    // The first Show on the host builds the shared dialog outside the measurement;
    // every measured Show reuses it.
    AddCase({"simple/ours", [](Clock&) { AskSimpleQuestion(Host::Window()); },
             [] {
                 PaintProbe::Instance().EndModalAtFirstFrame(kMessageDialogClass);
                 AskSimpleQuestion(Host::Window());
             },
             [] { PaintProbe::Instance().StopEndingModals(); }});
    // One shared instance is all there is: weigh it under a parent of its own.
    AddHeapCase({"simple/ours", [] {
                     return MeasureModalHeap(kMessageDialogClass, [] {
                         auto* parent = new QWidget(Host::Window());
                         AskSimpleQuestion(parent);
                         delete parent;
                     });
                 }});

    AddCase({"shell/ours",
             [](Clock&) {
                 QWidget* dialog = MakeShell();
                 AwaitWatchedFrame();
                 DeleteWindow(dialog);
             },
             {},
             {}});
    AddHeapCase(
        {"shell/ours", [] { return MeasureHeap(1000, &MakeShell, [](QWidget* w) { delete w; }); }});
}

using vantorix::LumoBulletin;

// The delay a host typically gives; every measured bulletin is closed long before.
constexpr int kBulletinDelay = 3000;
// For bulletins that must outlive a whole series.
constexpr int kBulletinHour = 3600 * 1000;

LumoBulletin* NewestBulletin()
{
    // SingleShot hands nothing back: the newest child of the host is the bulletin.
    const QObjectList& children = Host::Window()->children();
    return children.isEmpty() ? nullptr : qobject_cast<LumoBulletin*>(children.last());
}

QWidget* ShowBulletin(int delay, bool before = false)
{
    LumoBulletin::SingleShot(kMessage, LumoBulletin::Info, delay, Host::Window());
    LumoBulletin* bulletin = NewestBulletin();
    // Not painted yet: the swap comes before its first frame.
    if (before)
        UseQtsShadow(bulletin);
    // A child is painted by the next pass of the event loop, never inside show().
    PaintProbe::Instance().Watch(bulletin);
    return bulletin;
}

void CloseBulletin(QWidget* bulletin)
{
    QPointer<QWidget> guard = bulletin;
    PaintProbe::Instance().ExpectHostRepaint();
    bulletin->close();
    PumpUntil([&guard] { return guard.isNull() && PaintProbe::Instance().HostRepainted(); },
              "the bulletin's end");
}

// A short hostile text: "<table><tr><td>" fourteen times (210 bytes) around one
// letter. The sanitiser keeps three levels of tables and makes text of the rest;
// unbounded, each level doubled the layout's cost (seconds for these fourteen).
std::wstring NestedTables()
{
    std::wstring text;
    for (int i = 0; i < 14; ++i)
        text += L"<table><tr><td>";
    return text + L"x";
}

/// Bulletins caught in the middle of their fade, the animations held still so
/// each frame is driven by hand exactly as the animation timer would drive it.
struct FadingBulletins
{
    std::vector<QPointer<LumoBulletin>> bulletins;
    std::vector<QPointer<QPropertyAnimation>> animations;
    int frame = 0;

    /// @p before fades with Qt's own opacity effect, as every fade did before the
    /// bulletin kept its picture.
    void Build(int count, bool before = false)
    {
        for (int i = 0; i < count; ++i) {
            ShowBulletin(kBulletinHour);
            bulletins.emplace_back(NewestBulletin());
        }
        AwaitWatchedFrame();
        for (const auto& bulletin : bulletins)
            bulletin->CloseLater(0);
        Hold(before);
    }

    /// Bulletins of a board, stacked one below the other, fading together.
    void BuildOnBoard(QWidget* host, int count)
    {
        vantorix::LumoBulletinBoard* board = vantorix::LumoBulletinBoard::For(host);
        board->SetMaximumVisible(count);
        for (int i = 0; i < count; ++i)
            bulletins.emplace_back(board->Post(kMessage, LumoBulletin::Info, kBulletinHour));
        // The older ones slide down as newer ones come; a frame is measured once all stand.
        PumpUntil(
            [this] {
                return std::none_of(bulletins.begin(), bulletins.end(), [](const auto& b) {
                    const auto* slide = b->template findChild<QPropertyAnimation*>();
                    return slide && slide->state() == QAbstractAnimation::Running;
                });
            },
            "the slides to end");
        PaintProbe::Instance().Watch(bulletins.back());
        bulletins.back()->update();
        AwaitWatchedFrame();
        board->DismissAll();
        Hold(false);
    }

    void Hold(bool before)
    {
        PumpUntil(
            [this] {
                return qobject_cast<QGraphicsOpacityEffect*>(bulletins.back()->graphicsEffect());
            },
            "the fades to start");
        for (const auto& bulletin : bulletins) {
            if (before) {
                // Qt's effect in place of ours, driven the same way.
                auto* plain = new QGraphicsOpacityEffect(bulletin);
                auto* held = new QPropertyAnimation(plain, "opacity", plain);
                held->setDuration(500);
                held->setStartValue(1.0);
                held->setEndValue(0.0);
                held->start();
                bulletin->setGraphicsEffect(plain);
            }
            auto* animation = bulletin->graphicsEffect()->findChild<QPropertyAnimation*>();
            animation->pause();
            animation->setCurrentTime(250); // opacity 0.5
            animations.emplace_back(animation);
        }
        // Two frames before any is measured: the first may land on a paint that was
        // already pending, and the fades take their pictures in the one after it.
        Frame();
        Frame();
    }

    // One frame: every animation moves by a step (0.5 and 0.498 in turn), then the
    // host's window is repainted.
    void Frame()
    {
        const int time = 250 + (++frame & 1);
        for (const auto& animation : animations)
            animation->setCurrentTime(time);
        // The host, painted under the fading bulletins in every frame: a fade that
        // keeps its picture does not paint the bulletin itself again.
        PaintProbe::Instance().Watch(bulletins.back()->parentWidget());
        AwaitWatchedFrame();
    }

    void Clear()
    {
        for (const auto& bulletin : bulletins)
            if (bulletin)
                bulletin->close();
        PumpUntil(
            [this] {
                return std::all_of(bulletins.begin(), bulletins.end(),
                                   [](const QPointer<LumoBulletin>& b) { return b.isNull(); });
            },
            "the bulletins' end");
        bulletins.clear();
        animations.clear();
    }
};

/// A board's bulletins stand one below the other: this host is tall enough for 20.
QWidget* BoardHost()
{
    static QPointer<QWidget> host;
    if (!host) {
        host = new QWidget;
        host->resize(800, 1100);
        ShowAndPaint(host);
        host->activateWindow();
    }
    return host.data();
}

void RegisterBulletin()
{
    for (const bool before : {false, true}) {
        const char* id = before ? "notice/before" : "notice/ours";
        AddCase({id,
                 [before](Clock&) {
                     QWidget* bulletin = ShowBulletin(kBulletinDelay, before);
                     AwaitWatchedFrame();
                     CloseBulletin(bulletin);
                 },
                 {},
                 {}});
        // 100 alive: far from the 10 MB cap of Qt's pixmap cache, where Qt's effect
        // keeps a picture of each bulletin, so that share is counted in full.
        AddHeapCase({id, [before] {
                         return MeasureHeap(
                             100, [before] { return ShowBulletin(kBulletinHour, before); },
                             [](QWidget* w) { w->close(); });
                     }});
    }

    AddCase({"notice-nested/ours",
             [](Clock&) {
                 LumoBulletin::SingleShot(NestedTables(), LumoBulletin::Info, kBulletinDelay,
                                          Host::Window());
                 LumoBulletin* bulletin = NewestBulletin();
                 PaintProbe::Instance().Watch(bulletin);
                 AwaitWatchedFrame();
                 CloseBulletin(bulletin);
             },
             {},
             {}});

    static FadingBulletins fading;
    AddCase({"fade/ours", [](Clock&) { fading.Frame(); }, [] { fading.Build(1); },
             [] { fading.Clear(); }});
    static FadingBulletins fadingBefore;
    AddCase({"fade/before", [](Clock&) { fadingBefore.Frame(); },
             [] { fadingBefore.Build(1, true); }, [] { fadingBefore.Clear(); }});

    // A board's bulletins fade side by side, not on top of each other: one frame of
    // 20 should cost 20 of one. The host is tall enough to show all 20.
    AddCleanup([] { delete BoardHost(); });
    for (const int n : {1, 20}) {
        static FadingBulletins board[2];
        FadingBulletins& set = board[n == 1 ? 0 : 1];
        AddCase({"board-fade-" + std::to_string(n) + "/ours", [&set](Clock&) { set.Frame(); },
                 [&set, n] { set.BuildOnBoard(BoardHost(), n); }, [&set] { set.Clear(); }});
    }

    // One post of a key already on the board: updated in place.
    AddCase(
        {"board-update/ours",
         [](Clock&) {
             static int step = 0;
             vantorix::LumoBulletinBoard::For(BoardHost())
                 ->Post((++step & 1) ? kMessage : std::wstring(L"更新"), LumoBulletin::Info,
                        kBulletinHour, QStringLiteral("same"));
         },
         [] {
             vantorix::LumoBulletinBoard::For(BoardHost())
                 ->Post(kMessage, LumoBulletin::Info, kBulletinHour, QStringLiteral("same"));
             PumpOnce();
         },
         [] {
             vantorix::LumoBulletinBoard::For(BoardHost())->DismissAll();
             PumpUntil(
                 [] { return vantorix::LumoBulletinBoard::For(BoardHost())->VisibleCount() == 0; },
                 "the board to empty");
         }});

    // 1000 distinct posts on a board with the default caps: the heap they leave
    // (bytes is the total, alive the posts).
    AddHeapCase({"board-posts/ours", [] {
                     QWidget host(Host::Window());
                     host.resize(800, 600);
                     host.show();
                     HeapResult result;
                     result.alive = 1000;
                     {
                         HeapWindow window;
                         vantorix::LumoBulletinBoard* board
                             = vantorix::LumoBulletinBoard::For(&host);
                         for (int i = 0; i < 1000; ++i)
                             board->Post(kMessage, LumoBulletin::Info, kBulletinHour,
                                         QStringLiteral("post-%1").arg(i));
                         PumpOnce();
                         PumpOnce();
                         result.bytes = double(window.Now().liveBytes);
                         result.allocations = double(window.Now().liveBlocks);
                     }
                     return result;
                 }});

    // 10,000 updates of one key: the widgets they make (alive) and the heap they
    // leave (bytes, total).
    AddHeapCase({"board-updates/ours", [] {
                     QWidget host(Host::Window());
                     host.resize(800, 600);
                     host.show();
                     vantorix::LumoBulletinBoard* board = vantorix::LumoBulletinBoard::For(&host);
                     board->Post(kMessage, LumoBulletin::Info, kBulletinHour, QStringLiteral("k"));
                     PumpOnce();
                     HeapResult result;
                     const int widgetsBefore = QApplication::allWidgets().size();
                     {
                         HeapWindow window;
                         for (int i = 0; i < 10000; ++i)
                             board->Post((i & 1) ? kMessage : std::wstring(L"更新"),
                                         LumoBulletin::Info, kBulletinHour, QStringLiteral("k"));
                         PumpOnce();
                         result.bytes = double(window.Now().liveBytes);
                         result.allocations = double(window.Now().liveBlocks);
                     }
                     result.alive = QApplication::allWidgets().size() - widgetsBefore;
                     return result;
                 }});

    // The series keeps its bulletins between the runs of one size.
    static FadingBulletins series;
    static int seriesSize = 0;
    for (int n : ScalingSizes()) {
        // Each frame costs a quadratic term in N (see docs/performance.md): the
        // largest size takes minutes and runs only when asked for.
        if (n > 1000 && !FullScale())
            continue;
        Case c;
        c.id = "scale/bulletin-fade/ours/" + std::to_string(n);
        c.group = "bulletin-series";
        c.iterations = n >= 1000 ? (n > 1000 ? 1 : 3) : 0;
        c.op = [](Clock&) { series.Frame(); };
        c.setUp = [n] {
            if (seriesSize == n)
                return;
            series.Clear();
            series.Build(n);
            seriesSize = n;
        };
        c.fixedIterations = n >= 1000 ? 2 : 10;
        AddCase(std::move(c));
    }
    SetGroupCleanup("bulletin-series", [] {
        series.Clear();
        seriesSize = 0;
    });
}

using vantorix::CustomBallon;

QWidget* ShowBalloon()
{
    auto* balloon = new CustomBallon(Host::Anchor());
    balloon->ConfigIcon(CustomBallon::Info)->ConfigMessage(kMessage);
    return ShowWatched(balloon);
}

void DestroyBalloon(QWidget* balloon)
{
    PaintProbe::Instance().ExpectHostRepaint();
    CustomBallon::Destroy(static_cast<CustomBallon*>(balloon)->Key());
    PumpUntil([] { return PaintProbe::Instance().HostRepainted(); }, "the balloon's end");
}

/// N shown balloons on one anchor, hence on one root.
struct BalloonSet
{
    std::vector<QString> keys;
    int size = 0;
    int step = 0;

    void Resize(int n)
    {
        if (size == n)
            return;
        Clear();
        for (int i = 0; i < n; ++i)
            keys.push_back(static_cast<CustomBallon*>(ShowBalloon())->Key());
        AwaitWatchedFrame();
        size = n;
    }

    void Clear()
    {
        for (const QString& key : keys)
            CustomBallon::Destroy(key);
        keys.clear();
        size = 0;
        PumpOnce();
    }
};

void RegisterBalloon()
{
    AddCase({"balloon/ours",
             [](Clock&) {
                 QWidget* balloon = ShowBalloon();
                 AwaitWatchedFrame();
                 DestroyBalloon(balloon);
             },
             {},
             {}});
    AddHeapCase({"balloon/ours", [] {
                     return MeasureHeap(1000, &ShowBalloon, [](QWidget* w) {
                         CustomBallon::Destroy(static_cast<CustomBallon*>(w)->Key());
                     });
                 }});

    // One anchor move: the balloon follows inside the move's event delivery; the
    // repaint that both moves cause is left out (the floor case leaves it out too).
    static QPointer<QWidget> follower;
    static int followStep = 0;
    AddCase({"follow/ours",
             [](Clock& clock) {
                 Host::Anchor()->move(340 + (++followStep & 1), 300);
                 clock.Pause();
                 PumpOnce();
                 clock.Resume();
             },
             [] {
                 follower = ShowBalloon();
                 AwaitWatchedFrame();
             },
             [] {
                 DestroyBalloon(follower);
                 Host::Anchor()->move(340, 300);
                 PumpOnce();
             }});

    static BalloonSet set;
    for (int n : ScalingSizes()) {
        const std::string size = std::to_string(n);
        // One resize of the root: every balloon re-places itself, then the root
        // and its balloons are repainted.
        Case resize;
        resize.id = "scale/balloon-resize/ours/" + size;
        resize.group = "balloon-series";
        resize.setUp = [n] { set.Resize(n); };
        resize.op = [](Clock&) {
            QWidget* root = Host::Window();
            const QSize target(root->width() == 800 ? 801 : 800, 600);
            PaintProbe::Instance().ExpectHostRepaint();
            root->resize(target);
            PumpUntil(
                [root, target] {
                    return root->size() == target && PaintProbe::Instance().HostRepainted();
                },
                "the root's resize");
        };
        resize.tearDown = [] {
            Host::Window()->resize(800, 600);
            PumpUntil([] { return Host::Window()->size() == QSize(800, 600); }, "the root's size");
        };
        resize.fixedIterations = n >= 10000 ? 2 : 10;
        AddCase(std::move(resize));

        Case get;
        get.id = "scale/balloon-get/ours/" + size;
        get.group = "balloon-series";
        get.setUp = [n] { set.Resize(n); };
        get.op = [](Clock&) {
            const QString& key = set.keys[std::size_t(++set.step) % set.keys.size()];
            benchmark_DoNotOptimize(CustomBallon::Get(key));
        };
        get.fixedIterations = 1000;
        AddCase(std::move(get));

        // Destroy one balloon; a new one takes its place outside the measurement,
        // so the root keeps N.
        Case destroy;
        destroy.id = "scale/balloon-destroy/ours/" + size;
        destroy.group = "balloon-series";
        destroy.setUp = [n] { set.Resize(n); };
        destroy.op = [](Clock& clock) {
            const std::size_t index = std::size_t(++set.step) % set.keys.size();
            CustomBallon::Destroy(set.keys[index]);
            clock.Pause();
            set.keys[index] = static_cast<CustomBallon*>(ShowBalloon())->Key();
            AwaitWatchedFrame();
            clock.Resume();
        };
        destroy.fixedIterations = n >= 10000 ? 2 : 10;
        AddCase(std::move(destroy));
    }
    SetGroupCleanup("balloon-series", [] { set.Clear(); });
}

} // namespace

void RegisterOurCases()
{
    RegisterStyledQuestion();
    RegisterSpine();
    RegisterBulletin();
    RegisterBalloon();
}

} // namespace vbench
