#include "LumoBulletin.h"
#include "LumoBulletinBoard_p.h"
#include "LumoBulletin_p.h"

#include <VantoRixElementUI/WidgetLook_p.h>
#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/IconKinds_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/NoticeAccessibility_p.h>
#include <VantoRixInfo/Internal/NoticeLook_p.h>
#include <VantoRixInfo/Internal/PanelLook_p.h>
#include <VantoRixInfo/Internal/Preferences_p.h>
#include <VantoRixInfo/Internal/ShadowEffect_p.h>
#include <VantoRixInfo/Internal/StaticPointer_p.h>
#include <VantoRixInfo/Internal/TextSanitizer_p.h>
#include <VantoRixInfo/Internal/Translation_p.h>

#include <QCloseEvent>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace vantorix {

namespace {

constexpr int kBarHeight = 12;
constexpr int kTopOffset = 56;
// Wider than any screen. Without a bound a huge message makes the bulletin millions
// of pixels wide, and its shadow and fade effects render and blur it whole: one
// bulletin with a 1 MB message took over 5 GB.
constexpr int kMaxMessageWidth = 8192;

// The bar's edges are antialiased. Qt 5.15's raster engine treats the deprecated
// HighQualityAntialiasing exactly as Antialiasing (same pixels), and Qt 6 removed it.
constexpr QPainter::RenderHint kBarRenderHint = QPainter::Antialiasing;

/// A bar with semicircular ends on @p rect. The corners are Qt's inclusive
/// right/bottom coordinates, so the shape ends one pixel short of the rectangle's
/// outer edge on the right and at the bottom.
QPainterPath PillPath(const QRect& rect, qreal radius)
{
    const qreal left = rect.left();
    const qreal top = rect.top();
    const qreal right = rect.right();
    const qreal bottom = rect.bottom();

    QPainterPath path;
    path.moveTo(left + radius, top);
    path.lineTo(right - radius, top);
    path.arcTo(QRectF(QPointF(right - 2 * radius, top), QPointF(right, bottom)), 90, -180);
    path.lineTo(left + radius, bottom);
    // This arc starts at the top of the left end, so the path first runs back up
    // along x = left + radius; the doubled edge cancels out under the fill rule.
    path.arcTo(QRectF(QPointF(left, top), QPointF(left + 2 * radius, bottom)), 90, 180);
    return path;
}

/// Fill width in whole pixels for @p current of @p total on a bar @p barWidth wide.
int FillWidth(int barWidth, int barHeight, int current, int total)
{
    // A zero total would divide by zero; its bar is hidden anyway.
    if (total == 0)
        return 0;
    const float fill = barWidth * (static_cast<float>(current) / total);
    // Negative fills paint nothing. Huge figures would overflow the conversion to
    // int; past this width the fill's rounded end lies wholly outside the label,
    // so every larger value paints the same pixels.
    if (!(fill > 0.f))
        return 0;
    const int widest = 2 * barWidth + barHeight;
    if (fill >= static_cast<float>(widest))
        return widest;
    return static_cast<int>(fill);
}

void ConfigureShadow(QGraphicsDropShadowEffect& shadow)
{
    shadow.setOffset(1.0, 1.0);
    shadow.setColor(detail::Themed(QColor(QStringLiteral("#dbdbdb"))));
    shadow.setBlurRadius(5.0);
}

/// The exit fade. Qt's opacity effect renders the whole bulletin again on every
/// frame, though only the opacity changes; this one keeps the picture of the first
/// faded frame and paints it at each frame's opacity. Still a QGraphicsOpacityEffect
/// to whoever reads it (no Q_OBJECT of its own, so even its class name stays Qt's).
class FadeEffect : public QGraphicsOpacityEffect
{
public:
    explicit FadeEffect(QObject* parent)
        : QGraphicsOpacityEffect(parent)
    { }

