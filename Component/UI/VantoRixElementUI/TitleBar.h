#pragma once

#include <VantoRixElementUI/VantoRixElementUIExport.h>

#include <QFrame>

#include <memory>

class QToolButton;

namespace vantorix {

class TitleBarPrivate;

/// Title bar of the frameless dialogs.
///
/// Shows the title of the window it sits in and offers minimise, maximise/restore
/// and close boxes (object names "TitleBarMinBox", "TitleBarMaxBox",
/// "TitleBarCloseBox"; the title label is "TitleBarTitle"). Dragging the bar moves
/// the window, a double click toggles maximise/restore while the maximise box is
/// offered. Install it as an event filter on its window so that it follows that
/// window's title and state; it never filters an event out. The boxes are named
/// for screen readers ("最小化", "最大化" or "还原", "关闭") and are reached with Tab
/// after the window's other widgets, so they never take a window's first focus.
class VANTORIXELEMENTUI_EXPORT TitleBar : public QFrame
{
    Q_OBJECT
public:
    /// A 32-pixel-high bar with all three boxes visible.
    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    /// Shows (true) or hides (false) the minimise box.
    void SetMinBoxVisible(bool visible);
    /// Shows (true) or hides (false) the maximise/restore box.
    void SetMaxBoxVisible(bool visible);
    /// Shows (true) or hides (false) the close box.
    void SetCloseBoxVisible(bool visible);

protected:
    /// Follows title and state changes of its window; always returns false.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QToolButton* MakeBox(const char* objectName);
    void UpdateTitle();
    void UpdateMaxBox();
    void ToggleMaximized();
    void KeepBoxesLastInTabChain();

    const std::unique_ptr<TitleBarPrivate> d;
};

} // namespace vantorix
