#include "WindowDragger.h"

#include "QtCompat_p.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace vantorix {

namespace {

// Only Wayland gets the system move: there a client cannot place its own window.
// Elsewhere following the pointer is exact, while the system move on X11 (Qt 5.15)
// starts from a wrong point and the window jumps.
bool PreferSystemMove()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

bool WindowDragger::Press(QWidget* widget, const QMouseEvent* event)
{
    Cancel();
    if (!widget || !event || event->button() != Qt::LeftButton)
        return false;
    QWidget* window = widget->window();
    if (!window || !window->isWindow())
        return false;
    m_pWindow = window;
    m_ptGrip = widget->mapTo(window, qtcompat::LocalPos(event));
    m_eState = State::Armed;
    return true;
}

bool WindowDragger::Move(const QMouseEvent* event)
{
    if (m_eState == State::Idle || !event)
        return false;
    if (!m_pWindow || !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (or the window is gone).
        Cancel();
        return false;
    }
    if (m_eState == State::SystemMove)
        return true;
    QWidget* window = m_pWindow;
    if (window->isMaximized() || window->isFullScreen())
        return true;
    if (m_eState == State::Armed) {
        m_eState = State::Following;
        QWindow* handle = window->windowHandle();
        // Only once the pointer moves, so that a click never starts a system move.
        if (PreferSystemMove() && handle && handle->startSystemMove()) {
            // The compositor owns the move now; the release may never reach us.
            m_eState = State::SystemMove;
            return true;
        }
    }
    // move() places the frame; the grip is measured from the client area.
    const QPoint frameOffset = window->geometry().topLeft() - window->pos();
    window->move(qtcompat::GlobalPos(event) - m_ptGrip - frameOffset);
    return true;
}

bool WindowDragger::Release(const QMouseEvent* event)
{
    if (m_eState == State::Idle || !event || event->button() != Qt::LeftButton)
        return false;
    Cancel();
    return true;
}

void WindowDragger::Cancel()
{
    m_eState = State::Idle;
    m_pWindow.clear();
}

bool WindowDragger::IsDragging() const
{
    return m_eState != State::Idle;
}

} // namespace vantorix
