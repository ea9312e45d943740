#include "CustomBallon.h"

#include "BallonRegistry_p.h"
#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/IconKinds_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/NoticeAccessibility_p.h>
#include <VantoRixInfo/Internal/TextSanitizer_p.h>

#include <VantoRixElementUI/WidgetLook_p.h>
#include <VantoRixElementUI/WidgetUtils.h>

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QUuid>
#include <QVariant>

#include <utility>
#include <vector>

namespace vantorix {

namespace {

// Host rules cascade into the labels (a QWidget{background:...} on the root would paint
// a box behind icon and text); the balloon's own sheet lies nearer to them than any
// host's, so its rule wins whatever the host's specificity. The text label keeps its
// own sheet for font and colour.
const char* const kShieldStyleSheet
    = "QLabel{background:transparent;border:none;padding:0px;margin:0px;}";

QEvent::Type DeferredEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

// Follows what the balloon's own filter cannot see: the widgets between anchor and
// root moving, being shown, hidden or reparented, and the balloon's window changing
// screens. It never consumes an event.
class CustomBallonPrivate : public QObject
{
public:
    CustomBallonPrivate(CustomBallon* owner, QWidget* root, QWidget* anchor)
        : q(owner)
        , m_pRootWidget(root)
        , m_pAnchorWidget(anchor)
        , m_strKey(QUuid::createUuid().toString())
    { }

    void StartFollowing();
    void WatchChain();
    void RequestPlacement();
    void RequestVisibilityCheck();
    void Place(bool move);
    bool AnchorInView() const;
    void ShowOrHideWithAnchor();
    void ReloadIconForRatio();
    void ShieldFromHostSheets();
    void Post();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    CustomBallon* const q;
    QPointer<QLabel> m_pLblIcon;
    QPointer<QLabel> m_pLblText;
    QPointer<QWidget> m_pRootWidget;
    QPointer<QWidget> m_pAnchorWidget;
    const QString m_strKey;

