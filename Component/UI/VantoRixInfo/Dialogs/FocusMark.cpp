#include <VantoRixInfo/Dialogs/FocusMark_p.h>

#include <QColor>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>

namespace vantorix::detail {

namespace {

// The ring is 2 px wide with a 1 px gap to the button, in a blue darker than the
// accent, so that it stands out next to a blue button as well as on white; the
// rows keep at least 8 px between buttons, so two rings never touch.
constexpr int kReach = 3;
constexpr qreal kRingWidth = 2.0;
const QColor kRingColour(31, 84, 150);

} // namespace

FocusMark::FocusMark(QWidget* area)
    : QWidget(area)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMark::Watch(QPushButton* button)
{
    if (!button)
        return;
    button->installEventFilter(this);
    if (button->hasFocus())
        Follow(button);
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QWidget*>(watched);
    if (!button || !event)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        Follow(button);
        break;
    case QEvent::Show:
        if (button->hasFocus())
            Follow(button);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (button == m_pTarget && isVisible())
            Follow(button);
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (button == m_pTarget) {
            m_pTarget.clear();
            hide();
        }
        break;
    default:
        break;
    }
    // Only watching: the button handles all of its events itself.
    return false;
}

void FocusMark::Follow(QWidget* button)
{
    if (button->parentWidget() != parentWidget())
        return;
    m_pTarget = button;
    setGeometry(button->geometry().adjusted(-kReach, -kReach, kReach, kReach));
    raise();
    show();
    update();
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kRingColour, kRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3.0, 3.0);
}

} // namespace vantorix::detail
