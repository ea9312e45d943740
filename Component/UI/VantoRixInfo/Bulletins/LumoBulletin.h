#pragma once

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QWidget>

#include <memory>
#include <string>

namespace vantorix {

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

    static LumoBulletin* Create(QWidget* parent);
    void Init();
    LumoBulletin* ConfigGeometry();
    void StartExit();

    const std::unique_ptr<LumoBulletinPrivate> d;
};

} // namespace vantorix
