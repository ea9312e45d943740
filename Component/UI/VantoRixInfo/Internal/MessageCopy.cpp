#include "MessageCopy_p.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace vantorix::detail {

namespace {

// Text that a selection or a document hands out uses Unicode separators and
// no-break spaces; a copy reads as ordinary lines and spaces.
QString Normalised(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

QString PlainLabelText(const QLabel& label)
{
    const QString text = label.text();
    const Qt::TextFormat format = label.textFormat();
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return Normalised(text);
}

MessageCopy::MessageCopy(QWidget* dialog, QLabel* message)
    : QShortcut(QKeySequence::Copy, dialog)
    , m_pDialog(dialog)
    , m_pLblMessage(message)
{
    connect(this, &QShortcut::activated, this, &MessageCopy::Copy);
    dialog->installEventFilter(this);
    if (message)
        message->installEventFilter(this);
}

void MessageCopy::Attach(QWidget* dialog, QLabel* message)
{
    if (dialog)
        new MessageCopy(dialog, message);
}

void MessageCopy::Copy() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !m_pLblMessage)
        return;
    // A part chosen with the mouse is what the user meant to copy.
    const QString text = m_pLblMessage->hasSelectedText()
                             ? Normalised(m_pLblMessage->selectedText())
                             : PlainLabelText(*m_pLblMessage);
    clipboard->setText(text);
}

bool MessageCopy::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: comparing with a QPointer<QLabel> casts to QLabel, and a
    // label being destroyed (Qt 6 sends it a Hide from ~QWidget) is no QLabel any more.
    // Selectable from the first press on it: Qt draws selectable text through its
    // text control, a pixel off from a plain label, so the message keeps its look
    // until someone starts selecting, and gets it back when the dialog hides.
    if (event->type() == QEvent::MouseButtonPress && watched == m_pLblMessage) {
        const Qt::TextInteractionFlags flags = m_pLblMessage->textInteractionFlags();
        if (!(flags & Qt::TextSelectableByMouse))
            m_pLblMessage->setTextInteractionFlags(flags | Qt::TextSelectableByMouse);
    }
    if (event->type() == QEvent::Hide && watched == m_pDialog && m_pLblMessage) {
        m_pLblMessage->setTextInteractionFlags(m_pLblMessage->textInteractionFlags()
                                               & ~Qt::TextSelectableByMouse);
    }
    return QShortcut::eventFilter(watched, event);
}

} // namespace vantorix::detail
