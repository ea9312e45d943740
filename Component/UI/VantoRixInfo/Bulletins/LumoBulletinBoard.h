#pragma once

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QWidget;

namespace vantorix {

class LumoBulletinBoardPrivate;

/**
 * The bulletins of one host widget, managed together: they stack below each other
 * instead of overlapping, wait in a queue past a visible cap, are updated in place
 * by key, pause while the user reads them, and report why each one left.
 *
 * A host gets the board of a widget with For() and posts to it:
 * @code
 * auto* board = vantorix::LumoBulletinBoard::For(window);
 * board->Post(L"Saved", vantorix::LumoBulletin::Success, 3000, QStringLiteral("save"));
 * @endcode
 *
 * The newest visible bulletin sits at the top centre of the host, 56 px down;
 * older ones follow below it with 8 px between them and move up when one leaves.
 * All of them are centred again when the host is resized. Bulletins made with
 * LumoBulletin::SingleShot() are on no board and keep their own placement.
 *
 * Everything runs on the GUI thread; a call from another thread is reported as the
 * library's other calls are and does nothing.
 * @since 1.1
 */
class VANTORIXINFO_EXPORT LumoBulletinBoard : public QObject
{
    Q_OBJECT

public:
    /// Why a bulletin left its board.
    enum class DismissReason {
        Timeout, ///< its time ran out and it faded
        Closed, ///< its close button was pressed, or a host called close() on it
        Action, ///< its action button was pressed
        Dismissed, ///< Dismiss() or DismissAll()
        Dropped, ///< it waited in a full queue and a newer post pushed it out
    };
    Q_ENUM(DismissReason)

    /// What stops a bulletin's time.
    enum PauseFlag {
        NoPause = 0,
        PauseOnHover = 1, ///< the pointer is over the bulletin
        PauseWhileInactive = 2, ///< the host's window is inactive, hidden or minimised
        PauseForScreenReader = 4, ///< an assistive technology runs: a bulletin with an action stays
    };
    Q_DECLARE_FLAGS(PausePolicy, PauseFlag)
    Q_FLAG(PausePolicy)

    /**
     * The one board of @p host, made on first use as a child of @p host and gone
     * with it. A null @p host means the dock of LumoBulletin::SetDock(); without a
     * dock there is no board: a Qt warning, and null.
     */
    static LumoBulletinBoard* For(QWidget* host);

    /**
     * Posts a bulletin with @p icon and @p message that stays @p msec milliseconds
     * (negative counts as 0) once visible, then fades out in half a second.
     *
     * When a bulletin with the same non-empty @p key is on the board (visible,
     * queued or fading), that bulletin is updated in place instead: message, icon
     * and time replaced, its time started again, a fade that had begun cancelled.
     * An empty @p key gets a unique key of the board's making (see
     * LumoBulletin::Key()), so every signal names its bulletin.
     *
     * Past the visible cap the bulletin waits, hidden and with its time stopped,
     * in a first-in first-out queue; when the queue is full its oldest bulletin is
     * dropped (reason Dropped; one Qt warning per board).
     *
     * @return the bulletin, valid until Dismissed() is emitted for it; null off the
     * GUI thread.
     */
    LumoBulletin* Post(const std::wstring& message, const LumoBulletin::BulletinIcon& icon,
                       int msec, const QString& key = QString());

    /// The bulletin on the board under @p key (visible, queued or fading), or null.
    LumoBulletin* Find(const QString& key) const;

    /// Fades the bulletin under @p key out (a queued one leaves at once), reason
    /// Dismissed. An unknown key does nothing.
    void Dismiss(const QString& key);

    /// Dismiss() for every bulletin on the board.
    void DismissAll();

    /// At most @p n bulletins visible at once (default 3); less than 1 counts as 1.
    /// A larger cap shows waiting ones at once; a smaller one lets the visible ones
    /// stay until they leave.
    void SetMaximumVisible(int n);

    /// At most @p n bulletins waiting (default 50; negative counts as 0). A smaller
    /// cap drops the oldest waiting ones at once.
    void SetMaximumQueued(int n);

    /// What stops a bulletin's time; all three flags by default. On hover a
    /// bulletin's time stops and resumes with what was left, never less than one
    /// second; the same holds when the window comes back.
    void SetPausePolicy(PausePolicy policy);

    /// Bulletins shown, fading ones included.
    int VisibleCount() const;

    /// Bulletins waiting to be shown.
    int QueuedCount() const;

signals:
    /// Emitted exactly once per bulletin, when it has left the board (after its
    /// fade; its key is free for a new post). Not emitted for bulletins that go
    /// with their host.
    void Dismissed(const QString& key, vantorix::LumoBulletinBoard::DismissReason reason);

    /// The action button of the bulletin under @p key was pressed, after its
    /// callback ran; the bulletin is then dismissed with reason Action.
    void ActionTriggered(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit LumoBulletinBoard(QWidget* host);
    ~LumoBulletinBoard() override;

    friend class LumoBulletinBoardPrivate;
    friend class LumoBulletin;
    const std::unique_ptr<LumoBulletinBoardPrivate> d;
};

} // namespace vantorix

Q_DECLARE_OPERATORS_FOR_FLAGS(vantorix::LumoBulletinBoard::PausePolicy)
