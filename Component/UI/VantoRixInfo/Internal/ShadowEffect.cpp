#include "ShadowEffect_p.h"

#include <QByteArray>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <list>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Qt's own blur, the one its drop-shadow filter uses; exported by Qt Widgets, not
// declared in a public header. The same function keeps the pixels the same.
QT_BEGIN_NAMESPACE
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality,
                                bool alphaOnly, int transposed);
QT_END_NAMESPACE

namespace vantorix::detail {

namespace {

constexpr quint32 kAlphaBits = 0xff000000u;

/// Everything a finished shadow depends on. The tint and the blur use only the
/// picture's alpha, so two pictures with the same alpha share one shadow whatever
/// their colours (a new text on an opaque card, a hovered button).
struct ShadowKey
{
    QSize size; ///< device pixels
    qreal dpr = 1;
    qreal radius = 0;
    QPointF offset;
    QRgba64 color;

    bool operator==(const ShadowKey& other) const
    {
        return size == other.size && dpr == other.dpr && radius == other.radius
               && offset == other.offset && color == other.color;
    }
};

/// The raster image behind @p picture, premultiplied ARGB32 as Qt makes effect
/// pictures; handed over without a copy.
QImage PixelsOf(const QPixmap& picture)
{
    QImage image = picture.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

/// The alpha of every pixel, kept in place in 32 bits so that comparing is cheap.
std::vector<quint32> AlphaOf(const QImage& image)
{
    std::vector<quint32> alpha;
    alpha.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            alpha.push_back(line[x] & kAlphaBits);
    }
    return alpha;
}

/// Whether @p image has exactly the alpha @p alpha was taken from (same size).
/// Runs on every paint that finds a shadow, so it compares four pixels at a time.
bool SameAlpha(const QImage& image, const std::vector<quint32>& alpha)
{
    const int width = image.width();
    const quint32* expected = alpha.data();
    for (int y = 0; y < image.height(); ++y, expected += width) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int x = 0;
#ifdef __SSE2__
        const __m128i bits = _mm_set1_epi32(int(kAlphaBits));
        for (; x + 4 <= width; x += 4) {
            const __m128i have
                = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)), bits);
            const __m128i want = _mm_loadu_si128(reinterpret_cast<const __m128i*>(expected + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(have, want)) != 0xffff)
                return false;
        }
#endif
        for (; x < width; ++x) {
            if ((line[x] & kAlphaBits) != expected[x])
                return false;
        }
    }
    return true;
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
        const ShadowKey key {picture.size(), picture.devicePixelRatioF(), radius, offset,
                             color.rgba64()};
        const QImage pixels = PixelsOf(picture);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key == key && SameAlpha(pixels, it->alpha)) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                ++m_stats.hits;
                return m_entries.front().shadow;
            }
        }
        ++m_stats.misses;
        QImage shadow = MakeShadow(picture, radius, offset, color);
        std::vector<quint32> alpha = AlphaOf(pixels);
        const std::int64_t bytes
            = shadow.sizeInBytes() + std::int64_t(alpha.size() * sizeof(quint32));
        // A shadow larger than the whole cache is drawn but not kept.
        if (bytes > kShadowCacheLimit)
            return shadow;
        m_entries.push_front({key, std::move(alpha), shadow, bytes});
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
    void CountOpaqueRepaint() { ++m_stats.opaqueRepaints; }

    void Clear()
    {
        m_entries.clear();
        m_stats = {};
    }

private:
    struct Entry
    {
        ShadowKey key;
        std::vector<quint32> alpha;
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

/// The pixels of @p clip (device pixels) in the coordinates of the widget that a
/// painter with @p toDevice paints, or none where they do not fall on whole
/// pixels of it: only a shift and a whole pixel ratio are followed.
QRegion SourceRegion(const QRegion& clip, const QTransform& toDevice, qreal dpr)
{
    const int ratio = qRound(dpr);
    const qreal dx = toDevice.dx();
    const qreal dy = toDevice.dy();
    if (ratio < 1 || qreal(ratio) != dpr || toDevice.type() > QTransform::TxScale
        || toDevice.m11() != dpr || toDevice.m22() != dpr || dx != qRound(dx) || dy != qRound(dy))
        return {};
    const QPoint shift(qRound(dx), qRound(dy));
    QRegion source;
    for (const QRect& device : clip) {
        const QRect rect = device.translated(-shift);
        if (rect.x() % ratio || rect.y() % ratio || rect.width() % ratio || rect.height() % ratio)
            return {};
        source += QRect(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio,
                        rect.height() / ratio);
    }
    return source;
}

/// Whether every pixel of @p picture under @p area (logical, picture coordinates)
/// is opaque.
bool OpaqueUnder(const QImage& picture, const QRegion& area, int ratio)
{
    for (const QRect& logical : area) {
        const QRect rect(logical.topLeft() * ratio, logical.size() * ratio);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if ((line[x] & kAlphaBits) != kAlphaBits)
                    return false;
            }
        }
    }
    return true;
}

// The part of the widget a repaint covers, in the widget's coordinates, where the
// painter only shifts it by whole pixels and draws it as it is; else none.
QRegion RepaintedPart(const QPainter& painter, const QWidget& source, qreal dpr)
{
    const QTransform world = painter.worldTransform();
    if (painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.hasClipping() || world.type() > QTransform::TxTranslate
        || world.dx() != qRound(world.dx()) || world.dy() != qRound(world.dy()))
        return {};
    const QRegion part
        = SourceRegion(painter.paintEngine()->systemClip(), painter.deviceTransform(), dpr);
    return source.rect().contains(part.boundingRect()) ? part : QRegion();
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
    const QPoint at = world.map(QPoint()) - area.topLeft();
    const QPointF position(area.topLeft());

    // A repaint that stays on opaque pixels of the widget (a hovered button, a new
    // text) shows none of the shadow: those pixels cover it whole. Only that part is
    // drawn then, into the same picture (its edges decide how text at them is drawn),
    // and no shadow is looked up. A part that turns out not to be opaque takes the
    // full path after all.
    const QRegion part = RepaintedPart(*painter, *source, dpr);
    if (!part.isEmpty()) {
        source->render(&picture, at + part.boundingRect().topLeft(), part, QWidget::DrawChildren);
        if (OpaqueUnder(PixelsOf(picture), part.translated(at), qRound(dpr))) {
            Cache().CountOpaqueRepaint();
            painter->setWorldTransform(QTransform());
            painter->drawPixmap(position, picture, QRectF());
            painter->setWorldTransform(world);
            return;
        }
        picture.fill(Qt::transparent);
    }
    source->render(&picture, at, QRegion(), QWidget::DrawChildren);

    const QImage shadow = Cache().ShadowFor(picture, blurRadius(), offset(), color());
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
