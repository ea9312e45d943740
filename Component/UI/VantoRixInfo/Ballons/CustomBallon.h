#pragma once

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class QEvent;
class QLabel;
class QPaintEvent;

namespace vantorix {

class CustomBallonPrivate;

/**
 * @brief A balloon tip: a coral bar with an icon and one line of white text that sits
 * directly above the top-left corner of its anchor widget.
 *
 * The balloon is a child of the anchor's root widget (WidgetUtils::GetRootWidget) and
 * is placed in that root's coordinates. It re-places itself when the anchor moves and
 * when the root is resized, and after every ConfigIcon() and ConfigMessage(); a move,
 * resize or reparenting of a widget between the anchor and the root places it again
 * within the same turn of the event loop (an MDI sub-window moved, a scroll area
 * scrolled, a dock re-docked, a page laid out late).
 *
 * Showing it is the caller's business, as for any child widget. While the root is
 * shown but the anchor cannot be seen (hidden with a tab page or sub-window, scrolled
 * out of its viewport, in a floated dock), a shown balloon is hidden, and it is shown
 * again once the anchor can be seen; a balloon the host hid, or never showed, stays
 * hidden. show() while the anchor cannot be seen takes effect when it can.
 *
 * Without a root the balloon is a tool-tip window that never takes the keyboard
 * focus nor becomes the active window, and that window managers do not frame.
 * The host's style sheets do not reach its labels, and the icon is loaded again for
 * the pixel ratio of the screen its window moves to.
 *
 * Every balloon carries a unique key (a new UUID in braces, lower-case) and is found
 * under it with Get() from construction until it is destroyed, whichever way that
 * happens: Destroy(), close() (delete-on-close is set), a plain delete, or the
 * destruction of its root.
 *
 * Lifetimes: the balloon does not own its anchor or its root and only watches them.
 * When the anchor is destroyed first, the balloon stays alive where it is and stops
 * placing itself; ConfigIcon() and ConfigMessage() still set the content and resize it
 * without moving it, and Get() and Destroy() still work. A null anchor gives a null
 * root: the balloon is then a window of its own that never places itself. An anchor
 * without a parent is its own root, so the balloon becomes its child. Closing a
 * balloon never makes the application quit.
 *
 * All calls belong on the GUI thread.
 */
class VANTORIXINFO_EXPORT CustomBallon : public QWidget
{
    Q_OBJECT

public:
    /// Icon kinds; any other value shows no icon, like NoIcon.
    enum BallonIcon : int {
        NoIcon = 0,
        Info = 1,
        Warning = 2,
        Error = 3,
        Waiting = 4,
        Success = 5,
        Close = 6,
    };
    Q_ENUM(BallonIcon)

    /**
     * @brief Builds a hidden, empty balloon for the anchor @p parent and registers it.
     *
     * The balloon's parent is the root widget of @p parent, not @p parent itself. It is
     * not positioned until the first ConfigIcon(), ConfigMessage(), anchor move or root
     * resize.
     */
    explicit CustomBallon(QWidget* parent);
    /// Leaves the registry (if the entry for the key is this balloon) and destroys the content.
    ~CustomBallon() override;

    /// The balloon registered under exactly @p key (case-sensitive), or null.
    static CustomBallon* Get(const QString& key);
    /**
     * @brief Deletes the balloon registered under @p key at once and removes the entry.
     *
     * The balloon is detached from its parent before the delete. An unknown key does
     * nothing.
     */
    static void Destroy(const QString& key);

    /// The balloon's key; the same text for the whole life of the balloon.
    QString Key() const;

    /**
     * @brief Shows the image of @p icon (or hides the icon for NoIcon and unknown values),
     * resizes the balloon to its content and places it over the anchor.
     * @return this balloon, also when the icon label is missing (then nothing changes).
     */
    CustomBallon* ConfigIcon(const BallonIcon& icon);
    /**
     * @brief Sets the text (UTF-16), resizes the balloon to its content and places it.
     * @return this balloon, also when the text label is missing (then nothing changes).
     */
    CustomBallon* ConfigMessage(const std::wstring& message);

    /// Re-places the balloon on a Move of the anchor and a Resize of the root; never
    /// consumes an event (always returns false).
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    /// Fills the whole balloon with its coral colour.
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CustomBallonPrivate;

    void Init();
    CustomBallon* AdjustPosition();
    CustomBallon* ConfigPosition(const QPoint& pos);
    CustomBallon* ConfigSize(int width, int height);

    const std::unique_ptr<CustomBallonPrivate> d;
};

} // namespace vantorix
