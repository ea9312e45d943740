#include "Harness.h"

#include "HeapCounter.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace vbench {

const std::wstring kMessage = L"文件已保存到默认的下载目录中";
const std::wstring kLongMessage = L"检测到 3 个冲突的文件，继续操作将覆盖目标文件夹中的同名文件。"
                                  L"覆盖后无法恢复，请确认是否继续。";
const QString kTitle = QStringLiteral("提示");
const QString kInfoIconPath = QStringLiteral(":/images/Announcement/Info/16x16.png");

namespace {

QWidget* g_window = nullptr;
QWidget* g_anchor = nullptr;

} // namespace

void Host::Create()
{
    g_window = new QWidget;
    g_window->setObjectName(QStringLiteral("BenchHost"));
    g_window->setWindowTitle(QStringLiteral("VantoRixInfo benchmarks"));
    g_window->resize(800, 600);
    g_anchor = new QPushButton(QStringLiteral("Anchor"), g_window);
    g_anchor->setGeometry(340, 300, 120, 32);
    qApp->installEventFilter(&PaintProbe::Instance());
    PaintProbe::Instance().ExpectHostRepaint();
    g_window->show();
    PumpUntil([] { return PaintProbe::Instance().HostRepainted(); }, "the host's first frame");
}

void Host::Destroy()
{
    qApp->removeEventFilter(&PaintProbe::Instance());
    delete g_window;
    g_window = nullptr;
    g_anchor = nullptr;
    PumpOnce();
}

QWidget* Host::Window()
{
    return g_window;
}

QWidget* Host::Anchor()
{
    return g_anchor;
}

PaintProbe& PaintProbe::Instance()
{
    static PaintProbe probe;
    return probe;
}

void PaintProbe::Watch(QObject* target)
{
    m_watched = target;
    m_watchedClass = nullptr;
    m_watchedPainted = false;
}

void PaintProbe::WatchClass(const char* className)
{
    m_watched = nullptr;
    m_watchedClass = className;
    m_lastOfClass = nullptr;
    m_watchedPainted = false;
}

void PaintProbe::EndModalAtFirstFrame(const char* className, std::function<void(QWidget*)> atFrame)
{
    m_endClass = className;
    m_atFrame = std::move(atFrame);
}

void PaintProbe::StopEndingModals()
{
    m_endClass = nullptr;
    m_atFrame = {};
}

bool PaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    ++m_paints;
    if (watched == m_watched) {
        m_watchedPainted = true;
    } else if (m_watchedClass && watched->inherits(m_watchedClass)) {
        m_watchedPainted = true;
        m_lastOfClass = static_cast<QWidget*>(watched);
    }
    if (watched == g_window)
        m_hostPainted = true;
    if (m_endClass && watched->isWidgetType() && watched->inherits(m_endClass)) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()
            && std::find(m_ending.begin(), m_ending.end(), dialog) == m_ending.end()) {
            m_ending.erase(std::remove(m_ending.begin(), m_ending.end(), nullptr), m_ending.end());
            m_ending.emplace_back(dialog);
            if (m_atFrame)
                m_atFrame(dialog);
            // A zero timer fires once this paint and its flush are done. A reused
            // dialog leaves the list when it is ended, so its next run ends too.
            QTimer::singleShot(0, dialog, [this, dialog] {
                m_ending.erase(std::remove(m_ending.begin(), m_ending.end(), dialog),
                               m_ending.end());
                dialog->reject();
            });
        }
    }
    return false;
}

void PumpUntil(const std::function<bool()>& done, const char* what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Outside a running event loop deferred deletes wait for an explicit call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (clock.elapsed() > 120000) {
            std::fprintf(stderr, "vantorix_bench: gave up waiting for %s\n", what);
            std::abort();
        }
    }
}

void PumpOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShowAndPaint(QWidget* widget)
{
    PaintProbe::Instance().Watch(widget);
    widget->show();
    PumpUntil([] { return PaintProbe::Instance().WatchedPainted(); }, "a first frame");
}

QWidget* ShowWatched(QWidget* widget)
{
    PaintProbe::Instance().Watch(widget);
    widget->show();
    return widget;
}

void AwaitWatchedFrame()
{
    PumpUntil([] { return PaintProbe::Instance().WatchedPainted(); }, "a first frame");
}

void DeleteChildAndRepaint(QWidget* child)
{
    PaintProbe::Instance().ExpectHostRepaint();
    delete child;
    PumpUntil([] { return PaintProbe::Instance().HostRepainted(); }, "the host's repaint");
}

