#pragma once

#include <VantoRixElementUI/VantoRixElementUIExport.h>

#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace vantorix {

/// Moves a frameless window with the pointer while the left button is held.
///
/// A widget hands its mouse press, move and release events on (from its own
/// handlers or an event filter). The window then follows the pointer so that the
/// point that was pressed stays under it, from the first move on. On Wayland, where
/// a client cannot place its own window, the first move hands the drag to the
/// compositor's interactive move instead. Other buttons, and maximised or
/// full-screen windows, are left alone.
class VANTORIXELEMENTUI_EXPORT WindowDragger
{
public:
    WindowDragger() = default;

    /// A press on @p widget: arms a drag of its window when @p event is a left
    /// button press. Returns true when armed.
    bool Press(QWidget* widget, const QMouseEvent* event);

    /// A move while a drag is armed: moves the window. Returns true when the event
    /// belonged to the drag; a move without the left button held ends it.
    bool Move(const QMouseEvent* event);

    /// Ends the drag on the left button's release. Returns true when one ended.
    bool Release(const QMouseEvent* event);

    /// Forgets any drag, for instance on a double click.
    void Cancel();

    /// Whether a drag is armed or running.
    bool IsDragging() const;

private:
    enum class State { Idle, Armed, Following, SystemMove };

    QPointer<QWidget> m_pWindow;
    // The pressed point in the window's own coordinates. Taken from the event, not
    // from the window's position: Qt's idea of where a window is can be stale
    // under an X11 window manager.
    QPoint m_ptGrip;
    State m_eState = State::Idle;
};

} // namespace vantorix