    /// The bulletin's content changed: the next frame takes a new picture.
    void DropPicture() { m_picture = QPixmap(); }

protected:
    // The same steps as Qt's own opacity effect (no opacity mask here), with the
    // picture kept while nothing it depends on changes.
    void draw(QPainter* painter) override
    {
        const qreal level = opacity();
        if (qFuzzyIsNull(level))
            return;
        if (qFuzzyIsNull(level - 1)) {
            drawSource(painter);
            return;
        }
        const Qt::CoordinateSystem system
            = sourceIsPixmap() ? Qt::LogicalCoordinates : Qt::DeviceCoordinates;
        const QTransform transform = painter->worldTransform();
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        if (m_picture.isNull() || transform != m_transform || ratio != m_ratio || bounds != m_bounds
            || system != m_system) {
            m_picture = sourcePixmap(system, &m_offset, QGraphicsEffect::NoPad);
            m_transform = transform;
            m_ratio = ratio;
            m_bounds = bounds;
            m_system = system;
        }
        if (m_picture.isNull())
            return;
        painter->save();
        painter->setOpacity(level);
        if (system == Qt::DeviceCoordinates)
            painter->setWorldTransform(QTransform());
        painter->drawPixmap(m_offset, m_picture);
        painter->restore();
    }

private:
    QPixmap m_picture;
    QPoint m_offset;
    QTransform m_transform;
    qreal m_ratio = 1;
    QRectF m_bounds;
    Qt::CoordinateSystem m_system = Qt::DeviceCoordinates;
};

/// A fade that runs keeps a picture of the bulletin; after a change of content it
/// must take a new one.
void DropFadePicture(QWidget& bulletin)
{
    if (auto* fade = dynamic_cast<FadeEffect*>(bulletin.graphicsEffect()))
        fade->DropPicture();
}

const char kTextStyleSheet[]
    = "QLabel{color:rgba(40, 40, 51, 255);background:transparent;" VANTORIX_FONT_CSS "}";
const char kActionStyleSheet[]
    = "QPushButton{border:none;background:transparent;color:rgba(82,145,221,255);" VANTORIX_FONT_CSS
      "padding:0px 2px;}QPushButton:hover{color:rgba(45,175,205,255);}";
constexpr char kTrContext[] = "vantorix::LumoBulletin";
const char kCloseName[] = QT_TRANSLATE_NOOP("vantorix::LumoBulletin", "关闭");

const char kCloseStyleSheet[] = "QPushButton{border:none;background:transparent;padding:0px;}";

/// The room for the message: what the parent leaves after the row's margins and the
/// row's other items. A parent not on screen yet (not laid out, maybe still at a
/// default size) is not a measure: its screen is.
QSize MessageRoom(const QWidget& bulletin, const QWidget* message)
{
    const QWidget* parent = bulletin.parentWidget();
    QSize outer(kMaxMessageWidth, kMaxMessageWidth);
    if (parent && parent->isVisible()) {
        outer = parent->size();
    } else if (const QScreen* screen = bulletin.screen()) {
        outer = screen->availableSize();
    }
    int width = outer.width() - 32;
    for (const QObject* child : bulletin.children()) {
        const auto* item = qobject_cast<const QWidget*>(child);
        if (item && item != message && !item->isHidden())
            width -= std::max(item->sizeHint().width(), item->minimumWidth()) + 8;
    }
    return QSize(std::max(width, 48), std::max(outer.height() - 16, 16));
}

/// A plain message cut to the lines that @p room holds, the last kept one ending in
/// an ellipsis, and each line wider than the room elided to it. A message that fits
/// comes back as it was.
QString FitPlainText(const QString& text, const QFont& font, const QSize& room)
{
    const QFontMetrics metrics(font);
    const int maxLines = std::max(1, room.height() / std::max(1, metrics.lineSpacing()));
    const int width = std::max(1, room.width());
    // No glyph is narrower than a pixel that matters here: a few times the room's width
    // in characters is more than a line can show, and keeps the measuring short.
    const int maxChars = 4 * width;
    QStringList kept;
    int start = 0;
    bool more = false;
    while (start <= text.size()) {
        if (kept.size() == maxLines) {
            more = true;
            break;
        }
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.size() > maxChars)
            line = line.left(maxChars) + QChar(0x2026);
        if (metrics.horizontalAdvance(line) > width)
            line = metrics.elidedText(line, Qt::ElideRight, width);
        kept.append(line);
        start = end + 1;
    }
    QString fitted = kept.join(QLatin1Char('\n'));
    if (more)
        fitted += QChar(0x2026);
    return fitted;
}

