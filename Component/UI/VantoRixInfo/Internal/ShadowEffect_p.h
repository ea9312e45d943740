#pragma once

// Internal: not installed, not part of the API.
//
// The drop shadow of the styled dialog's card and of the bulletin. Qt blurs and
// tints the whole shadow again on every paint of the widget, and keeps a copy of the
// widget's picture in its pixmap cache for as long as the widget lives. This effect
// draws the same pixels, but keeps each finished shadow in a small cache shared by
// all instances, keyed by everything the shadow depends on, and keeps no picture of
// its own. Qt also draws the whole widget again when only a part of it changes (a
// hovered button); where that part is opaque, this effect draws only the part.

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QGraphicsDropShadowEffect>
#include <QPointer>

#include <cstdint>

class QWidget;

namespace vantorix::detail {

/// Still a QGraphicsDropShadowEffect to whoever reads it (no Q_OBJECT of its own, so
/// even its class name stays Qt's); only drawing differs.
class VANTORIXINFO_TESTS_EXPORT ShadowEffect : public QGraphicsDropShadowEffect
{
public:
    /// @p source is the widget the effect is installed on; it also owns the effect.
    explicit ShadowEffect(QWidget* source);

protected:
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_source;
};

/// The cache keeps finished shadows up to this many bytes of image data.
inline constexpr std::int64_t kShadowCacheLimit = 4 * 1024 * 1024;

struct ShadowCacheStats
{
    int entries = 0;
    std::int64_t bytes = 0; ///< image data held
    std::int64_t hits = 0; ///< paints that reused a shadow, since the last clear
    std::int64_t misses = 0; ///< paints that blurred one
    std::int64_t opaqueRepaints = 0; ///< paints on opaque pixels only: no shadow needed
};

VANTORIXINFO_TESTS_EXPORT ShadowCacheStats ShadowCacheStatistics();
/// Drops every shadow and zeroes the counters.
VANTORIXINFO_TESTS_EXPORT void ClearShadowCache();

} // namespace vantorix::detail
