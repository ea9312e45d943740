#pragma once

// Internal, not installed: the few calls whose form differs between Qt 5.15 and
// Qt 6, so that the widget code reads the same for both builds.

#include <QMouseEvent>
#include <QPoint>
#include <QtGlobal>

namespace vantorix::qtcompat {

// Qt 6 reports event positions as QPointF; the widgets work in whole pixels.
inline QPoint GlobalPos(const QMouseEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition().toPoint();
#else
    return event->globalPos();
#endif
}

inline QPoint LocalPos(const QMouseEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->pos();
#endif
}

} // namespace vantorix::qtcompat
