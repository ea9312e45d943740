#include "NoticeAccessibility_p.h"

#include "AccessibilityFactory_p.h"
#include "IconKinds_p.h"
#include "MessageCopy_p.h"
#include "Translation_p.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace vantorix::detail {

namespace {

void Tell(QObject* target, QAccessible::Event type)
{
    QAccessibleEvent event(target, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

NoticeAccessibility::NoticeAccessibility(QWidget* widget, Kind kind, QLabel* icon, QLabel* message,
                                         QLabel* progress)
    : QObject(widget)
    , m_pWidget(widget)
    , m_eKind(kind)
    , m_pLblIcon(icon)
    , m_pLblMessage(message)
    , m_pLblProgress(progress)
{
    widget->installEventFilter(this);
}

void NoticeAccessibility::Attach(QWidget* widget, Kind kind, QLabel* icon, QLabel* message,
                                 QLabel* progress)
{
    if (!widget)
        return;
    EnsureAccessibilityFactory();
    auto* info = new NoticeAccessibility(widget, kind, icon, message, progress);
    if (progress && QAccessible::isActive()) {
        // Qt may have described the surface as a plain label while it was being
        // built; dropping that lets the factory describe it as a progress bar.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(progress);
        if (iface && iface->role() != QAccessible::ProgressBar)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
    if (kind == DialogKind)
        MessageCopy::Attach(widget, message);
}

NoticeAccessibility* NoticeAccessibility::Of(const QObject* widget)
{
    if (!widget)
        return nullptr;
    return widget->findChild<NoticeAccessibility*>(QString(), Qt::FindDirectChildrenOnly);
}

void NoticeAccessibility::IconChanged(QWidget* widget, QLabel& icon, int kind)
{
    icon.setAccessibleName(SeverityWordForKind(kind));
    NoticeAccessibility* info = Of(widget);
    if (info)
        info->m_nIconKind = kind;
    if (!info || !widget->isVisible() || !QAccessible::isActive())
        return;
    // A dialog without a title is named by its severity.
    if (info->m_eKind == DialogKind)
        Tell(widget, QAccessible::NameChanged);
    Tell(widget, QAccessible::DescriptionChanged);
}

void NoticeAccessibility::MessageChanged(QWidget* widget)
{
    if (!widget || !widget->isVisible() || !QAccessible::isActive())
        return;
    const NoticeAccessibility* info = Of(widget);
    if (!info)
        return;
    Tell(widget,
         info->m_eKind == DialogKind ? QAccessible::DescriptionChanged : QAccessible::NameChanged);
}

void NoticeAccessibility::ProgressChanged(QWidget* widget, int current, int total)
{
    NoticeAccessibility* info = Of(widget);
    if (!info)
        return;
    info->m_nCurrent = current;
    info->m_nTotal = total;
    if (!widget->isVisible() || !info->m_pLblProgress || !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(info->m_pLblProgress.data(), current);
    QAccessible::updateAccessibility(&event);
}

void NoticeAccessibility::SetRefresh(QWidget* widget, Refresh refresh)
{
    if (NoticeAccessibility* info = Of(widget))
        info->m_refresh = std::move(refresh);
}

void NoticeAccessibility::CallRefresh(QWidget* widget, int eventType)
{
    const NoticeAccessibility* info = Of(widget);
    // A copy: the function may replace itself.
    if (const Refresh refresh = info ? info->m_refresh : Refresh())
        refresh(eventType);
}

QString NoticeAccessibility::Severity() const
{
    if (!m_pLblIcon || m_pLblIcon->isHidden())
        return QString();
    return m_pLblIcon->accessibleName();
}

QString NoticeAccessibility::SpokenName() const
{
    if (m_eKind == NoticeKind)
        return PlainMessage();
    return Severity();
}

QString NoticeAccessibility::SpokenDescription() const
{
    if (m_eKind == NoticeKind)
        return Severity();
    const QString severity = Severity();
    const QString message = PlainMessage();
    if (severity.isEmpty() || message.isEmpty())
        return severity.isEmpty() ? message : severity;
    return Tr("vantorix::NoticeAccessibility",
              QT_TRANSLATE_NOOP("vantorix::NoticeAccessibility", "%1：%2"))
        .arg(severity, message);
}

QString NoticeAccessibility::PlainMessage() const
{
    return m_pLblMessage ? PlainLabelText(*m_pLblMessage) : QString();
}

bool NoticeAccessibility::eventFilter(QObject* watched, QEvent* event)
{
    // Announced as QMessageBox does, when the widget itself is shown; not when a
    // minimised window comes back, and not when it is drawn off screen.
    if (event->type() == QEvent::Show && watched == m_pWidget && !event->spontaneous()
        && !m_pWidget->testAttribute(Qt::WA_DontShowOnScreen) && QAccessible::isActive())
        Tell(m_pWidget, QAccessible::Alert);
    // Every widget hears of a language change, from its window down. A palette
    // change is told by NoticeLook: Qt tells windows only, and a widget with a style
    // sheet (the bulletin) not even through its parent.
    if (watched == m_pWidget && event->type() == QEvent::LanguageChange) {
        if (m_pLblIcon)
            IconChanged(m_pWidget, *m_pLblIcon, m_nIconKind);
        // A copy: the function may replace itself.
        if (const Refresh refresh = m_refresh)
            refresh(QEvent::LanguageChange);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantorix::detail
