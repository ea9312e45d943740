#include "TitleBar.h"

#include "WidgetLook_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

namespace vantorix {

namespace {

constexpr int kBarHeight = 32;
constexpr QSize kBoxSize(28, 24);

} // namespace

TitleBar::TitleBar(QWidget* parent)
    : QFrame(parent)
{
    setFixedHeight(kBarHeight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->setSpacing(2);

    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setObjectName(QStringLiteral("TitleBarTitle"));
    detail::ApplyTextFont(*m_pLblTitle);
    // Its own sheet outranks a host's rules: a larger host font would be cut off by
    // the bar's fixed height.
    m_pLblTitle->setStyleSheet(QStringLiteral("QLabel{" VANTORIX_FONT_CSS "}"));
    m_pLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A window title is plain text wherever the window system shows it; as rich text
    // a title could make the label read files.
    m_pLblTitle->setTextFormat(Qt::PlainText);
    // A long title must not widen the window; it is cut at the boxes instead.
    m_pLblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_pLblTitle, 1);

    m_pBtnMin = MakeBox("TitleBarMinBox");
    m_pBtnMin->setAccessibleName(QString::fromWCharArray(L"最小化"));
    m_pBtnMin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton, nullptr, this));
    layout->addWidget(m_pBtnMin);
    m_pBtnMax = MakeBox("TitleBarMaxBox");
    layout->addWidget(m_pBtnMax);
    m_pBtnClose = MakeBox("TitleBarCloseBox");
    m_pBtnClose->setAccessibleName(QString::fromWCharArray(L"关闭"));
    m_pBtnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    layout->addWidget(m_pBtnClose);

    // The buttons act on whatever window the bar sits in at the time of the click,
    // so a bar that is reparented keeps working.
    connect(m_pBtnMin, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_pBtnMax, &QToolButton::clicked, this, &TitleBar::ToggleMaximized);
    connect(m_pBtnClose, &QToolButton::clicked, this, [this] { window()->close(); });

    UpdateTitle();
    UpdateMaxBox();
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
    if (m_pBtnMin)
        m_pBtnMin->setVisible(visible);
}

void TitleBar::SetMaxBoxVisible(bool visible)
{
    if (m_pBtnMax)
        m_pBtnMax->setVisible(visible);
}

void TitleBar::SetCloseBoxVisible(bool visible)
{
    if (m_pBtnClose)
        m_pBtnClose->setVisible(visible);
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
        default:
            break;
        }
    }
    // Only watching: the window must see every one of its events.
    return QFrame::eventFilter(watched, event);
}

void TitleBar::UpdateTitle()
{
    if (m_pLblTitle)
        m_pLblTitle->setText(window()->windowTitle());
}

void TitleBar::UpdateMaxBox()
{
    if (!m_pBtnMax)
        return;
    const bool maximized = window()->isMaximized();
    m_pBtnMax->setIcon(style()->standardIcon(
        maximized ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton, nullptr, this));
    m_pBtnMax->setAccessibleName(QString::fromWCharArray(maximized ? L"还原" : L"最大化"));
}

void TitleBar::KeepBoxesLastInTabChain()
{
    // The boxes come first in the window's focus chain, since the bar is built
    // first; behind everything else they never take the focus a window gives its
    // first widget, and Tab still reaches them, as the window's own frame would be.
    QWidget* win = window();
    if (!m_pBtnMin || !m_pBtnClose)
        return;
    QList<QWidget*> after;
    for (QWidget* w = m_pBtnClose->nextInFocusChain(); w && w != win && w != m_pBtnMin;
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            after << w;
    }
    QWidget* anchor = m_pBtnMin->previousInFocusChain();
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
    // The window follows the pointer from the first move, with the pressed point
    // kept under it.
    if (m_windowDragger.Press(this, event)) {
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_windowDragger.Move(event)) {
        event->accept();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_windowDragger.Release(event)) {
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
    m_windowDragger.Cancel();
    event->accept();
    // A window whose maximise box is hidden does not offer maximising at all.
    if (m_pBtnMax && !m_pBtnMax->isHidden())
        ToggleMaximized();
}

} // namespace vantorix
