#pragma once

#include "DebugRecord.h"

#include <QObject>
#include <QVector>
#include <QtGlobal>

namespace gallery {

/**
 * Collects the library's debug-check records while it lives.
 *
 * Installs a Qt message handler that picks out the records of the category
 * "hadro.debug", splits each into its six TAB-separated fields (file, line,
 * function, message, author, date) and keeps them; every message, those records
 * included, is still passed on to the handler that was installed before, so the
 * console output stays as it was. Only one log may exist at a time.
 */
class DebugRecordLog : public QObject
{
    Q_OBJECT
public:
    explicit DebugRecordLog(QObject* parent = nullptr);
    ~DebugRecordLog() override;

    DebugRecordLog(const DebugRecordLog&) = delete;
    DebugRecordLog& operator=(const DebugRecordLog&) = delete;

    /// The records seen so far, oldest first.
    const QVector<DebugRecord>& Records() const { return m_records; }
    /// Forgets the records; emits Cleared().
    void Clear();

    /// Splits a record's text into its fields.
    static DebugRecord Parse(const QString& text);

signals:
    /// A record arrived; emitted on the GUI thread from the event loop.
    void RecordAdded(const gallery::DebugRecord& record);
    void Cleared();

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void Append(const DebugRecord& record);

    QVector<DebugRecord> m_records;
    QtMessageHandler m_previous = nullptr;
};

} // namespace gallery
