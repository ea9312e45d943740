#pragma once

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace vantorix {

class LumoBulletinBoard;
class LumoBulletinBoardPrivate;
class LumoBulletinPrivate;

/**
 * A transient notice shown at the top centre of a host widget: a white rounded
 * panel with a drop shadow holding an icon, a one-line message and, optionally,
 * a progress bar.
 *
 * Hosts start one with SingleShot() and never own it: a bulletin is a child of
 * the widget it appears in, fades out after its delay, emits WillClose() and
 * deletes itself. A live bulletin can be reached as a child of that widget
 * (for example with findChildren<vantorix::LumoBulletin*>()).
 *
 * Bulletins that stack, queue, update by key and report why they left come from
 * a LumoBulletinBoard (since 1.1); SingleShot() bulletins are on no board.
 */
class VANTORIXINFO_EXPORT LumoBulletin : public QWidget
{
    Q_OBJECT

public:
    /// The icon in front of the message. Values outside the list show no icon.
    enum BulletinIcon : int {
        NoIcon = 0,
        Info = 1,
        Warning = 2,
        Error = 3,
        Waiting = 4,
        Success = 5,
        Close = 6,
    };
    Q_ENUM(BulletinIcon)

    /**
     * Shows a bulletin with @p icon and @p message in @p parent, or in the dock
     * (see SetDock()) when @p parent is null, and starts its exit @p msec
     * milliseconds later (a negative delay counts as 0). Does nothing when there
     * is neither a parent nor a dock.
     */
    static void SingleShot(const std::wstring& message, const BulletinIcon& icon, const int& msec,
                           QWidget* parent);

    /**
     * Sets the widget in which bulletins appear when SingleShot() is given no
     * parent; null removes it. The dock is watched: once it is destroyed it
     * counts as removed.
     */
    static void SetDock(QWidget* dock);

    /// Shows the image of @p icon, or hides the icon for NoIcon. Does not resize or move.
    /// @return this bulletin, also when its icon label is missing.
    LumoBulletin* ConfigIcon(const BulletinIcon& icon);

    /// Sets the message text (UTF-16), then resizes and re-centres the bulletin.
    /// @return this bulletin, also when its text label is missing.
    LumoBulletin* ConfigMessage(const std::wstring& message);

    /**
     * Sets the progress figure @p current of @p total. The bar is shown while
     * @p total is positive. A change resizes and re-centres the bulletin; the
     * same figure again does nothing.
     * @return this bulletin, also when its progress label is missing.
     */
    LumoBulletin* ConfigProgress(const int& current, const int& total);

    /**
     * Puts a flat text button at the end of the row, in the accent colour of the
     * styled dialog. Pressing it calls @p triggered (when set); then a bulletin on a
     * board is dismissed with LumoBulletinBoard::DismissReason::Action after the
     * board's ActionTriggered(), and a bulletin on no board closes as close() does.
     * A second call replaces the text and the callback; an empty @p text removes
     * the button. The button never takes the keyboard focus. Without this call
     * the bulletin has no button at all.
     * @return this bulletin; off the GUI thread the call is reported and does nothing.
     * @since 1.1
     */
    LumoBulletin* ConfigAction(const QString& text, std::function<void()> triggered = {});

    /**
     * Shows (@p shown true) or hides a close button at the end of the row: the
     * 16 px image of the icon kind Close. Pressing it dismisses a bulletin on a
     * board with LumoBulletinBoard::DismissReason::Closed and closes a bulletin on
     * no board at once. The button is made on the first call that shows it.
     * @return this bulletin; off the GUI thread the call is reported and does nothing.
     * @since 1.1
     */
    LumoBulletin* ConfigCloseButton(bool shown);

    /**
     * The key under which this bulletin is on its board; empty for a bulletin on no
     * board (SingleShot()) and once it has left its board.
     * @since 1.1
     */
    QString Key() const;

    /// Starts the exit fade @p msec milliseconds from now (negative counts as 0).
    /// Timers started earlier keep running; the first to expire starts the fade.
    void CloseLater(const int& msec);

    /// Paints the progress bar on the progress label; everything else passes on.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// Emitted once for each close of the bulletin, before it is hidden.
    void WillClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit LumoBulletin(QWidget* parent = nullptr);
    ~LumoBulletin() override;

    friend class LumoBulletinBoard;
    friend class LumoBulletinBoardPrivate;
    friend class LumoBulletinPrivate;

    static LumoBulletin* Create(QWidget* parent);
    void Init();
    LumoBulletin* ConfigGeometry();
    void StartExit();

    const std::unique_ptr<LumoBulletinPrivate> d;
};

} // namespace vantorix
