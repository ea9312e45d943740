#include "WidgetChooser.h"

namespace gallery {

WidgetChooser::WidgetChooser(QWidget* parent)
    : QComboBox(parent)
{ }

void WidgetChooser::AddChoice(const QString& label, QWidget* widget)
{
    addItem(label);
    m_widgets.append(widget);
}

QWidget* WidgetChooser::CurrentWidget() const
{
    const int index = currentIndex();
    if (index < 0 || index >= m_widgets.size())
        return nullptr;
    return m_widgets.at(index);
}

} // namespace gallery