/// Where the buttons go in the row: after the progress bar, before the closing stretch.
void AddToRowEnd(QWidget& bulletin, QWidget& button, bool last)
{
    auto* row = qobject_cast<QBoxLayout*>(bulletin.layout());
    if (!row)
        return;
    const int end = row->count() - 1;
    row->insertWidget(last ? end : std::max(end - 1, 0), &button, 0, Qt::AlignCenter);
}

} // namespace

// Watched, so that a dock destroyed without SetDock(nullptr) counts as no dock.
// Also safe once the library's statics are torn down.
namespace {
detail::StaticPointer<QWidget> s_pWgtDock;
} // namespace

QWidget* detail::BulletinDock()
{
    return s_pWgtDock.get();
}

void LumoBulletinPrivate::CancelExit(LumoBulletin& bulletin)
{
    // Also an exit without a fade, whose close still waits for the event loop.
    ++bulletin.d->m_nExits;
    if (!IsFading(bulletin))
        return;
    auto* shadow = new detail::ShadowEffect(&bulletin);
    ConfigureShadow(*shadow);
    // Deletes the fade's effect and with it its animation, whose end never comes.
    bulletin.setGraphicsEffect(shadow);
    bulletin.d->m_bClosed = false;
}

bool LumoBulletinPrivate::HasAction(const LumoBulletin& bulletin)
{
    return !bulletin.d->m_pBtnAction.isNull() && !bulletin.d->m_pBtnAction->isHidden();
}

bool LumoBulletinPrivate::IsFading(const LumoBulletin& bulletin)
{
    return qobject_cast<QGraphicsOpacityEffect*>(bulletin.graphicsEffect()) != nullptr;
}

LumoBulletin::LumoBulletin(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<LumoBulletinPrivate>())
{
    detail::KeepUntilUnload(this);
    Init();
}

LumoBulletin::~LumoBulletin()
{
    detail::NoticeAccessibility::SetRefresh(this, {});
    detail::ForgetAtDestruction(this);
}

LumoBulletin* LumoBulletin::Create(QWidget* parent)
{
    if (parent)
        return new LumoBulletin(parent);
    if (QWidget* dock = s_pWgtDock.get())
        return new LumoBulletin(dock);
    return nullptr;
}

