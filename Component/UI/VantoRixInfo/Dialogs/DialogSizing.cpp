#include "DialogSizing_p.h"

#include "MessageScrollArea_p.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace vantorix::detail {

QSize AvailableScreenSize(const QWidget& window)
{
    // A dialog with a parent is centred over the parent's window when it shows.
    const QWidget* placed = window.parentWidget() ? window.parentWidget()->window() : &window;
    QScreen* screen = placed->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size();
}

namespace {

struct Fit
{
    QSize size;
    bool fits;
};

Fit Measure(QWidget& window, const QSize& fixed, const QSize& screen)
{
    QLayout* layout = window.layout();
    // Brings the window's minimum up to date with what changed since the last run.
    layout->activate();
    const QSize minimum = layout->totalMinimumSize();
    const QSize hint = layout->totalSizeHint();
    const Qt::Orientations expanding = layout->expandingDirections();

    int width = fixed.width() > 0 ? fixed.width() : hint.width();
    if (fixed.width() <= 0) {
        // As QWidget::adjustSize() does for a window that may grow.
        if (expanding & Qt::Horizontal)
            width = qMax(width, 200);
        width = qMax(width, window.minimumWidth());
    }
    width = qMax(width, minimum.width());

    // What the content needs at that width, and what it would like.
    int needed = minimum.height();
    int natural = hint.height();
    if (layout->hasHeightForWidth()) {
        needed = qMax(needed, layout->totalHeightForWidth(qMin(width, screen.width())));
        natural = needed;
    }
    int height = fixed.height() > 0 ? fixed.height() : natural;
    if (fixed.height() <= 0) {
        if (expanding & Qt::Vertical)
            height = qMax(height, 100);
        height = qMax(height, window.minimumHeight());
    }

    const QSize size = QSize(width, height).boundedTo(screen);
    return {size, width <= screen.width() && needed <= size.height()};
}

} // namespace

void FitToContent(QWidget& window, const QSize& fixed, const std::function<bool()>& makeScrollable)
{
    QLayout* layout = window.layout();
    if (!layout)
        return;
    window.ensurePolished();
    // A label inside a scroll area does not tell the layouts above it when its text
    // changes: its parent, the viewport, has no layout. Each one up to the window
    // is brought up to date by hand, inner ones first.
    for (QWidget* area : window.findChildren<MessageScrollArea*>()) {
        for (QWidget* w = area; w && w != &window; w = w->parentWidget()) {
            w->updateGeometry();
            if (QLayout* inner = w->layout())
                inner->activate();
        }
    }
    const QSize screen = AvailableScreenSize(window);
    Fit fit = Measure(window, fixed, screen);
    if (!fit.fits && makeScrollable && makeScrollable())
        fit = Measure(window, fixed, screen);

    if (fixed.width() > 0)
        window.setFixedWidth(fit.size.width());
    if (fixed.height() > 0)
        window.setFixedHeight(fit.size.height());
    // Resized by hand, the window skips QWidget::adjustSize() when it shows, which
    // takes the height for the width it would like, not for the width it gets.
    window.resize(fit.size);
}

} // namespace vantorix::detail
