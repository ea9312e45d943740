#pragma once

#include <VantoRixElementUI/VantoRixElementUIExport.h>

#include <QObject>

#include <memory>

class QEvent;
class QWidget;

namespace vantorix {

class WindowDraggerPrivate;

/// Moves a frameless window while the left button is held on a handle widget.
///
/// Attach() installs it as an event filter on the handle (a title bar, a card, the
/// window itself); presses that reach the handle, including those its children
/// leave alone, then move the handle's window. On Windows the press starts the
/// system's own move loop, as a drag on a caption does. Elsewhere the window
/// follows the pointer so that the pressed point stays under it, from the first
/// move on; on Wayland, where a client cannot place its own window, that first
/// move hands the drag to the compositor instead. Other buttons, and maximised or
/// full-screen windows, are left alone.
///
/// The filter only watches presses, releases and double clicks, so the handle's
/// own handlers still decide whether those are accepted; the moves of a running
/// drag are taken (accepted, not passed on).
///
/// @since 1.1: an event filter attached with Attach(). In 1.0 it was a plain value
/// that a widget fed its mouse events through Press(), Move() and Release(); that
/// form is gone, so code built against the 1.0 class must be rebuilt.
class VANTORIXELEMENTUI_EXPORT WindowDragger : public QObject
{
    Q_OBJECT
public:
    /// Makes @p handle drag its window and returns the dragger, a child of the
    /// handle that lives as long as it does. Attaching a handle twice returns the
    /// dragger it already has; a null handle returns null.
    static WindowDragger* Attach(QWidget* handle);

    ~WindowDragger() override;

    /// Forgets any drag in progress.
    void Cancel();

    /// Whether a drag is armed or running.
    bool IsDragging() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowDragger(QWidget* handle);

    const std::unique_ptr<WindowDraggerPrivate> d;
};

} // namespace vantorix
