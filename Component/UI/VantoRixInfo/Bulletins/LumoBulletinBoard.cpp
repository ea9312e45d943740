#include "LumoBulletinBoard.h"
#include "LumoBulletinBoard_p.h"
#include "LumoBulletin_p.h"

#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/Preferences_p.h>

#include <QEasingCurve>
#include <QEvent>
#include <QPropertyAnimation>
#include <QStringList>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <utility>

namespace vantorix {

namespace {

constexpr int kTopOffset = 56;
constexpr int kGap = 8;
constexpr int kSlideMsec = 150;
// A bulletin the user has just looked at, or come back to, gets at least this long.
constexpr qint64 kResumeFloorMsec = 1000;

using Entry = LumoBulletinBoardPrivate::Entry;
using Reason = LumoBulletinBoard::DismissReason;

} // namespace

LumoBulletinBoardPrivate::LumoBulletinBoardPrivate(LumoBulletinBoard* board, QWidget* host)
    : q(board)
    , m_host(host)
{ }

LumoBulletinBoardPrivate::~LumoBulletinBoardPrivate()
{
    QAccessible::removeActivationObserver(this);
}

void LumoBulletinBoardPrivate::accessibilityActiveChanged(bool active)
{
    Q_UNUSED(active);
    UpdateClocks();
}

Entry* LumoBulletinBoardPrivate::EntryOf(const LumoBulletin* bulletin) const
{
    if (!bulletin)
        return nullptr;
    Entry* entry = m_byKey.value(LumoBulletinPrivate::Of(*bulletin).m_key);
    return entry && entry->bulletin == bulletin ? entry : nullptr;
}

void LumoBulletinBoardPrivate::Show(Entry& entry)
{
    entry.visible = true;
    entry.paused = false;
    entry.remaining = entry.msec;
    // Placed before it is shown: shown where it was made, it would take a pointer
    // resting there for a hover.
    Layout(true);
    if (LumoBulletin* bulletin = entry.bulletin) {
        bulletin->show();
        bulletin->raise();
    }
    UpdateClock(entry);
}

void LumoBulletinBoardPrivate::Promote()
{
    while (int(m_visible.size()) < m_maxVisible && !m_queued.empty()) {
        std::unique_ptr<Entry> next = std::move(m_queued.front());
        m_queued.pop_front();
        Entry& entry = *next;
        m_visible.insert(m_visible.begin(), std::move(next));
        Show(entry);
    }
}

void LumoBulletinBoardPrivate::DropOverflow()
{
    const QPointer<LumoBulletinBoard> alive(q);
    while (int(m_queued.size()) > m_maxQueued) {
        if (!m_warnedDrop) {
            m_warnedDrop = true;
            qWarning("vantorix::LumoBulletinBoard: the queue is full (%d); its oldest bulletin "
                     "was dropped",
                     m_maxQueued);
        }
        const std::size_t before = m_queued.size();
        Leave(*m_queued.front(), Reason::Dropped);
        // A Dismissed() slot may have taken the host, and this board, down.
        if (!alive)
            return;
        // A bulletin that would not close must not keep this loop running.
        if (m_queued.size() >= before)
            break;
    }
}

void LumoBulletinBoardPrivate::Leave(Entry& entry, Reason reason)
{
    if (entry.visible) {
        StartFade(entry, reason);
        return;
    }
    // Never shown: it leaves at once, through its own close so WillClose comes.
    entry.reason = reason;
    entry.reasonSet = true;
    if (LumoBulletin* bulletin = entry.bulletin)
        bulletin->close();
}

void LumoBulletinBoardPrivate::StartFade(Entry& entry, Reason reason)
{
    LumoBulletin* bulletin = entry.bulletin;
    // The first reason stands; a fade that runs ends as it began.
    if (entry.fading || !bulletin)
        return;
    entry.reason = reason;
    entry.reasonSet = true;
    entry.fading = true;
    entry.timer.stop();
    LumoBulletinPrivate::StartExit(*bulletin);
}

std::unique_ptr<Entry> LumoBulletinBoardPrivate::Take(Entry& entry)
{
    std::unique_ptr<Entry> owned;
    auto visible
        = std::find_if(m_visible.begin(), m_visible.end(),
                       [&entry](const std::unique_ptr<Entry>& e) { return e.get() == &entry; });
    if (visible != m_visible.end()) {
        owned = std::move(*visible);
        m_visible.erase(visible);
    } else {
        auto queued
            = std::find_if(m_queued.begin(), m_queued.end(),
                           [&entry](const std::unique_ptr<Entry>& e) { return e.get() == &entry; });
        if (queued != m_queued.end()) {
            owned = std::move(*queued);
            m_queued.erase(queued);
        }
    }
    if (m_byKey.value(entry.key) == &entry)
        m_byKey.remove(entry.key);
    QObject::disconnect(entry.onClose);
    QObject::disconnect(entry.onDestroyed);
    entry.timer.stop();
    if (LumoBulletin* bulletin = entry.bulletin) {
        bulletin->removeEventFilter(q);
        if (QPropertyAnimation* slide = LumoBulletinPrivate::Of(*bulletin).m_slide)
            slide->stop();
    }
    return owned;
}

void LumoBulletinBoardPrivate::Closed(LumoBulletin* bulletin)
{
    Entry* entry = EntryOf(bulletin);
    if (!entry)
        return;
    // A close that no call of the board asked for: the host's own close().
    const Reason reason = entry->reasonSet ? entry->reason : Reason::Closed;
    const QString key = entry->key;
    const std::unique_ptr<Entry> owned = Take(*entry);
    Promote();
    Layout(true);
    const QPointer<LumoBulletinBoard> alive(q);
    const QPointer<LumoBulletin> left(bulletin);
    emit q->Dismissed(key, reason);
    if (left) {
        LumoBulletinPrivate& data = LumoBulletinPrivate::Of(*left);
        if (data.m_key == key && (!alive || data.m_board == alive.data())) {
            data.m_board = nullptr;
            data.m_key.clear();
        }
    }
}

void LumoBulletinBoardPrivate::Destroyed(QObject* bulletin)
{
    // Deleted without a close (the host deleted it itself): it has left all the same.
    auto matches = [bulletin](const std::unique_ptr<Entry>& e) { return e->raw == bulletin; };
    Entry* entry = nullptr;
    auto visible = std::find_if(m_visible.begin(), m_visible.end(), matches);
    if (visible != m_visible.end()) {
        entry = visible->get();
    } else {
        auto queued = std::find_if(m_queued.begin(), m_queued.end(), matches);
        if (queued != m_queued.end())
            entry = queued->get();
    }
    if (!entry)
        return;
    const Reason reason = entry->reasonSet ? entry->reason : Reason::Dismissed;
    const QString key = entry->key;
    // Only its QWidget part is left (its own part and private data are gone), so
    // nothing of it may be touched from here on.
    entry->bulletin.clear();
    const std::unique_ptr<Entry> owned = Take(*entry);
    Promote();
    Layout(true);
    emit q->Dismissed(key, reason);
}

bool LumoBulletinBoardPrivate::ShouldRun(const Entry& entry) const
{
    if (!entry.visible || entry.fading || !entry.bulletin)
        return false;
    if (m_policy.testFlag(LumoBulletinBoard::PauseWhileInactive) && m_windowAway)
        return false;
    if (m_policy.testFlag(LumoBulletinBoard::PauseOnHover) && entry.hovered)
        return false;
    if (m_policy.testFlag(LumoBulletinBoard::PauseForScreenReader) && QAccessible::isActive()
        && LumoBulletinPrivate::HasAction(*entry.bulletin))
        return false;
    return true;
}

void LumoBulletinBoardPrivate::UpdateClock(Entry& entry)
{
    const bool running = entry.timer.isActive();
    const bool run = ShouldRun(entry);
    if (run && !running) {
        if (entry.paused)
            entry.remaining = std::max(entry.remaining, kResumeFloorMsec);
        entry.paused = false;
        const int delay = int(std::min<qint64>(entry.remaining, INT_MAX));
        // Qt's rule for single-shot timers, as the bulletin's own delay uses.
        entry.timer.start(delay, delay >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer, q);
        entry.since.start();
    } else if (!run && running) {
        entry.remaining = std::max<qint64>(entry.remaining - entry.since.elapsed(), 0);
        entry.timer.stop();
        entry.paused = true;
    }
}

void LumoBulletinBoardPrivate::UpdateClocks()
{
    for (const std::unique_ptr<Entry>& entry : m_visible)
        UpdateClock(*entry);
}

void LumoBulletinBoardPrivate::UpdateWindowState()
{
    QWidget* host = m_host;
    QWidget* window = host ? host->window() : nullptr;
    const bool away = !host || !window || !host->isVisible() || !window->isActiveWindow()
                      || window->isMinimized();
    if (away == m_windowAway)
        return;
    m_windowAway = away;
    UpdateClocks();
}

void LumoBulletinBoardPrivate::WatchWindow()
{
    QWidget* host = m_host;
    QWidget* window = host ? host->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window && m_window != m_host)
        m_window->removeEventFilter(q);
    m_window = window;
    if (window && window != host)
        window->installEventFilter(q);
    UpdateWindowState();
}

