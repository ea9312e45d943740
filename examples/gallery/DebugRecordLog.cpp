#include "DebugRecordLog.h"

#include <QMetaObject>
#include <QStringList>

#include <atomic>
#include <cstring>

namespace gallery {

namespace {

constexpr char kCategory[] = "hadro.debug";

// Qt may call the handler from any thread, so the pointer is atomic and the
// record is handed to the log through a queued call.
std::atomic<DebugRecordLog*> s_log {nullptr};
std::atomic<QtMessageHandler> s_previous {nullptr};

} // namespace

DebugRecordLog::DebugRecordLog(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(s_log.load() == nullptr);
    s_log.store(this);
    m_previous = qInstallMessageHandler(&DebugRecordLog::Handle);
    s_previous.store(m_previous);
}

DebugRecordLog::~DebugRecordLog()
{
    qInstallMessageHandler(m_previous);
    s_log.store(nullptr);
}

void DebugRecordLog::Clear()
{
    m_records.clear();
    emit Cleared();
}

DebugRecord DebugRecordLog::Parse(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('\t'));
    DebugRecord record;
    if (fields.size() != 6) {
        record.message = text;
        record.wellFormed = false;
        return record;
    }
    record.file = fields.at(0);
    record.line = fields.at(1).toInt();
    record.function = fields.at(2);
    record.message = fields.at(3);
    record.author = fields.at(4);
    record.date = fields.at(5);
    return record;
}

void DebugRecordLog::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    DebugRecordLog* log = s_log.load();
    if (log && context.category && std::strcmp(context.category, kCategory) == 0) {
        // Appending later keeps the table out of whatever the library was doing
        // when the check fired (a paint, a constructor, a modal run).
        const DebugRecord record = Parse(text);
        QMetaObject::invokeMethod(
            log, [log, record] { log->Append(record); }, Qt::QueuedConnection);
    }
    if (const QtMessageHandler previous = s_previous.load())
        previous(type, context, text);
}

void DebugRecordLog::Append(const DebugRecord& record)
{
    m_records.append(record);
    emit RecordAdded(record);
}

} // namespace gallery