    // The anchor and its ancestors below the root, as last watched.
    std::vector<QPointer<QWidget>> m_chain;
    QString m_strIconPath;
    qreal m_iconRatio = 1.0;
    bool m_bChainStale = false;
    bool m_bPosted = false;
    bool m_bPlacementDue = false;
    bool m_bVisibilityDue = false;
    bool m_bShieldDue = false;
    bool m_bShielded = false;
    bool m_bLastInView = true;
    // Set while the balloon is hidden because its anchor cannot be seen; only such a
    // balloon is shown again by the library.
    bool m_bHiddenWithAnchor = false;
    bool m_bChangingVisibility = false;
};

void CustomBallonPrivate::StartFollowing()
{
    q->installEventFilter(this);
    ShieldFromHostSheets();
    if (!m_pAnchorWidget || !m_pRootWidget)
        return;
    WatchChain();
    m_bLastInView = AnchorInView();
}

void CustomBallonPrivate::WatchChain()
{
    for (const QPointer<QWidget>& widget : m_chain) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_chain.clear();
    m_bChainStale = false;
    for (QWidget* widget = m_pAnchorWidget; widget && widget != m_pRootWidget;
         widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_chain.emplace_back(widget);
    }
}

void CustomBallonPrivate::Post()
{
    // Many ancestors move in one layout pass; one placement per turn of the event loop
    // is enough, and it runs before the window's repaint, which Qt posts at low priority.
    if (m_bPosted)
        return;
    m_bPosted = true;
    QCoreApplication::postEvent(this, new QEvent(DeferredEvent()));
}

void CustomBallonPrivate::RequestPlacement()
{
    m_bPlacementDue = true;
    Post();
}

void CustomBallonPrivate::RequestVisibilityCheck()
{
    m_bVisibilityDue = true;
    Post();
}

void CustomBallonPrivate::ShieldFromHostSheets()
{
    // Only a host that styles with sheets pays for the shield: a sheet of the
    // application or of an ancestor gives the balloon's parent the style-sheet style.
    if (m_bShielded)
        return;
    // A sheet the host put on the balloon is its own look; it stays, and the shield
    // comes once the host takes it off.
    if (!q->styleSheet().isEmpty())
        return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QWidget* parent = q->parentWidget();
    if ((app && !app->styleSheet().isEmpty())
        || (parent && parent->style()->inherits("QStyleSheetStyle"))) {
        m_bShielded = true;
        q->setStyleSheet(QLatin1String(kShieldStyleSheet));
    }
}

// With @p move false only whether the balloon is shown is decided: showing and hiding
// do not move a balloon (a widget shown after being hidden sends its pending Move).
void CustomBallonPrivate::Place(bool move)
{
    // Without its anchor or root the balloon stays where and as it is.
    if (!m_pAnchorWidget || !m_pRootWidget) {
        for (const QPointer<QWidget>& widget : m_chain) {
            if (widget)
                widget->removeEventFilter(this);
        }
        m_chain.clear();
        return;
    }
    if (m_bChainStale)
        WatchChain();
    if (move)
        q->AdjustPosition();
    ShowOrHideWithAnchor();
}

bool CustomBallonPrivate::AnchorInView() const
{
    QWidget* anchor = m_pAnchorWidget;
    if (anchor == m_pRootWidget)
        return true;
    if (!anchor->isVisible())
        return false;
    // The anchor's area clipped by each ancestor below the root: empty when it was
    // scrolled out of its viewport or its sub-window shrank to a title bar. An anchor in
    // another window than the root (a floated dock) cannot be seen from the balloon.
    QRect area(QPoint(0, 0), anchor->size().expandedTo(QSize(1, 1)));
    for (QWidget* widget = anchor; widget != m_pRootWidget; widget = widget->parentWidget()) {
        QWidget* parent = widget->parentWidget();
        if (!parent || widget->isWindow())
            return false;
        area.translate(widget->pos());
        if (parent != m_pRootWidget)
            area &= parent->rect();
        if (area.isEmpty())
            return false;
    }
    return true;
}

void CustomBallonPrivate::ShowOrHideWithAnchor()
{
    // A hidden root hides the balloon by itself; what the anchor looks like then says
    // nothing about what the host wants.
    if (!m_pRootWidget->isVisible())
        return;
    m_bLastInView = AnchorInView();
    if (!m_bLastInView && q->isVisible()) {
        m_bChangingVisibility = true;
        q->hide();
        m_bChangingVisibility = false;
        m_bHiddenWithAnchor = true;
    } else if (m_bLastInView && m_bHiddenWithAnchor) {
        m_bHiddenWithAnchor = false;
        q->AdjustPosition();
        m_bChangingVisibility = true;
        q->show();
        m_bChangingVisibility = false;
    }
}

void CustomBallonPrivate::ReloadIconForRatio()
{
    if (!m_pLblIcon || m_strIconPath.isEmpty())
        return;
    const qreal ratio = m_pLblIcon->devicePixelRatioF();
    if (qFuzzyCompare(ratio, m_iconRatio))
        return;
    detail::LoadIconIntoLabel(*m_pLblIcon, m_strIconPath);
    m_iconRatio = ratio;
}

bool CustomBallonPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !event)
        return false;
    const QEvent::Type type = event->type();
    if (watched == q) {
        if (type == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
            || type == QEvent::DevicePixelRatioChange
#endif
        ) {
            ReloadIconForRatio();
        } else if (type == QEvent::StyleChange && !m_bShielded) {
            // Not inside the host's style propagation: the next turn, before the repaint.
            m_bShieldDue = true;
            Post();
        } else if (!m_bChangingVisibility && type == QEvent::Show) {
            // Shown by the host while the anchor is away: it waits for the anchor.
            RequestVisibilityCheck();
        } else if (!m_bChangingVisibility && type == QEvent::Hide && q->isHidden()) {
            // Hidden by the host: not the library's to show again.
            m_bHiddenWithAnchor = false;
        }
        return false;
    }
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
        // The balloon's own filter places it on the anchor's Move at once; here only
        // whether the anchor can still be seen may have changed.
        if (watched == m_pAnchorWidget.data()) {
            if (m_pRootWidget && m_pRootWidget->isVisible() && AnchorInView() != m_bLastInView)
                RequestVisibilityCheck();
        } else {
            RequestPlacement();
        }
        break;
    case QEvent::ParentChange:
        m_bChainStale = true;
        RequestPlacement();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Decided at once: a frame may come between this event and a posted check (the
        // window's repaint is only posted at low priority, and a busy machine can run
        // one first), and it would show the balloon over an anchor that is gone. Checked
        // again after the layout has had its turn, which may move the anchor back.
        // Only a Show can bring back a balloon hidden with its anchor and only a Hide can
        // take a shown one away; every ancestor of a deep chain gets the event, and each
        // decision walks the whole chain.
        if (type == QEvent::Show ? m_bHiddenWithAnchor : q->isVisible())
            Place(false);
        RequestVisibilityCheck();
        break;
    default:
        break;
    }
    return false;
}