void LumoBulletinBoardPrivate::Layout(bool animate)
{
    QWidget* host = m_host;
    if (!host)
        return;
    int top = kTopOffset;
    for (const std::unique_ptr<Entry>& entry : m_visible) {
        LumoBulletin* bulletin = entry->bulletin;
        if (!bulletin)
            continue;
        const QPoint target((host->width() - bulletin->width()) / 2, top);
        top += bulletin->height() + kGap;
        LumoBulletinPrivate& data = LumoBulletinPrivate::Of(*bulletin);
        QPropertyAnimation* slide = data.m_slide;
        const bool sliding = slide && slide->state() == QAbstractAnimation::Running;
        // Asked at each move: the host's motion level may have changed since.
        const int slideMsec = detail::SlideDuration(kSlideMsec);
        if (!animate || !entry->placed || slideMsec == 0) {
            if (sliding)
                slide->stop();
            bulletin->move(target);
            entry->placed = true;
            continue;
        }
        if (sliding ? slide->endValue().toPoint() == target : bulletin->pos() == target)
            continue;
        if (!slide) {
            slide = new QPropertyAnimation(bulletin, "pos", bulletin);
            slide->setEasingCurve(QEasingCurve::OutCubic);
            data.m_slide = slide;
        }
        slide->stop();
        slide->setDuration(slideMsec);
        slide->setStartValue(bulletin->pos());
        slide->setEndValue(target);
        slide->start();
    }
}

