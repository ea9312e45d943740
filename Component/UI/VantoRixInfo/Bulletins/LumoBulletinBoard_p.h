#pragma once

// Internal: not installed, not part of the API.

#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>

#include <QAccessible>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

namespace vantorix {

class LumoBulletinBoardPrivate : public QAccessible::ActivationObserver
{
public:
    using Reason = LumoBulletinBoard::DismissReason;

    struct Entry
    {
        QPointer<LumoBulletin> bulletin;
        const QObject* raw = nullptr; ///< compared only, once the bulletin is being destroyed
        QString key;
        int msec = 0;
        bool visible = false;
        bool fading = false;
        bool hovered = false;
        bool placed = false; ///< moved to its place once: later moves slide
        bool paused = false; ///< its clock was stopped by a pause
        bool reasonSet = false;
        Reason reason = Reason::Dismissed;
        qint64 remaining = 0; ///< time left when the clock last stopped
        QElapsedTimer since; ///< runs while the clock runs
        QBasicTimer timer;
        QMetaObject::Connection onClose;
        QMetaObject::Connection onDestroyed;
    };

    LumoBulletinBoardPrivate(LumoBulletinBoard* board, QWidget* host);
    ~LumoBulletinBoardPrivate() override;

    /// Called by a bulletin on this board when one of its buttons was pressed.
    static void ButtonPressed(LumoBulletinBoard& board, LumoBulletin& bulletin, bool action);
    /// A bulletin on the board changed its size.
    static void Relayout(LumoBulletinBoard& board);

    void accessibilityActiveChanged(bool active) override;

    Entry* EntryOf(const LumoBulletin* bulletin) const;
    void Show(Entry& entry);
    void Promote();
    void DropOverflow();
    void Leave(Entry& entry, Reason reason);
    void StartFade(Entry& entry, Reason reason);
    void Closed(LumoBulletin* bulletin);
    void Destroyed(QObject* bulletin);
    std::unique_ptr<Entry> Take(Entry& entry);
    bool ShouldRun(const Entry& entry) const;
    void UpdateClock(Entry& entry);
    void UpdateClocks();
    void UpdateWindowState();
    void WatchWindow();
    void Layout(bool animate);

    LumoBulletinBoard* q;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_window;
    std::vector<std::unique_ptr<Entry>> m_visible; ///< newest first
    std::deque<std::unique_ptr<Entry>> m_queued; ///< oldest first
    QHash<QString, Entry*> m_byKey;
    int m_maxVisible = 3;
    int m_maxQueued = 50;
    LumoBulletinBoard::PausePolicy m_policy = LumoBulletinBoard::PauseOnHover
                                              | LumoBulletinBoard::PauseWhileInactive
                                              | LumoBulletinBoard::PauseForScreenReader;
    bool m_windowAway = false;
    bool m_warnedDrop = false;
    bool m_bDismissingAll = false; ///< a DismissAll() call runs
    bool m_bDismissAllAgain = false; ///< it was asked again meanwhile
    quint64 m_nextKey = 0;
};

} // namespace vantorix