bool CustomBallonPrivate::event(QEvent* event)
{
    if (event->type() == DeferredEvent()) {
        m_bPosted = false;
        if (std::exchange(m_bShieldDue, false))
            ShieldFromHostSheets();
        const bool move = std::exchange(m_bPlacementDue, false);
        if (std::exchange(m_bVisibilityDue, false) || move)
            Place(move);
        return true;
    }
    return QObject::event(event);
}

// Off the GUI thread the host's widgets are not touched, not even to find the root.
CustomBallon::CustomBallon(QWidget* parent)
    : QWidget(detail::OnGuiThread() ? WidgetUtils::GetRootWidget(parent) : nullptr)
    , d(std::make_unique<CustomBallonPrivate>(
          this, detail::OnGuiThread() ? WidgetUtils::GetRootWidget(parent) : nullptr,
          detail::OnGuiThread() ? parent : nullptr))
{
    VANTORIX_GUI_THREAD_CHECK(return );
    Init();
    d->StartFollowing();
    if (detail::BallonMap* registry = detail::BallonRegistry())
        (*registry)[d->m_strKey] = this;
    detail::KeepUntilUnload(this);
}

CustomBallon::~CustomBallon()
{
    // Every way a balloon ends passes through here, so this is where it leaves the
    // registry. Destroy() has already erased the entry by now; an entry that holds
    // another balloon under the same key is not ours to remove. One made off the GUI
    // thread was never entered, and the shared sets are not the thread's to read.
    if (!detail::OnGuiThread())
        return;
    detail::ForgetAtDestruction(this);
    if (detail::BallonMap* registry = detail::BallonRegistry()) {
        const auto it = registry->find(d->m_strKey);
        if (it != registry->end() && it->second == this)
            registry->erase(it);
    }
}

CustomBallon* CustomBallon::Get(const QString& key)
{
    VANTORIX_GUI_THREAD_CHECK(return nullptr);
    detail::BallonMap* registry = detail::BallonRegistry();
    if (!registry)
        return nullptr;
    const auto it = registry->find(key);
    return it != registry->end() ? it->second : nullptr;
}

void CustomBallon::Destroy(const QString& key)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    detail::BallonMap* registry = detail::BallonRegistry();
    if (!registry)
        return;
    const auto it = registry->find(key);
    if (it == registry->end())
        return;
    // Take the entry out before the delete: the destructor (and anything its children's
    // destruction triggers, a nested Destroy included) then sees a registry without it,
    // and no iterator or reference into the map is used after the balloon is gone.
    CustomBallon* ballon = it->second;
    registry->erase(it);
    if (ballon) {
        ballon->setParent(nullptr);
        delete ballon;
    }
}

QString CustomBallon::Key() const
{
    VANTORIX_GUI_THREAD_CHECK(return QString());
    return d->m_strKey;
}

CustomBallon* CustomBallon::ConfigIcon(const BallonIcon& icon)
{
    VANTORIX_GUI_THREAD_CHECK_REVISED(return this);
    const QString path = detail::IconPathForKind(static_cast<int>(icon));
    VANTORIX_DEBUG_CHECK_REVISED(d->m_pLblIcon, L"this->m_pLblIcon 为空", return this);
    detail::LoadIconIntoLabel(*d->m_pLblIcon, path);
    d->m_strIconPath = path;
    d->m_iconRatio = d->m_pLblIcon->devicePixelRatioF();
    // A hidden icon takes no room in the row, so the text moves to the left edge.
    d->m_pLblIcon->setVisible(!path.isEmpty());
    detail::NoticeAccessibility::IconChanged(this, *d->m_pLblIcon, icon);
    adjustSize();
    AdjustPosition();
    return this;
}

