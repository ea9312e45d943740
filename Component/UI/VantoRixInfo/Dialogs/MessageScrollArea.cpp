#include "MessageScrollArea_p.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>

namespace vantorix::detail {

MessageScrollArea::MessageScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    // The viewport fills by default and would paint over the dialog's background.
    viewport()->setAutoFillBackground(false);
}

bool MessageScrollArea::Wrap(QLabel& label)
{
    QWidget* owner = label.parentWidget();
    if (!owner || !owner->layout() || qobject_cast<QScrollArea*>(owner->parentWidget()))
        return false;
    auto* area = new MessageScrollArea(owner);
    QLayoutItem* replaced = owner->layout()->replaceWidget(&label, area);
    if (!replaced) {
        area->deleteLater();
        return false;
    }
    delete replaced;
    area->setSizePolicy(label.sizePolicy());
    area->setWidget(&label);
    // setWidget() switches the label's fill on; the label stays transparent.
    label.setAutoFillBackground(false);
    area->show();
    // The owner's size hints are cached in the layouts above it; they change now.
    owner->updateGeometry();
    return true;
}

QSize MessageScrollArea::sizeHint() const
{
    // QScrollArea caps its hint at a few dozen lines; the dialog bounds it instead.
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize hint = widget()->sizeHint();
    return {hint.width(), hint.height() + BarHeightAt(hint.width())};
}

QSize MessageScrollArea::minimumSizeHint() const
{
    // No more than the label itself needs: a message that fits asks for what it
    // asked for outside; one that does not gets room for the scroll bars.
    const QSize bars = QScrollArea::minimumSizeHint();
    return widget() ? bars.boundedTo(widget()->minimumSizeHint()) : bars;
}

bool MessageScrollArea::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int MessageScrollArea::heightForWidth(int width) const
{
    if (!widget())
        return QScrollArea::heightForWidth(width);
    return widget()->heightForWidth(width) + BarHeightAt(width);
}

void MessageScrollArea::resizeEvent(QResizeEvent* event)
{
    // QScrollArea fits the label to the viewport it has, which is narrower while a
    // bar shows, so a bar once shown would stay. Fit without bars first; a second
    // pass fits the label beside the bars that are then still needed.
    if (m_bFitting) {
        QScrollArea::resizeEvent(event);
        return;
    }
    m_bFitting = true;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollArea::resizeEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QScrollArea::resizeEvent(event);
    m_bFitting = false;
}

int MessageScrollArea::BarHeightAt(int width) const
{
    if (widget()->minimumSizeHint().width() <= width)
        return 0;
    return horizontalScrollBar()->sizeHint().height();
}

} // namespace vantorix::detail
