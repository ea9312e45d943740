#pragma once

#include <VantoRixElementUI/VantoRixElementUIExport.h>

#include <QPoint>

class QWidget;

namespace vantorix {

/// Helpers on the widget tree.
class VANTORIXELEMENTUI_EXPORT WidgetUtils
{
public:
    /// The top-most ancestor of @p widget that is still inside the same window
    /// (the window widget itself), or @p widget when it has no parent.
    /// Null for null. Stable: the same widget gives the same answer every time.
    static QWidget* GetRootWidget(QWidget* widget);

    /// @p pos in @p widget's coordinates, mapped into @p ancestor's coordinates.
    /// When @p ancestor is not an ancestor of @p widget the mapping goes through
    /// global coordinates; a null @p widget or @p ancestor gives @p pos back.
    static QPoint MapToAncestor(QWidget* widget, QWidget* ancestor, const QPoint& pos);

    WidgetUtils() = delete;
};

} // namespace vantorix