void DeleteWindow(QWidget* window)
{
    delete window;
    PumpOnce();
}

std::int64_t BackingStoreBytes(QWidget* widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible())
        return 0;
    QBackingStore* store = widget->backingStore();
    if (!store)
        return 0;
    const qreal ratio = widget->devicePixelRatioF();
    const QSize size = store->size() * ratio;
    return std::int64_t(size.width()) * size.height() * 4;
}

std::vector<Case>& Cases()
{
    static std::vector<Case> cases;
    return cases;
}

void AddCase(Case c)
{
    Cases().push_back(std::move(c));
}

static bool g_fullScale = false;

bool FullScale()
{
    return g_fullScale;
}

void SetFullScale(bool on)
{
    g_fullScale = on;
}

static std::vector<std::function<void()>>& Cleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

void AddCleanup(std::function<void()> cleanup)
{
    Cleanups().push_back(std::move(cleanup));
}

static std::map<std::string, std::function<void()>>& GroupCleanups()
{
    static std::map<std::string, std::function<void()>> cleanups;
    return cleanups;
}

void SetGroupCleanup(const std::string& group, std::function<void()> cleanup)
{
    GroupCleanups()[group] = std::move(cleanup);
}

void EnterGroup(const std::string& group)
{
    static std::string active;
    if (group == active)
        return;
    const auto it = GroupCleanups().find(active);
    if (it != GroupCleanups().end())
        it->second();
    PumpOnce();
    active = group;
}

void RunCleanups()
{
    for (auto& cleanup : Cleanups())
        cleanup();
    PumpOnce();
}

std::vector<HeapCase>& HeapCases()
{
    static std::vector<HeapCase> cases;
    return cases;
}

void AddHeapCase(HeapCase c)
{
    HeapCases().push_back(std::move(c));
}

HeapResult MeasureHeap(int alive, const std::function<QWidget*()>& make,
                       const std::function<void(QWidget*)>& destroy)
{
    auto settle = [] {
        PaintProbe::Instance().ExpectHostRepaint();
        Host::Window()->update();
        PumpUntil([] { return PaintProbe::Instance().HostRepainted(); }, "the host to settle");
        PumpOnce();
    };
    {
        QPointer<QWidget> first = make();
        settle();
        destroy(first);
        settle();
    }

    std::vector<QPointer<QWidget>> widgets;
    widgets.reserve(std::size_t(alive));
    HeapResult result;
    result.alive = alive;
    {
        HeapWindow window;
        std::int64_t backing = 0;
        for (int i = 0; i < alive; ++i)
            widgets.emplace_back(make());
        settle();
        for (const auto& widget : widgets)
            backing += BackingStoreBytes(widget);
        const HeapSnapshot snapshot = window.Now();
        result.bytes = double(snapshot.liveBytes - backing) / alive;
        result.allocations = double(snapshot.liveBlocks) / alive;
        result.backingStore = double(backing) / alive;
    }
    for (const auto& widget : widgets)
        if (widget)
            destroy(widget);
    settle();
    return result;
}

HeapResult MeasureModalHeap(const char* className, const std::function<void()>& run)
{
    PaintProbe& probe = PaintProbe::Instance();
    probe.EndModalAtFirstFrame(className);
    run();
    PumpOnce();

    HeapResult result;
    result.alive = 1;
    {
        HeapWindow window;
        probe.EndModalAtFirstFrame(className, [&result, &window](QWidget* dialog) {
            const std::int64_t backing = BackingStoreBytes(dialog);
            const HeapSnapshot snapshot = window.Now();
            result.bytes = double(snapshot.liveBytes - backing);
            result.allocations = double(snapshot.liveBlocks);
            result.backingStore = double(backing);
        });
        run();
    }
    probe.StopEndingModals();
    PumpOnce();
    return result;
}

void Settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 1000; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void UseQtsShadow(QWidget* widget)
{
    auto* ours
        = widget ? qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect()) : nullptr;
    if (!ours)
        qFatal("vantorix_bench: no drop shadow to replace");
    auto* plain = new QGraphicsDropShadowEffect(widget);
    plain->setBlurRadius(ours->blurRadius());
    plain->setOffset(ours->offset());
    plain->setColor(ours->color());
    widget->setGraphicsEffect(plain);
}

} // namespace vbench
