#pragma once

// Internal: not installed, not part of the API.

#include <QScrollArea>

class QLabel;

namespace vantorix::detail {

/// Holds a dialog's message label once the message no longer fits the window (or
/// the screen). It is frameless, transparent and takes no focus, and it asks for
/// the label's own size, so a message that fits looks exactly as it did outside;
/// only what does not fit shows a scroll bar.
class MessageScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    /// Puts @p label into a new area that takes its place in the layout of the
    /// label's parent. Returns false when the label is already in one, or when it
    /// is in no layout.
    static bool Wrap(QLabel& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit MessageScrollArea(QWidget* parent);

    /// Room for the horizontal bar when the label cannot get narrower than @p width.
    int BarHeightAt(int width) const;

    // Viewport resizes reach resizeEvent() too, also while it runs.
    bool m_bFitting = false;
};

} // namespace vantorix::detail
