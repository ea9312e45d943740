#pragma once

// Internal: not installed, not part of the API.
//
// Ctrl+C in the two questions, and the message label that can be selected with the
// mouse. A window shortcut of the dialog, so it works wherever the focus is inside
// it; a focused widget that copies by itself (a line edit) still takes Ctrl+C first.

#include <QPointer>
#include <QShortcut>
#include <QString>

class QEvent;
class QLabel;
class QObject;
class QWidget;

namespace vantorix::detail {

/// @p label's text as plain text: rich text reduced to what it shows, Unicode line
/// and paragraph separators and no-break spaces as ordinary ones.
QString PlainLabelText(const QLabel& label);

class MessageCopy : public QShortcut
{
public:
    /// Gives @p dialog Ctrl+C for @p message and lets the message be selected from
    /// the first press on it. The shortcut is a child of @p dialog.
    static void Attach(QWidget* dialog, QLabel* message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MessageCopy(QWidget* dialog, QLabel* message);
    /// Puts the selected part of the message, or else the whole of it, on the
    /// clipboard as plain text.
    void Copy() const;

    QWidget* m_pDialog = nullptr;
    QPointer<QLabel> m_pLblMessage;
};

} // namespace vantorix::detail
