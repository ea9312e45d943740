#include "ShadowEffect_p.h"

#include <QByteArray>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <list>
#include <utility>

// Qt's own blur, the one its drop-shadow filter uses; exported by Qt Widgets, not
// declared in a public header. The same function keeps the pixels the same.
QT_BEGIN_NAMESPACE
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality,
                                bool alphaOnly, int transposed);
QT_END_NAMESPACE

namespace vantorix::detail {

namespace {

/// Everything a finished shadow depends on. The tint and the blur use only the
/// picture's alpha, so two pictures with the same alpha share one shadow whatever
/// their colours (a new text on an opaque card, a hovered button).
struct ShadowKey
{
    QByteArray alpha;
    quint64 alphaHash = 0;
    QSize size; ///< device pixels
    qreal dpr = 1;
    qreal radius = 0;
    QPointF offset;
    QRgba64 color;

    bool operator==(const ShadowKey& other) const
    {
        return alphaHash == other.alphaHash && size == other.size && dpr == other.dpr
               && radius == other.radius && offset == other.offset && color == other.color
               && alpha == other.alpha;
    }
};

ShadowKey KeyFor(const QPixmap& picture, qreal radius, const QPointF& offset, const QColor& color)
{
    ShadowKey key;
    key.size = picture.size();
    key.dpr = picture.devicePixelRatioF();
    key.radius = radius;
    key.offset = offset;
    key.color = color.rgba64();

    // A raster pixmap hands its image over without a copy.
    QImage image = picture.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    key.alpha.resize(width * height);
    auto* out = reinterpret_cast<uchar*>(key.alpha.data());
    quint64 hash = 14695981039346656037ull; // FNV-1a
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar a = uchar(qAlpha(line[x]));
            *out++ = a;
            hash = (hash ^ a) * 1099511628211ull;
        }
    }
    key.alphaHash = hash;
    return key;
}

/// The shadow exactly as Qt's drop-shadow filter makes it before drawing it.
QImage MakeShadow(const QPixmap& picture, qreal radius, const QPointF& offset, const QColor& color)
{
    QImage shadow(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(picture.devicePixelRatioF());
    shadow.fill(0);
    QPainter painter(&shadow);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(offset, picture);
    painter.end();

    QImage blurred(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(picture.devicePixelRatioF());
    blurred.fill(0);
    QPainter blurPainter(&blurred);
    qt_blurImage(&blurPainter, shadow, radius, false, true, 0);
    blurPainter.end();
    shadow = std::move(blurred);

    painter.begin(&shadow);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), color);
    painter.end();
    return shadow;
}

/// Finished shadows, most recently used first. A handful of shapes at most are in
/// use at once, so a list searched from the front is enough.
class ShadowCache
{
public:
    QImage ShadowFor(const QPixmap& picture, qreal radius, const QPointF& offset,
                     const QColor& color)
    {
        ShadowKey key = KeyFor(picture, radius, offset, color);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key == key) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                ++m_stats.hits;
                return m_entries.front().shadow;
            }
        }
        ++m_stats.misses;
        QImage shadow = MakeShadow(picture, radius, offset, color);
        const std::int64_t bytes = shadow.sizeInBytes() + key.alpha.size();
        // A shadow larger than the whole cache is drawn but not kept.
        if (bytes > kShadowCacheLimit)
            return shadow;
        m_entries.push_front({std::move(key), shadow, bytes});
        m_stats.bytes += bytes;
        ++m_stats.entries;
        while (m_stats.bytes > kShadowCacheLimit) {
            m_stats.bytes -= m_entries.back().bytes;
            --m_stats.entries;
            m_entries.pop_back();
        }
        return shadow;
    }

    ShadowCacheStats Stats() const { return m_stats; }

    void Clear()
    {
        m_entries.clear();
        m_stats = {};
    }

private:
    struct Entry
    {
        ShadowKey key;
        QImage shadow;
        std::int64_t bytes;
    };
    std::list<Entry> m_entries;
    ShadowCacheStats m_stats;
};

// A static of this library: its destructor empties the cache when the library is
// unloaded (or the process ends).
ShadowCache& Cache()
{
    static ShadowCache cache;
    return cache;
}

} // namespace

ShadowEffect::ShadowEffect(QWidget* source)
    : QGraphicsDropShadowEffect(source)
    , m_source(source)
{ }

void ShadowEffect::draw(QPainter* painter)
{
    QWidget* source = m_source.data();
    QPaintDevice* device = painter ? painter->device() : nullptr;
    QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    // Qt's own path where there is nothing to blur, and on any engine but the
    // raster one (where Qt's filter might take another route).
    if (!source || !device || !engine || engine->type() != QPaintEngine::Raster
        || (blurRadius() <= 0 && offset().isNull())) {
        QGraphicsDropShadowEffect::draw(painter);
        return;
    }

    // The widget's picture in device coordinates, padded to the shadow's extent, as
    // Qt makes it for the effect, but kept out of Qt's pixmap cache.
    const QTransform world = painter->worldTransform();
    const QRect area = boundingRectFor(world.mapRect(QRectF(source->rect()))).toAlignedRect();
    const qreal dpr = device->devicePixelRatioF();
    QPixmap picture(area.size() * dpr);
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    source->render(&picture, world.map(QPoint()) - area.topLeft(), QRegion(),
                   QWidget::DrawChildren);

    const QImage shadow = Cache().ShadowFor(picture, blurRadius(), offset(), color());
    const QPointF position(area.topLeft());
    painter->setWorldTransform(QTransform());
    painter->drawImage(position, shadow);
    painter->drawPixmap(position, picture, QRectF());
    painter->setWorldTransform(world);
}

ShadowCacheStats ShadowCacheStatistics()
{
    return Cache().Stats();
}

void ClearShadowCache()
{
    Cache().Clear();
}

} // namespace vantorix::detail
