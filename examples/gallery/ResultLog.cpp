#include "ResultLog.h"

#include <QTime>

namespace gallery {

ResultLog::ResultLog(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setMaximumBlockCount(2000);
    setPlaceholderText(tr("Results of the demos appear here."));
}

void ResultLog::Add(const QString& source, const QString& text)
{
    appendPlainText(
        QStringLiteral("%1  [%2]  %3")
            .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")), source, text));
}

} // namespace gallery
