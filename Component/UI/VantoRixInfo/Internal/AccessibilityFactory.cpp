#include "AccessibilityFactory_p.h"

#include "NoticeAccessibility_p.h"
#include <VantoRixInfo/Bulletins/LumoBulletin.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>

namespace vantorix::detail {

namespace {

/// A dialog or notice of the library: its role, and the name and description
/// worked out from what it shows. What a host sets with setAccessibleName or
/// setAccessibleDescription (or a title, or a tool tip) comes first.
class AccessibleNotice : public QAccessibleWidget
{
public:
    AccessibleNotice(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    { }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (!own.isEmpty() || (t != QAccessible::Name && t != QAccessible::Description))
            return own;
        const NoticeAccessibility* info = NoticeAccessibility::Of(object());
        if (!info)
            return own;
        return t == QAccessible::Name ? info->SpokenName() : info->SpokenDescription();
    }
};

/// The surface on which a bulletin paints its progress bar: a progress bar to a
/// screen reader, with the figure of the last ConfigProgress.
class AccessibleProgress : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleProgress(QWidget* label)
        : QAccessibleWidget(label, QAccessible::ProgressBar)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        const NoticeAccessibility* info = Info();
        if (!info || info->progressTotal() <= 0)
            return QString();
        // As the bar shows it: empty below nothing, full above the total.
        const double share = double(info->progressCurrent()) / info->progressTotal();
        const int percent = share <= 0 ? 0 : share >= 1 ? 100 : int(share * 100);
        return QStringLiteral("%1%").arg(percent);
    }

    QVariant currentValue() const override
    {
        const NoticeAccessibility* info = Info();
        return info ? info->progressCurrent() : 0;
    }
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override
    {
        const NoticeAccessibility* info = Info();
        return info ? info->progressTotal() : 0;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    const NoticeAccessibility* Info() const
    {
        return NoticeAccessibility::Of(widget() ? widget()->parentWidget() : nullptr);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // By class alone: Qt may ask while the widget is still being built, and keeps
    // what it got.
    if (className == QLatin1String("vantorix::MessageDialog")
        || className == QLatin1String("vantorix::LumoMessageDialog"))
        return new AccessibleNotice(widget, QAccessible::Dialog);
    if (className == QLatin1String("vantorix::LumoBulletin")
        || className == QLatin1String("vantorix::CustomBallon"))
        return new AccessibleNotice(widget, QAccessible::AlertMessage);
    // Asked for every label of the host: only a bulletin's child is looked at closer.
    if (className == QLatin1String("QLabel")
        && qobject_cast<LumoBulletin*>(widget->parentWidget())) {
        const NoticeAccessibility* info = NoticeAccessibility::Of(widget->parentWidget());
        if (info && info->progressLabel() == widget)
            return new AccessibleProgress(widget);
    }
    return nullptr;
}

struct FactoryInstallation
{
    FactoryInstallation() { QAccessible::installFactory(&Factory); }
    // The factory's code goes with the library; Qt must not call it after that.
    ~FactoryInstallation() { QAccessible::removeFactory(&Factory); }
};

} // namespace

void EnsureAccessibilityFactory()
{
    static const FactoryInstallation installation;
    Q_UNUSED(installation);
}

} // namespace vantorix::detail
