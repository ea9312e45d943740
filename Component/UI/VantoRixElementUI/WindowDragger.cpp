#include "WindowDragger.h"

#include "QtCompat_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace vantorix {

namespace {

// Only Wayland gets the compositor's move: there a client cannot place its own
// window. Elsewhere following the pointer is exact, while the system move on X11
// (Qt 5.15) starts from a wrong point and the window jumps.
bool PreferCompositorMove()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

class WindowDraggerPrivate
{
public:
    enum class State { Idle, Armed, Following, SystemMove };

    explicit WindowDraggerPrivate(QWidget* handle)
        : m_pHandle(handle)
    { }

    void Press(const QMouseEvent* event);
    bool Move(const QMouseEvent* event);
    void Release(const QMouseEvent* event);
    void Cancel()
    {
        m_eState = State::Idle;
        m_pWindow.clear();
    }

    QPointer<QWidget> m_pHandle;
    QPointer<QWidget> m_pWindow;
    // The pressed point in the window's own coordinates. Taken from the event, not
    // from the window's position: Qt's idea of where a window is can be stale
    // under an X11 window manager.
    QPoint m_ptGrip;
    State m_eState = State::Idle;
};

void WindowDraggerPrivate::Press(const QMouseEvent* event)
{
    Cancel();
    if (!m_pHandle || event->button() != Qt::LeftButton)
        return;
    QWidget* window = m_pHandle->window();
    if (!window || !window->isWindow())
        return;
#ifdef Q_OS_WIN
    // SC_MOVE | HTCAPTION: the system's move loop, as for a caption drag. It
    // returns once the user lets go of the mouse, so no drag is left armed.
    if (::ReleaseCapture())
        ::SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_SYSCOMMAND, 0xF012, 0);
#else
    m_pWindow = window;
    m_ptGrip = m_pHandle->mapTo(window, qtcompat::LocalPos(event));
    m_eState = State::Armed;
#endif
}

bool WindowDraggerPrivate::Move(const QMouseEvent* event)
{
    if (m_eState == State::Idle)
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
        if (PreferCompositorMove() && handle && handle->startSystemMove()) {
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

void WindowDraggerPrivate::Release(const QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Cancel();
}

WindowDragger::WindowDragger(QWidget* handle)
    : QObject(handle)
    , d(new WindowDraggerPrivate(handle))
{ }

WindowDragger::~WindowDragger() = default;

WindowDragger* WindowDragger::Attach(QWidget* handle)
{
    if (!handle)
        return nullptr;
    if (auto* existing = handle->findChild<WindowDragger*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* dragger = new WindowDragger(handle);
    handle->installEventFilter(dragger);
    return dragger;
}

void WindowDragger::Cancel()
{
    d->Cancel();
}

bool WindowDragger::IsDragging() const
{
    return d->m_eState != WindowDraggerPrivate::State::Idle;
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != d->m_pHandle || !event)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        d->Press(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        if (d->Move(static_cast<QMouseEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        d->Release(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonDblClick:
        d->Cancel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantorix
