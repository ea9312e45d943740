#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVector>

namespace gallery {

/// A combo box whose entries name widgets (or no widget), for the demos'
/// "parent" and "anchor" choices. Entries whose widget died yield null.
class WidgetChooser : public QComboBox
{
    Q_OBJECT
public:
    explicit WidgetChooser(QWidget* parent = nullptr);

    /// Adds an entry; a null @p widget stands for "no widget".
    void AddChoice(const QString& label, QWidget* widget);
    /// The widget of the current entry, or null.
    QWidget* CurrentWidget() const;

private:
    QVector<QPointer<QWidget>> m_widgets;
};

} // namespace gallery
