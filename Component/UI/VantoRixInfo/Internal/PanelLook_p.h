#pragma once

// Internal: not installed, not part of the API.
//
// The white rounded surface that the styled dialog's card and the bulletin's panel
// share: one drawing, so that the two cannot drift apart.

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRect>

namespace vantorix::detail {

/// Radius of the styled dialog's card and of the bulletin's panel.
inline constexpr qreal kCardRadius = 4.0;
inline constexpr qreal kBulletinPanelRadius = 5.0;

/// Fills @p rect with the rounded surface, white unless @p colour says otherwise,
/// without an outline. The card is antialiased; the bulletin's panel keeps its hard
/// edge, as it always had.
inline void PaintPanel(QPainter& painter, const QRect& rect, qreal radius, bool antialiased,
                       const QColor& colour = QColor(Qt::white))
{
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.drawRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
}

} // namespace vantorix::detail