void LumoBulletin::Init()
{
    // Set before the children exist: they then take the style-sheet style when
    // they are made, instead of all being re-styled once the sheet arrives.
    setStyleSheet(
        QStringLiteral("QWidget#ShadowWidget{background-color:#00FFFF;border-radius:100px;}"));

    d->m_pLblIcon = new QLabel(this);
    VANTORIX_DEBUG_CHECK(d->m_pLblIcon, L"this->m_pLblIcon为空", return );
    d->m_pLblIcon->setFixedSize(16, 16);
    d->m_pLblIcon->setScaledContents(true);
    d->m_pLblIcon->setStyleSheet(QStringLiteral("QLabel{background:transparent;}"));

    d->m_pLblText = new QLabel(this);
    VANTORIX_DEBUG_CHECK(d->m_pLblText, L"this->m_pLblText为空", return );
    d->m_font = detail::TextFont(d->m_pLblText->font());
    d->m_pLblText->setFont(d->m_font);
    // Transparent and with its font: a host's "QWidget{background:...}" or
    // "*{font-size:...}" reaches the labels too, and would put a dark box behind dark
    // text or resize it. The label's own sheet beats any host rule.
    d->m_pLblText->setStyleSheet(detail::Themed(kTextStyleSheet));
    d->m_pLblText->setMaximumWidth(kMaxMessageWidth);

    d->m_pLblProgress = new QLabel(this);
    VANTORIX_DEBUG_CHECK(d->m_pLblProgress, L"this->m_pLblProgress为空", return );
    d->m_pLblProgress->installEventFilter(this);
    d->m_pLblProgress->hide();
    d->m_pLblProgress->setFixedWidth(160);
    d->m_pLblProgress->setMinimumHeight(12);
    detail::NoticeAccessibility::Attach(this, detail::NoticeAccessibility::NoticeKind,
                                        d->m_pLblIcon, d->m_pLblText, d->m_pLblProgress);
    detail::NoticeAccessibility::SetRefresh(this, [this](int eventType) {
        if (eventType == QEvent::LanguageChange && d->m_pBtnClose)
            d->m_pBtnClose->setAccessibleName(detail::Tr(kTrContext, kCloseName));
        if (eventType == detail::kAppearanceChanged
            || (eventType == QEvent::ApplicationPaletteChange && detail::FollowsPalette())) {
            if (d->m_pLblText)
                d->m_pLblText->setStyleSheet(detail::Themed(kTextStyleSheet));
            if (d->m_pBtnAction)
                d->m_pBtnAction->setStyleSheet(detail::Themed(kActionStyleSheet));
            // A fade has taken the shadow's place; a later shadow asks anew.
            if (auto* shadow = dynamic_cast<detail::ShadowEffect*>(graphicsEffect()))
                ConfigureShadow(*shadow);
            update();
            if (d->m_pLblProgress)
                d->m_pLblProgress->update();
        }
    });

    // Given to the bulletin at once, so it never exists without an owner.
    QHBoxLayout* pLayout = new QHBoxLayout(this);
    VANTORIX_DEBUG_CHECK(pLayout, L"pLayout为空", return );
    pLayout->setContentsMargins(16, 8, 16, 8);
    pLayout->setSpacing(8);
    pLayout->addStretch(0);
    for (QLabel* label : {d->m_pLblIcon.data(), d->m_pLblText.data(), d->m_pLblProgress.data()}) {
        pLayout->addWidget(label, 0);
        pLayout->setAlignment(label, Qt::AlignCenter);
    }
    pLayout->addStretch(0);

    // No window type among the flags: with a parent the bulletin stays a child
    // widget and the two hints do nothing.
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setMinimumSize(128, 40);
    detail::MarkIgnoredByRecorder(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt counts a closing widget whose parent is hidden as a closing window; a
    // bulletin fading out in a hidden host must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    QGraphicsDropShadowEffect* pShadowEffect = new detail::ShadowEffect(this);
    VANTORIX_DEBUG_CHECK(pShadowEffect, L"pShadowEffect为空", return );
    ConfigureShadow(*pShadowEffect);
    setGraphicsEffect(pShadowEffect);
}

LumoBulletin* LumoBulletin::ConfigGeometry()
{
    adjustSize();
    DropFadePicture(*this);
    // A board places its bulletins itself, one below the other.
    if (d->m_board) {
        LumoBulletinBoardPrivate::Relayout(*d->m_board);
        return this;
    }
    if (QWidget* parent = parentWidget())
        move((parent->width() - width()) / 2, kTopOffset);
    return this;
}

void LumoBulletin::SetDock(QWidget* dock)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    s_pWgtDock.set(dock);
}

LumoBulletin* LumoBulletin::ConfigIcon(const BulletinIcon& icon)
{
    VANTORIX_GUI_THREAD_CHECK_REVISED(return this);
    const QString path = detail::IconPathForKind(static_cast<int>(icon));
    VANTORIX_DEBUG_CHECK_REVISED(d->m_pLblIcon, L"this->m_pLblIcon 为空", return this);
    detail::LoadIconIntoLabel(*d->m_pLblIcon, path);
    // Shown even when the picture fails to load; hidden, it takes no room in the row.
    d->m_pLblIcon->setVisible(!path.isEmpty());
    DropFadePicture(*this);
    detail::NoticeAccessibility::IconChanged(this, *d->m_pLblIcon, icon);
    return this;
}

