#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAccessibleInterface;

namespace gallery {

/// What a screen reader would hear for a widget: the role, name and description
/// (and value) of it and of what it holds, read from Qt's accessibility layer.
///
/// A panel gives it a builder that makes a sample of the widget, as the panel's
/// options stand, inside a holder that is never shown; Refresh() rebuilds the sample
/// and reads it again. Since the holder is never shown, the sample announces nothing.
class ScreenReaderView : public QLabel
{
    Q_OBJECT
public:
    /// @p build makes the sample inside the holder it is given and returns it.
    using Builder = std::function<QWidget*(QWidget* holder)>;

    explicit ScreenReaderView(Builder build = Builder(), QWidget* parent = nullptr);
    ~ScreenReaderView() override;

    /// Rebuilds the sample soon (changes in a row are read once).
    void Refresh();
    /// Reads @p widget itself, for widgets that only exist while shown.
    void Describe(QWidget* widget, const QString& note = QString());

    /// The view in a titled box, ready for a panel's layout.
    QWidget* Framed();

private:
    void Rebuild();

    Builder m_build;
    QPointer<QWidget> m_pHolder;
    QTimer m_refresh;
};

} // namespace gallery
