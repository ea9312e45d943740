#include "ScreenReaderView.h"

#include <QAccessible>
#include <QGroupBox>
#include <QMetaEnum>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

namespace gallery {

namespace {

QString RoleName(QAccessible::Role role)
{
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

/// One line per object a reader would stop at: named, or with a value. Unnamed
/// containers are looked through; hidden objects are skipped.
void Collect(QAccessibleInterface* iface, int depth, QStringList& lines)
{
    if (!iface || !iface->isValid() || depth > 6)
        return;
    // Hidden on purpose (a button left out, an empty icon), not merely off screen as
    // the samples are.
    QObject* object = iface->object();
    if (object && object->isWidgetType() && static_cast<QWidget*>(object)->isHidden() && depth > 0)
        return;
    const QString name = iface->text(QAccessible::Name);
    const QString description = iface->text(QAccessible::Description);
    const QString value = iface->text(QAccessible::Value);
    QString line;
    if (!name.isEmpty() || !description.isEmpty() || !value.isEmpty() || depth == 0) {
        line = QStringLiteral("%1%2: \"%3\"")
                   .arg(QString(depth * 2, QLatin1Char(' ')), RoleName(iface->role()), name);
        if (!description.isEmpty())
            line += QStringLiteral(" — %1").arg(description);
        if (QAccessibleValueInterface* v = iface->valueInterface())
            line += QStringLiteral(" [value %1 of %2%3]")
                        .arg(v->currentValue().toString(), v->maximumValue().toString(),
                             value.isEmpty() ? QString() : QStringLiteral(", ") + value);
        lines << line;
    }
    for (int i = 0; i < iface->childCount(); ++i)
        Collect(iface->child(i), line.isEmpty() ? depth : depth + 1, lines);
}

} // namespace

ScreenReaderView::ScreenReaderView(Builder build, QWidget* parent)
    : QLabel(parent)
    , m_build(std::move(build))
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QLabel{font-family:monospace;}"));
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(100);
    connect(&m_refresh, &QTimer::timeout, this, &ScreenReaderView::Rebuild);
    if (m_build)
        Refresh();
}

ScreenReaderView::~ScreenReaderView() = default;

void ScreenReaderView::Refresh()
{
    m_refresh.start();
}

void ScreenReaderView::Rebuild()
{
    delete m_pHolder.data();
    m_pHolder = new QWidget(this);
    // Hidden on purpose: the sample must not appear, nor be announced.
    m_pHolder->hide();
    QWidget* sample = m_build ? m_build(m_pHolder) : nullptr;
    if (!sample) {
        setText(tr("(nothing to read: the options make no widget)"));
        return;
    }
    Describe(sample);
}

QWidget* ScreenReaderView::Framed()
{
    auto* box = new QGroupBox(tr("A screen reader hears"), parentWidget());
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(this);
    return box;
}

void ScreenReaderView::Describe(QWidget* widget, const QString& note)
{
    QStringList lines;
    Collect(QAccessible::queryAccessibleInterface(widget), 0, lines);
    if (!note.isEmpty())
        lines.prepend(note);
    setText(lines.join(QLatin1Char('\n')));
}

} // namespace gallery