LumoBulletin* LumoBulletin::ConfigMessage(const std::wstring& message)
{
    VANTORIX_GUI_THREAD_CHECK_REVISED(return this);
    VANTORIX_DEBUG_CHECK_REVISED(d->m_pLblText, L"this->m_pLblText 为空", return this);
    QLabel& label = *d->m_pLblText;
    const QSize room = MessageRoom(*this, &label);
    label.setMaximumSize(std::min(kMaxMessageWidth, room.width()), room.height());
    QString text = QString::fromStdWString(message);
    if (label.textFormat() == Qt::PlainText
        || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        text = FitPlainText(text, label.font(), room);
    detail::SetLabelText(label, text);
    ConfigGeometry();
    detail::NoticeAccessibility::MessageChanged(this);
    return this;
}

LumoBulletin* LumoBulletin::ConfigProgress(const int& current, const int& total)
{
    VANTORIX_GUI_THREAD_CHECK_REVISED(return this);
    if (current == d->m_nCurrent && total == d->m_nTotal)
        return this;
    // Stored even if the label turns out to be missing, so a repeat stays a no-op.
    d->m_nCurrent = current;
    d->m_nTotal = total;
    VANTORIX_DEBUG_CHECK_REVISED(d->m_pLblProgress, L"this->m_pLblProgress 为空", return this);
    d->m_pLblProgress->setVisible(total > 0);
    d->m_pLblProgress->update();
    DropFadePicture(*this);
    detail::NoticeAccessibility::ProgressChanged(this, current, total);
    ConfigGeometry();
    return this;
}

bool LumoBulletin::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !event)
        return QWidget::eventFilter(watched, event);
    // The label's own destructor still sends it events, which pass through here.
    // Until its QObject part is gone the pointer is set but the object is no
    // longer a QLabel, so neither test may convert the pointer to QLabel* then:
    // isNull() does not, and no paint event reaches a widget being destroyed.
    VANTORIX_DEBUG_CHECK(!d->m_pLblProgress.isNull(), L"this->m_pLblProgress为空", return false);
    if (event->type() != QEvent::Paint || watched != d->m_pLblProgress)
        return QWidget::eventFilter(watched, event);

    QLabel& label = *d->m_pLblProgress;
    const QRect area = label.rect();
    QRect bar(area.topLeft(), QSize(area.width(), kBarHeight));
    bar.translate((area.width() - bar.width()) / 2, (area.height() - kBarHeight) / 2);
    const qreal radius = bar.height() * 0.5;

    QPainter painter(&label);
    painter.setRenderHint(kBarRenderHint, true);
    painter.fillPath(PillPath(bar, radius), detail::Themed(QColor(245, 245, 245, 255)));

    const int fill = FillWidth(bar.width(), bar.height(), d->m_nCurrent, d->m_nTotal);
    if (fill >= radius) {
        painter.setRenderHint(kBarRenderHint, true);
        painter.fillPath(PillPath(bar.adjusted(0, 0, fill - bar.width(), 0), radius),
                         detail::Themed(QColor(26, 144, 255, 255)));
    }
    event->accept();
    return true;
}

void LumoBulletin::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    detail::PaintPanel(painter, rect(), detail::kBulletinPanelRadius, false,
                       detail::Themed(QColor(Qt::white)));
}

void LumoBulletin::SingleShot(const std::wstring& message, const BulletinIcon& icon,
                              const int& msec, QWidget* parent)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    LumoBulletin* bulletin = Create(parent);
    if (!bulletin)
        return;
    LumoBulletin* withIcon = bulletin->ConfigIcon(icon);
    VANTORIX_DEBUG_CHECK(withIcon, L"bulletin->ConfigIcon(icon)为空", return );
    LumoBulletin* withMessage = withIcon->ConfigMessage(message);
    VANTORIX_DEBUG_CHECK(withMessage, L"bulletin->ConfigIcon(icon)->ConfigMessage(message)为空",
                         return );
    withMessage->show();
    withMessage->CloseLater(msec);
}

void LumoBulletin::CloseLater(const int& msec)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    // A timer of the bulletin's own, not a free single-shot one: that would stay
    // in the event dispatcher for its whole delay after the bulletin died.
    auto* pTimer = new QTimer(this);
    const int delay = std::max(msec, 0);
    // A QTimer object is coarse unless told otherwise; this is the choice Qt's
    // single-shot timers make: precise below two seconds, coarse from there.
    pTimer->setTimerType(delay >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer);
    pTimer->setSingleShot(true);
    connect(pTimer, &QTimer::timeout, this, [this, pTimer] {
        pTimer->deleteLater();
        StartExit();
    });
    pTimer->start(delay);
}