void LumoBulletinBoardPrivate::ButtonPressed(LumoBulletinBoard& board, LumoBulletin& bulletin,
                                             bool action)
{
    LumoBulletinBoardPrivate& self = *board.d;
    Entry* entry = self.EntryOf(&bulletin);
    if (!entry) {
        bulletin.close();
        return;
    }
    if (!action) {
        self.Leave(*entry, Reason::Closed);
        return;
    }
    const QString key = entry->key;
    const QPointer<LumoBulletinBoard> alive(&board);
    emit board.ActionTriggered(key);
    // The handler may have dismissed it, updated it or taken the host down.
    if (!alive)
        return;
    if (Entry* still = self.m_byKey.value(key); still && still->bulletin == &bulletin)
        self.Leave(*still, Reason::Action);
}

void LumoBulletinBoardPrivate::Relayout(LumoBulletinBoard& board)
{
    board.d->Layout(true);
}

LumoBulletinBoard::LumoBulletinBoard(QWidget* host)
    : QObject(host)
    , d(std::make_unique<LumoBulletinBoardPrivate>(this, host))
{
    // Queued connections and Qt 5's signal spies need the reason's type registered.
    qRegisterMetaType<LumoBulletinBoard::DismissReason>(
        "vantorix::LumoBulletinBoard::DismissReason");
    QWidget* window = host->window();
    d->m_windowAway = !host->isVisible() || !window->isActiveWindow() || window->isMinimized();
    host->installEventFilter(this);
    d->WatchWindow();
    QAccessible::installActivationObserver(d.get());
    // It watches a host that may outlive the library: it goes when the library does.
    detail::KeepUntilUnload(this);
}

