#include "CustomBallon.h"

#include "BallonRegistry_p.h"
#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/IconKinds_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/NoticeAccessibility_p.h>
#include <VantoRixInfo/Internal/TextSanitizer_p.h>

#include <VantoRixElementUI/WidgetLook_p.h>
#include <VantoRixElementUI/WidgetUtils.h>

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QUuid>
#include <QVariant>

namespace vantorix {

class CustomBallonPrivate
{
public:
    CustomBallonPrivate(QWidget* root, QWidget* anchor)
        : m_pRootWidget(root)
        , m_pAnchorWidget(anchor)
        , m_strKey(QUuid::createUuid().toString())
    { }

    QPointer<QLabel> m_pLblIcon;
    QPointer<QLabel> m_pLblText;
    QPointer<QWidget> m_pRootWidget;
    QPointer<QWidget> m_pAnchorWidget;
    const QString m_strKey;
};

// Off the GUI thread the host's widgets are not touched, not even to find the root.
CustomBallon::CustomBallon(QWidget* parent)
    : QWidget(detail::OnGuiThread() ? WidgetUtils::GetRootWidget(parent) : nullptr)
    , d(std::make_unique<CustomBallonPrivate>(
          detail::OnGuiThread() ? WidgetUtils::GetRootWidget(parent) : nullptr,
          detail::OnGuiThread() ? parent : nullptr))
{
    VANTORIX_GUI_THREAD_CHECK(return );
    Init();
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