void LumoBulletin::StartExit()
{
    const int fadeMs = detail::FadeDuration(500);
    if (fadeMs == 0) {
        // No fade: the close comes where the fade would begin, queued as the fade's
        // end is, so WillClose never runs inside the timer's tick either.
        const int exit = ++d->m_nExits;
        QMetaObject::invokeMethod(
            this,
            [this, exit] {
                if (!d->m_bClosed && d->m_nExits == exit)
                    close();
            },
            Qt::QueuedConnection);
        return;
    }
    QGraphicsOpacityEffect* pOpacityEffect = new FadeEffect(this);
    VANTORIX_DEBUG_CHECK(pOpacityEffect, L"pOpacityEffect为空", return );
    // Replacing the effect deletes the previous one: the drop shadow, or the
    // effect of an earlier exit together with its running animation, whose
    // finished signal then never comes.
    setGraphicsEffect(pOpacityEffect);

    QPropertyAnimation* pExitAnimation = new QPropertyAnimation(pOpacityEffect);
    VANTORIX_DEBUG_CHECK(pExitAnimation, L"pExitAnimation为空", return );
    pExitAnimation->setTargetObject(pOpacityEffect);
    pExitAnimation->setPropertyName("opacity");
    pExitAnimation->setDuration(fadeMs);
    pExitAnimation->setStartValue(1.0);
    pExitAnimation->setEndValue(0.0);
    // Queued: finished comes from inside the animation timer's tick, and a WillClose
    // handler that opens a modal dialog there would stall every animation of the
    // process until it ends. The animation lives inside the bulletin, so it is a
    // safe context for the capture, and a later exit that replaces it drops the call.
    connect(
        pExitAnimation, &QAbstractAnimation::finished, pExitAnimation,
        [this] {
            if (!d->m_bClosed)
                close();
        },
        Qt::QueuedConnection);
    pExitAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

LumoBulletin* LumoBulletin::ConfigAction(const QString& text, std::function<void()> triggered)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    if (text.isEmpty()) {
        if (d->m_pBtnAction)
            d->m_pBtnAction->hide();
        d->m_actionTriggered = {};
        ConfigGeometry();
        return this;
    }
    if (!d->m_pBtnAction) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("BulletinActionButton"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(detail::Themed(kActionStyleSheet));
        AddToRowEnd(*this, *button, !d->m_pBtnClose);
        connect(button, &QPushButton::clicked, this, [this] {
            const QPointer<LumoBulletin> alive(this);
            // Copied: the callback may replace itself through ConfigAction.
            const std::function<void()> triggered = d->m_actionTriggered;
            if (triggered)
                triggered();
            if (!alive || d->m_bClosed)
                return;
            if (d->m_board)
                LumoBulletinBoardPrivate::ButtonPressed(*d->m_board, *this, true);
            else
                close();
        });
        d->m_pBtnAction = button;
    }
    // Bounded as the message is: a huge text would make the bulletin as wide, and its
    // shadow and fade would render all of it.
    d->m_pBtnAction->ensurePolished();
    const QFontMetrics metrics(d->m_pBtnAction->font());
    d->m_pBtnAction->setText(metrics.horizontalAdvance(text) > kMaxMessageWidth
                                 ? metrics.elidedText(text, Qt::ElideRight, kMaxMessageWidth)
                                 : text);
    d->m_pBtnAction->setMaximumWidth(kMaxMessageWidth);
    d->m_pBtnAction->setAccessibleName(text);
    d->m_pBtnAction->show();
    d->m_actionTriggered = std::move(triggered);
    ConfigGeometry();
    return this;
}

LumoBulletin* LumoBulletin::ConfigCloseButton(bool shown)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    if (!shown && !d->m_pBtnClose)
        return this;
    if (!d->m_pBtnClose) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("BulletinCloseButton"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        button->setFixedSize(16, 16);
        button->setIconSize(QSize(16, 16));
        button->setIcon(QIcon(detail::IconPathForKind(static_cast<int>(Close))));
        button->setStyleSheet(QString::fromUtf8(kCloseStyleSheet));
        button->setAccessibleName(detail::Tr(kTrContext, kCloseName));
        AddToRowEnd(*this, *button, true);
        connect(button, &QPushButton::clicked, this, [this] {
            if (d->m_bClosed)
                return;
            if (d->m_board)
                LumoBulletinBoardPrivate::ButtonPressed(*d->m_board, *this, false);
            else
                close();
        });
        d->m_pBtnClose = button;
    }
    d->m_pBtnClose->setVisible(shown);
    ConfigGeometry();
    return this;
}

QString LumoBulletin::Key() const
{
    return d->m_key;
}

void LumoBulletin::closeEvent(QCloseEvent* event)
{
    // A WillClose handler may destroy this bulletin, for instance together with its
    // parent; Qt's close handling copes with that, the base call on a dead object not.
    const QPointer<LumoBulletin> alive(this);
    emit WillClose();
    if (!alive)
        return;
    QWidget::closeEvent(event);
    // A fade that ends before the deletion runs must not close it a second time.
    d->m_bClosed = true;
}

} // namespace vantorix
