#pragma once

#include <QProxyStyle>

namespace gallery {

/**
 * A style that draws no text, for comparing screenshots of a Qt 5 and a Qt 6 build:
 * the two render glyphs and their metrics slightly differently, everything else
 * should match pixel for pixel.
 *
 * Install() makes it the application's style (style sheets draw through it too),
 * hides line edits' text through the palette and gives the host widgets a pixel-sized
 * font, since each platform plugin picks its own default point size and DPI.
 */
class TextlessStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    static void Install();

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

} // namespace gallery
