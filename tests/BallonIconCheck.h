#pragma once

// Which picture a balloon's icon label shows, for the tests that move a balloon
// between screens of different pixel ratios.

#include <VantoRixInfo/Ballons/CustomBallon.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace vantorix::fixture {

inline QLabel* BallonIconLabel(CustomBallon* ballon)
{
    const auto labels = ballon->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels.size() == 2 ? labels[0] : nullptr;
}

/// Whether the Info icon is shown as drawn for @p ratio: the sharper image at 2, in
/// device pixels.
inline bool BallonInfoIconDrawnFor(CustomBallon* ballon, qreal ratio)
{
    QLabel* icon = BallonIconLabel(ballon);
    if (!icon)
        return false;
    const QPixmap shown = icon->pixmap(Qt::ReturnByValue);
    const int side = qRound(16 * ratio);
    if (shown.isNull() || !qFuzzyCompare(shown.devicePixelRatio(), ratio)
        || shown.size() != QSize(side, side))
        return false;
    const QPixmap source(QLatin1String(ratio > 1 ? ":/images/Announcement/Info/16x16@2x.png"
                                                 : ":/images/Announcement/Info/16x16.png"));
    const auto argb = [](const QPixmap& pixmap) {
        return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    return argb(shown)
           == argb(source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace vantorix::fixture
