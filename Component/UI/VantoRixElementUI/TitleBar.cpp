#include "TitleBar.h"

#include "QtCompat_p.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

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
    QFont font = m_pLblTitle->font();
    // Not a literal: Qt's font cache keeps the name beyond the library's
    // unloading, and a literal's text goes with the library.
    font.setFamily(QString::fromLatin1("Microsoft YaHei"));
    font.setPixelSize(12);
    m_pLblTitle->setFont(font);
    m_pLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A window title is plain text wherever the window system shows it; as rich text
    // a title could make the label read files.
    m_pLblTitle->setTextFormat(Qt::PlainText);
    // A long title must not widen the window; it is cut at the boxes instead.
    m_pLblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_pLblTitle, 1);

    m_pBtnMin = MakeBox("TitleBarMinBox");
    m_pBtnMin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton, nullptr, this));
    layout->addWidget(m_pBtnMin);
    m_pBtnMax = MakeBox("TitleBarMaxBox");
    layout->addWidget(m_pBtnMax);
    m_pBtnClose = MakeBox("TitleBarCloseBox");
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
    box->setFocusPolicy(Qt::NoFocus);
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
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_eDrag = DragState::Pending;
    m_ptPressGlobal = qtcompat::GlobalPos(event);
    m_ptWindowAtPress = window()->pos();
    event->accept();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_eDrag == DragState::None || !(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    event->accept();
    QWidget* win = window();
    if (win->isMaximized() || win->isFullScreen())
        return;
    const QPoint travel = qtcompat::GlobalPos(event) - m_ptPressGlobal;
    if (m_eDrag == DragState::Pending) {
        // Waiting for a real drag keeps plain clicks and double clicks away from
        // the window manager's move loop.
        if (travel.manhattanLength() < QApplication::startDragDistance())
            return;
        QWindow* handle = win->windowHandle();
        if (handle && handle->startSystemMove()) {
            // The system owns the move from here; the release may never reach us.
            m_eDrag = DragState::None;
            return;
        }
        // No system move (offscreen, X11 without a window manager, ...): follow the
        // mouse ourselves until the button is released.
        m_eDrag = DragState::Manual;
    }
    win->move(m_ptWindowAtPress + travel);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_eDrag = DragState::None;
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
    m_eDrag = DragState::None;
    event->accept();
    // A window whose maximise box is hidden does not offer maximising at all.
    if (m_pBtnMax && !m_pBtnMax->isHidden())
        ToggleMaximized();
}

} // namespace vantorix