CustomBallon* CustomBallon::ConfigMessage(const std::wstring& message)
{
    VANTORIX_GUI_THREAD_CHECK_REVISED(return this);
    VANTORIX_DEBUG_CHECK_REVISED(d->m_pLblText, L"this->m_pLblText 为空", return this);
    detail::SetLabelText(*d->m_pLblText, QString::fromStdWString(message));
    detail::NoticeAccessibility::MessageChanged(this);
    adjustSize();
    AdjustPosition();
    return this;
}

bool CustomBallon::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !event)
        return false;
    // The anchor's new position is already in place when its Move is delivered.
    if (watched == d->m_pAnchorWidget.data() && event->type() == QEvent::Move)
        AdjustPosition();
    // The root's layout gets the Resize before the filters do, so the anchor's
    // ancestors have been laid out anew by now.
    if (watched == d->m_pRootWidget.data() && event->type() == QEvent::Resize)
        AdjustPosition();
    return false;
}

void CustomBallon::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(QColor(255, 110, 100, 255)));
    QWidget::paintEvent(event);
    painter.end();
}

void CustomBallon::Init()
{
    setWindowFlags(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a root the balloon is a window; closing it must not end the host.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (!parentWidget()) {
        // A notice window: no frame, never the active window nor the keyboard's, so
        // that the user's typing goes on where it was. A tool-tip window is left alone
        // by window managers and is not blocked by the host's modal dialogs.
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                       | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
    }
    setMinimumHeight(24);

    if (d->m_pAnchorWidget)
        d->m_pAnchorWidget->installEventFilter(this);
    if (d->m_pRootWidget)
        d->m_pRootWidget->installEventFilter(this);

    detail::MarkIgnoredByRecorder(*this);

    QHBoxLayout* pLayout = new QHBoxLayout();
    VANTORIX_DEBUG_CHECK(pLayout, L"pLayout为空", return );
    pLayout->setContentsMargins(8, 0, 8, 0);
    pLayout->setSpacing(8);
    setLayout(pLayout);

    d->m_pLblIcon = new QLabel(this);
    VANTORIX_DEBUG_CHECK(d->m_pLblIcon, L"this->m_pLblIcon为空", return );
    d->m_pLblIcon->setFixedSize(16, 16);
    d->m_pLblIcon->setScaledContents(true);
    pLayout->addWidget(d->m_pLblIcon, 0);
    pLayout->setAlignment(d->m_pLblIcon, Qt::AlignLeft | Qt::AlignVCenter);

    d->m_pLblText = new QLabel(this);
    VANTORIX_DEBUG_CHECK(d->m_pLblText, L"this->m_pLblText为空", return );
    d->m_pLblText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    d->m_pLblText->setStyleSheet(
        QStringLiteral("QLabel{" VANTORIX_FONT_CSS "color:rgba(255, 255, 255, 255);}"));
    pLayout->addWidget(d->m_pLblText, 0);
    pLayout->setAlignment(d->m_pLblText, Qt::AlignLeft | Qt::AlignVCenter);
    detail::NoticeAccessibility::Attach(this, detail::NoticeAccessibility::NoticeKind,
                                        d->m_pLblIcon, d->m_pLblText);
}

CustomBallon* CustomBallon::AdjustPosition()
{
    // Without its anchor or root the balloon has nothing to be placed against; it
    // stays where it was rather than touch a widget that is gone.
    if (!d->m_pAnchorWidget || !d->m_pRootWidget)
        return this;
    const int h = height();
    const QPoint p = WidgetUtils::MapToAncestor(d->m_pAnchorWidget, d->m_pRootWidget, QPoint(0, 0));
    move(p.x(), p.y() - h);
    return this;
}

CustomBallon* CustomBallon::ConfigPosition(const QPoint& pos)
{
    move(pos);
    return this;
}

CustomBallon* CustomBallon::ConfigSize(int width, int height)
{
    setFixedSize(width, height);
    return this;
}

} // namespace vantorix
