#include "WidgetUtils.h"

#include <QWidget>

namespace vantorix {

QWidget* WidgetUtils::GetRootWidget(QWidget* widget)
{
    return widget ? widget->window() : nullptr;
}

QPoint WidgetUtils::MapToAncestor(QWidget* widget, QWidget* ancestor, const QPoint& pos)
{
    if (!widget || !ancestor)
        return pos;
    if (widget == ancestor)
        return pos;
    if (ancestor->isAncestorOf(widget))
        return widget->mapTo(ancestor, pos);
    return ancestor->mapFromGlobal(widget->mapToGlobal(pos));
}

} // namespace vantorix
