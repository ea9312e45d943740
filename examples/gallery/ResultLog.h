#pragma once

#include <QPlainTextEdit>

namespace gallery {

/// Read-only list of what the demos returned and signalled, one timed line each.
class ResultLog : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ResultLog(QWidget* parent = nullptr);

    /// Appends "hh:mm:ss.zzz  [source]  text".
    void Add(const QString& source, const QString& text);
};

} // namespace gallery
