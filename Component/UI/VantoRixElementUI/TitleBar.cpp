#include "TitleBar.h"

#include "WidgetLook_p.h"
#include "WindowDragger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

namespace vantorix {

namespace {

constexpr int kBarHeight = 32;
constexpr QSize kBoxSize(28, 24);
// The context of the boxes' spoken names in a catalogue (the product's carries them).
constexpr char kTrContext[] = "vantorix::TitleBar";

enum class Glyph { Minimise, Maximise, Restore, Close };

// The boxes draw their own glyphs: the styles' title-bar pictures come from
// unrelated sets (Fusion has no maximise picture and falls back to a heavier
// one), so the three boxes never matched. These are outlines of one stroke,
// laid out on a 12-unit grid and scaled to whatever size is asked for, so a
// 2x screen gets strokes of 2 device pixels instead of a blurred 1x picture.
class GlyphEngine : public QIconEngine
{
public:
    GlyphEngine(Glyph glyph, QWidget* box)
        : m_glyph(glyph)
        , m_box(box)
    { }

    QIconEngine* clone() const override { return new GlyphEngine(m_glyph, m_box); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMin(rect.width(), rect.height());
        if (side <= 0)
            return;
        // The box's palette is read at paint time, so a host's palette or style
        // sheet given later still colours the glyph like the box's text.
        const QPalette palette = m_box ? m_box->palette() : QPalette();
        const QColor color = palette.color(
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);

        painter->save();
        painter->translate(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 12.0, side / 12.0);
        QPen pen(color, 1.0);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);

        QPainterPath path;
        switch (m_glyph) {
        case Glyph::Minimise:
            path.moveTo(1.5, 6.5);
            path.lineTo(10.5, 6.5);
            break;
        case Glyph::Maximise:
            path.addRect(QRectF(1.5, 1.5, 9, 9));
            break;
        case Glyph::Restore:
            path.addRect(QRectF(1.5, 3.5, 7, 7));
            // The window behind shows only above and right of the front one.
            path.moveTo(3.5, 3.5);
            path.lineTo(3.5, 1.5);
            path.lineTo(10.5, 1.5);
            path.lineTo(10.5, 8.5);
            path.lineTo(8.5, 8.5);
            break;
        case Glyph::Close:
            // Smoothed, or the diagonals would step. The ends reach into the
            // corner pixels, so the cross is as broad as the other glyphs.
            painter->setRenderHint(QPainter::Antialiasing);
            pen.setCapStyle(Qt::FlatCap);
            path.moveTo(1.2, 1.2);
            path.lineTo(10.8, 10.8);
            path.moveTo(10.8, 1.2);
            path.lineTo(1.2, 10.8);
            break;
        }
        painter->strokePath(path, pen);
        painter->restore();
    }

private:
    Glyph m_glyph;
    QPointer<QWidget> m_box;
};

QIcon GlyphIcon(Glyph glyph, QWidget* box)
{
    return QIcon(new GlyphEngine(glyph, box));
}

} // namespace

class TitleBarPrivate
{
public:
    QPointer<QLabel> m_pLblTitle;
    QPointer<QToolButton> m_pBtnMin;
    QPointer<QToolButton> m_pBtnMax;
    QPointer<QToolButton> m_pBtnClose;
};

namespace {

// The minimise and close boxes' spoken names, in the application's language; the
// maximise box's follows its state (UpdateMaxBox).
void NameBoxes(TitleBarPrivate& d)
{
    if (d.m_pBtnMin)
        d.m_pBtnMin->setAccessibleName(QCoreApplication::translate(
            kTrContext, QT_TRANSLATE_NOOP("vantorix::TitleBar", "最小化")));
    if (d.m_pBtnClose)
        d.m_pBtnClose->setAccessibleName(QCoreApplication::translate(
            kTrContext, QT_TRANSLATE_NOOP("vantorix::TitleBar", "关闭")));
}

} // namespace