LumoBulletinBoard::~LumoBulletinBoard()
{
    detail::ForgetAtDestruction(this);
    // Nothing is reported from here on: the bulletins go quietly, with the host
    // when it is the host that goes.
    auto quiet = [this](std::unique_ptr<Entry>& entry) {
        QObject::disconnect(entry->onClose);
        QObject::disconnect(entry->onDestroyed);
        entry->timer.stop();
        if (LumoBulletin* bulletin = entry->bulletin) {
            LumoBulletinPrivate& data = LumoBulletinPrivate::Of(*bulletin);
            data.m_board = nullptr;
            data.m_key.clear();
            bulletin->deleteLater();
        }
    };
    for (std::unique_ptr<Entry>& entry : d->m_visible)
        quiet(entry);
    for (std::unique_ptr<Entry>& entry : d->m_queued)
        quiet(entry);
}

LumoBulletinBoard* LumoBulletinBoard::For(QWidget* host)
{
    VANTORIX_GUI_THREAD_CHECK(return nullptr);
    QWidget* where = host ? host : detail::BulletinDock();
    if (!where) {
        qWarning("vantorix::LumoBulletinBoard::For: no host and no dock");
        return nullptr;
    }
    if (auto* board = where->findChild<LumoBulletinBoard*>(QString(), Qt::FindDirectChildrenOnly))
        return board;
    return new LumoBulletinBoard(where);
}

LumoBulletin* LumoBulletinBoard::Post(const std::wstring& message,
                                      const LumoBulletin::BulletinIcon& icon, int msec,
                                      const QString& key)
{
    VANTORIX_GUI_THREAD_CHECK(return nullptr);
    QWidget* host = d->m_host;
    if (!host)
        return nullptr;
    const int time = std::max(msec, 0);

    if (Entry* entry = key.isEmpty() ? nullptr : d->m_byKey.value(key)) {
        LumoBulletin* bulletin = entry->bulletin;
        if (!bulletin)
            return nullptr;
        if (entry->fading) {
            LumoBulletinPrivate::CancelExit(*bulletin);
            entry->fading = false;
            entry->reasonSet = false;
        }
        entry->timer.stop();
        entry->paused = false;
        entry->msec = time;
        entry->remaining = time;
        bulletin->ConfigIcon(icon);
        bulletin->ConfigMessage(message);
        d->UpdateClock(*entry);
        return bulletin;
    }

    QString name = key;
    while (name.isEmpty() || d->m_byKey.contains(name))
        name = QStringLiteral("vantorix.bulletin.%1").arg(++d->m_nextKey);

    LumoBulletin* bulletin = LumoBulletinPrivate::Create(host);
    if (!bulletin)
        return nullptr;
    LumoBulletinPrivate& data = LumoBulletinPrivate::Of(*bulletin);
    data.m_board = this;
    data.m_key = name;

    auto owned = std::make_unique<Entry>();
    Entry& entry = *owned;
    entry.bulletin = bulletin;
    entry.raw = bulletin;
    entry.key = name;
    entry.msec = time;
    entry.remaining = time;
    entry.onClose = connect(bulletin, &LumoBulletin::WillClose, this,
                            [this, bulletin] { d->Closed(bulletin); });
    entry.onDestroyed = connect(bulletin, &QObject::destroyed, this,
                                [this](QObject* gone) { d->Destroyed(gone); });
    bulletin->installEventFilter(this);
    d->m_byKey.insert(name, &entry);

    bulletin->ConfigIcon(icon);
    bulletin->ConfigMessage(message);
    if (int(d->m_visible.size()) < d->m_maxVisible) {
        d->m_visible.insert(d->m_visible.begin(), std::move(owned));
        d->Show(entry);
    } else {
        d->m_queued.push_back(std::move(owned));
        // Dropping may take it, or (through a Dismissed() slot) the host, away.
        const QPointer<LumoBulletin> posted(bulletin);
        d->DropOverflow();
        return posted;
    }
    return bulletin;
}

