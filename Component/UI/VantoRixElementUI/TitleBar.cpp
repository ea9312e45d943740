#include "TitleBar.h"

#include "WidgetLook_p.h"
#include "WindowDragger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace vantorix {

namespace {

constexpr int kBarHeight = 32;
constexpr QSize kBoxSize(28, 24);
// The context of the boxes' spoken names in a catalogue (the product's carries them).
constexpr char kTrContext[] = "vantorix::TitleBar";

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
    d->m_pBtnMin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton, nullptr, this));
    layout->addWidget(d->m_pBtnMin);
    d->m_pBtnMax = MakeBox("TitleBarMaxBox");
    layout->addWidget(d->m_pBtnMax);
    d->m_pBtnClose = MakeBox("TitleBarCloseBox");
    d->m_pBtnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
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
    d->m_pBtnMax->setIcon(style()->standardIcon(
        maximized ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton, nullptr, this));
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