TitleBar::TitleBar(QWidget* parent)
    : QFrame(parent)
    , d(new TitleBarPrivate)
{
    setFixedHeight(kBarHeight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->setSpacing(2);

    d->m_pLblTitle = new QLabel(this);
    d->m_pLblTitle->setObjectName(QStringLiteral("TitleBarTitle"));
    detail::ApplyTextFont(*d->m_pLblTitle);
    // Its own sheet outranks a host's rules: a larger host font would be cut off by
    // the bar's fixed height.
    d->m_pLblTitle->setStyleSheet(QStringLiteral("QLabel{" VANTORIX_FONT_CSS "}"));
    d->m_pLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A window title is plain text wherever the window system shows it; as rich text
    // a title could make the label read files.
    d->m_pLblTitle->setTextFormat(Qt::PlainText);
    // A long title must not widen the window; it is cut at the boxes instead.
    d->m_pLblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(d->m_pLblTitle, 1);

    d->m_pBtnMin = MakeBox("TitleBarMinBox");
    d->m_pBtnMin->setIcon(GlyphIcon(Glyph::Minimise, d->m_pBtnMin));
    layout->addWidget(d->m_pBtnMin);
    d->m_pBtnMax = MakeBox("TitleBarMaxBox");
    layout->addWidget(d->m_pBtnMax);
    d->m_pBtnClose = MakeBox("TitleBarCloseBox");
    d->m_pBtnClose->setIcon(GlyphIcon(Glyph::Close, d->m_pBtnClose));
    layout->addWidget(d->m_pBtnClose);

    // The buttons act on whatever window the bar sits in at the time of the click,
    // so a bar that is reparented keeps working.
    connect(d->m_pBtnMin, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(d->m_pBtnMax, &QToolButton::clicked, this, &TitleBar::ToggleMaximized);
    connect(d->m_pBtnClose, &QToolButton::clicked, this, [this] { window()->close(); });

    // The window follows the pointer from the first move, with the pressed point
    // kept under it.
    WindowDragger::Attach(this);

    UpdateTitle();
    UpdateMaxBox();
    NameBoxes(*d);
}

TitleBar::~TitleBar() = default;

QToolButton* TitleBar::MakeBox(const char* objectName)
{
    auto* box = new QToolButton(this);
    box->setObjectName(QLatin1String(objectName));
    box->setAutoRaise(true);
    // Reached with Tab, pressed with Space; never clicked into focus, so a mouse
    // user's focus stays where it was.
    box->setFocusPolicy(Qt::TabFocus);
    box->setFixedSize(kBoxSize);
    box->setIconSize(QSize(12, 12));
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

void TitleBar::SetMinBoxVisible(bool visible)
{
    if (d->m_pBtnMin)
        d->m_pBtnMin->setVisible(visible);
}

void TitleBar::SetMaxBoxVisible(bool visible)
{
    if (d->m_pBtnMax)
        d->m_pBtnMax->setVisible(visible);
}

void TitleBar::SetCloseBoxVisible(bool visible)
{
    if (d->m_pBtnClose)
        d->m_pBtnClose->setVisible(visible);
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window()) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
            UpdateTitle();
            break;
        case QEvent::WindowStateChange:
            UpdateMaxBox();
            break;
        case QEvent::Show:
            KeepBoxesLastInTabChain();
            break;
        case QEvent::LanguageChange:
            NameBoxes(*d);
            UpdateMaxBox();
            break;
        default:
            break;
        }
    }
    // Only watching: the window must see every one of its events.
    return QFrame::eventFilter(watched, event);
}

void TitleBar::UpdateTitle()
{
    if (d->m_pLblTitle)
        d->m_pLblTitle->setText(window()->windowTitle());
}

void TitleBar::UpdateMaxBox()
{
    if (!d->m_pBtnMax)
        return;
    const bool maximized = window()->isMaximized();
    d->m_pBtnMax->setIcon(GlyphIcon(maximized ? Glyph::Restore : Glyph::Maximise, d->m_pBtnMax));
    d->m_pBtnMax->setAccessibleName(QCoreApplication::translate(
        kTrContext, maximized ? QT_TRANSLATE_NOOP("vantorix::TitleBar", "还原")
                              : QT_TRANSLATE_NOOP("vantorix::TitleBar", "最大化")));
}

void TitleBar::KeepBoxesLastInTabChain()
{
    // The boxes come first in the window's focus chain, since the bar is built
    // first; behind everything else they never take the focus a window gives its
    // first widget, and Tab still reaches them, as the window's own frame would be.
    QWidget* win = window();
    if (!d->m_pBtnMin || !d->m_pBtnClose)
        return;
    QList<QWidget*> after;
    for (QWidget* w = d->m_pBtnClose->nextInFocusChain(); w && w != win && w != d->m_pBtnMin;
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            after << w;
    }
    QWidget* anchor = d->m_pBtnMin->previousInFocusChain();
    if (after.isEmpty() || !anchor || anchor == win)
        return;
    // Qt links only focusable widgets, and cannot link behind the chain's last one;
    // so the others move in front of the boxes instead, behind the widget before
    // them, which is made focusable for the moment.
    const Qt::FocusPolicy anchorPolicy = anchor->focusPolicy();
    anchor->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = anchor;
    for (QWidget* w : qAsConst(after)) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    anchor->setFocusPolicy(anchorPolicy);
}

void TitleBar::ToggleMaximized()
{
    QWidget* win = window();
    if (win->isMaximized())
        win->showNormal();
    else
        win->showMaximized();
    // A bar that is itself the window gets no state change through the filter.
    UpdateMaxBox();
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    // The dragger has taken a left press; the bar owns it, so it goes no further.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // The moves of a drag never get here: the dragger takes them.
    QFrame::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    // The dragger has already forgotten the press that began this click.
    event->accept();
    // A window whose maximise box is hidden does not offer maximising at all.
    if (d->m_pBtnMax && !d->m_pBtnMax->isHidden())
        ToggleMaximized();
}

} // namespace vantorix