LumoBulletin* LumoBulletinBoard::Find(const QString& key) const
{
    VANTORIX_GUI_THREAD_CHECK(return nullptr);
    const Entry* entry = d->m_byKey.value(key);
    return entry ? entry->bulletin.data() : nullptr;
}

void LumoBulletinBoard::Dismiss(const QString& key)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    if (Entry* entry = d->m_byKey.value(key))
        d->Leave(*entry, Reason::Dismissed);
}

void LumoBulletinBoard::DismissAll()
{
    VANTORIX_GUI_THREAD_CHECK(return );
    // Asked again from a Dismissed() slot while a call runs (a waiting bulletin leaves
    // at once, inside the call): the running call goes over the board once more
    // instead, so the stack does not grow by one call for each waiting bulletin.
    if (d->m_bDismissingAll) {
        d->m_bDismissAllAgain = true;
        return;
    }
    const QPointer<LumoBulletinBoard> alive(this);
    d->m_bDismissingAll = true;
    do {
        d->m_bDismissAllAgain = false;
        // The waiting ones first, so that none of them is shown when a visible one leaves.
        QStringList keys;
        for (const std::unique_ptr<Entry>& entry : d->m_queued)
            keys << entry->key;
        for (const std::unique_ptr<Entry>& entry : d->m_visible)
            keys << entry->key;
        for (const QString& key : qAsConst(keys)) {
            if (!alive)
                return;
            if (Entry* entry = d->m_byKey.value(key))
                d->Leave(*entry, Reason::Dismissed);
        }
    } while (alive && d->m_bDismissAllAgain);
    if (alive)
        d->m_bDismissingAll = false;
}

void LumoBulletinBoard::SetMaximumVisible(int n)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    d->m_maxVisible = std::max(n, 1);
    d->Promote();
}

void LumoBulletinBoard::SetMaximumQueued(int n)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    d->m_maxQueued = std::max(n, 0);
    d->DropOverflow();
}

void LumoBulletinBoard::SetPausePolicy(PausePolicy policy)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    d->m_policy = policy;
    d->UpdateClocks();
}

int LumoBulletinBoard::VisibleCount() const
{
    return int(d->m_visible.size());
}

int LumoBulletinBoard::QueuedCount() const
{
    return int(d->m_queued.size());
}

bool LumoBulletinBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !event)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (watched == d->m_host) {
        switch (type) {
        case QEvent::Resize:
            d->Layout(false);
            break;
        case QEvent::ParentChange:
            d->WatchWindow();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ActivationChange:
        case QEvent::WindowStateChange:
            d->UpdateWindowState();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched == d->m_window) {
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ActivationChange
            || type == QEvent::WindowStateChange)
            d->UpdateWindowState();
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::Enter || type == QEvent::Leave) {
        if (Entry* entry = d->EntryOf(qobject_cast<LumoBulletin*>(watched))) {
            entry->hovered = type == QEvent::Enter;
            d->UpdateClock(*entry);
        }
    }
    return QObject::eventFilter(watched, event);
}

void LumoBulletinBoard::timerEvent(QTimerEvent* event)
{
    for (const std::unique_ptr<Entry>& owned : d->m_visible) {
        Entry& entry = *owned;
        if (entry.timer.timerId() != event->timerId())
            continue;
        entry.timer.stop();
        if (d->ShouldRun(entry)) {
            d->StartFade(entry, Reason::Timeout);
        } else {
            // Something stopped the clock without an event (an assistive technology
            // that started): it resumes once that ends.
            entry.remaining = 0;
            entry.paused = true;
        }
        return;
    }
    QObject::timerEvent(event);
}

} // namespace vantorix
