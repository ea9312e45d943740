#pragma once

// What every benchmark case shares: the one shown 800 x 600 host window, an event
// probe that sees paints, helpers that run the event loop until a frame is on the
// backing store, and the registries of timed and heap cases.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace vbench {

/// Texts and image shared by our widgets and their peers, so both draw the same.
extern const std::wstring kMessage; ///< one line of Chinese text
extern const std::wstring kLongMessage; ///< two sentences that wrap in a dialog
extern const QString kTitle;
extern const QString kInfoIconPath; ///< the 16 x 16 Info image of the library

/// The shown 800 x 600 top-level parent of every case and a button inside it
/// that serves as the balloons' anchor.
class Host
{
public:
    static void Create();
    static void Destroy();
    static QWidget* Window();
    static QWidget* Anchor();
};

/// An application-wide event filter that notices paints. It also ends modal runs:
/// the first paint of a window of the chosen class queues a reject() of that
/// dialog, so exec() returns right after its first frame.
class PaintProbe : public QObject
{
public:
    static PaintProbe& Instance();

    /// Forget earlier paints and wait for one of @p target.
    void Watch(QObject* target);
    bool WatchedPainted() const { return m_watchedPainted; }

    /// Forget earlier paints and wait for one of any widget that inherits
    /// @p className; LastOfClass() then names it.
    void WatchClass(const char* className);
    QWidget* LastOfClass() const { return m_lastOfClass; }

    /// Forget earlier paints of the host window.
    void ExpectHostRepaint() { m_hostPainted = false; }
    bool HostRepainted() const { return m_hostPainted; }

    /// From now on the first paint of each window that inherits @p className runs
    /// @p atFrame (if set) and then queues that dialog's reject().
    void EndModalAtFirstFrame(const char* className, std::function<void(QWidget*)> atFrame = {});
    void StopEndingModals();

    std::int64_t Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaintProbe() = default;

    QObject* m_watched = nullptr;
    const char* m_watchedClass = nullptr;
    QPointer<QWidget> m_lastOfClass;
    bool m_watchedPainted = false;
    bool m_hostPainted = false;
    const char* m_endClass = nullptr;
    std::function<void(QWidget*)> m_atFrame;
    std::vector<QPointer<QWidget>> m_ending;
    std::int64_t m_paints = 0;
};

/// Runs the event loop (posted events and deferred deletes included) until
/// @p done; gives up loudly after two minutes, so a broken case cannot hang.
void PumpUntil(const std::function<bool()>& done, const char* what);

/// One pass: pending events, then deferred deletes.
void PumpOnce();

/// Runs the event loop until no event is pending (the "settled" rows).
void Settle();

/// Today's drawing, for the "before" rows: Qt's own QGraphicsDropShadowEffect,
/// with the values read from the effect on @p widget, put in its place.
void UseQtsShadow(QWidget* widget);

/// Shows @p widget and returns once its first frame is painted.
void ShowAndPaint(QWidget* widget);

/// Watches @p widget, shows it and returns it; the paint may come later.
QWidget* ShowWatched(QWidget* widget);

/// Runs the event loop until the watched widget (or class) has painted.
void AwaitWatchedFrame();

/// Deletes @p child of the host and returns once the host has repainted the
/// uncovered area.
void DeleteChildAndRepaint(QWidget* child);

/// Deletes @p window (a top-level widget) and lets its deferred work run.
void DeleteWindow(QWidget* window);

/// Bytes of the backing store of @p widget when it is a shown top-level window.
std::int64_t BackingStoreBytes(QWidget* widget);

/// Lets a case keep part of an iteration out of the measurement.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

/// One timed operation. @c setUp and @c tearDown run outside the measurement,
/// once per run of Google Benchmark or per fixed-iteration run.
struct Case
{
    std::string id; ///< "row/who", or "series/who/N"
    std::function<void(Clock&)> op;
    std::function<void()> setUp;
    std::function<void()> tearDown;
    std::int64_t iterations = 0; ///< 0: Google Benchmark chooses
    std::string group = {}; ///< cases sharing widgets kept between runs
    int fixedIterations = 20; ///< iterations of a --fixed (callgrind) run
};

std::vector<Case>& Cases();
void AddCase(Case c);

/// Whether the slowest sizes of the scaling series run too (--full-scale).
bool FullScale();
void SetFullScale(bool on);

/// Work to run once the timed cases are done (for example, dropping the widgets
/// a scaling series kept alive between its runs).
void AddCleanup(std::function<void()> cleanup);
void RunCleanups();

/// A group's widgets are kept while its cases run and dropped by @p cleanup as
/// soon as a case of another group starts (EnterGroup), so that no case runs
/// beside another case's leftovers.
void SetGroupCleanup(const std::string& group, std::function<void()> cleanup);
void EnterGroup(const std::string& group);

/// Heap weight of one live instance.
struct HeapResult
{
    int alive = 0; ///< instances alive at the snapshot
    double bytes = 0; ///< heap per instance, backing store not included
    double allocations = 0; ///< live heap blocks per instance
    double backingStore = 0; ///< backing store bytes per instance (top-level windows)
};

struct HeapCase
{
    std::string id; ///< same row/who naming as the timed cases
    std::function<HeapResult()> run;
};

std::vector<HeapCase>& HeapCases();
void AddHeapCase(HeapCase c);

/// Measures @p alive instances made (and shown) by @p make, all painted at the
/// snapshot, then destroys them with @p destroy (which need not wait for the
/// repaint: the host settles once afterwards). One instance is made and
/// destroyed first, so that caches filled once per process are not counted.
HeapResult MeasureHeap(int alive, const std::function<QWidget*()>& make,
                       const std::function<void(QWidget*)>& destroy);

/// Measures one instance of a modal dialog that @p run shows with exec(); the
/// snapshot is taken at the first frame of the window that inherits @p className.
/// @p run must leave nothing of the dialog behind once it returns.
HeapResult MeasureModalHeap(const char* className, const std::function<void()>& run);

} // namespace vbench
