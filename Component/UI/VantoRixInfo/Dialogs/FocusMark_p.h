#pragma once

// Internal to the library, not installed.

#include <QPointer>
#include <QWidget>

class QEvent;
class QObject;
class QPaintEvent;
class QPushButton;

namespace vantorix::detail {

/// A ring drawn just outside whichever watched button has the keyboard focus.
///
/// The dialogs' buttons carry style sheets whose focused look is barely told from
/// the unfocused one; the ring makes the focus plain to see while each button
/// keeps its own look. It is a sibling of the buttons, so a button's own pixels
/// never change, and it lets every mouse event through.
class FocusMark : public QWidget
{
    Q_OBJECT

public:
    /// @p area is the widget the buttons sit in.
    explicit FocusMark(QWidget* area);

    /// Follows @p button's focus, position and visibility from now on.
    void Watch(QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow(QWidget* button);

    QPointer<QWidget> m_pTarget;
};

} // namespace vantorix::detail
