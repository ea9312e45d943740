#pragma once

// Captures the records of the "hadro.debug" category while it lives, so tests can
// pin every debug check exactly, and counts any other warning so that a fixture
// can fail on the unexpected ones. Everything else goes on to QtTest's handler.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

struct DebugRecord
{
    QString file;
    int line = 0;
    QString function;
    QString message;
    QString author;
    QString date;
};

class DebugRecordSpy
{
public:
    /// Only one spy at a time: a second one would be cut off when the first one goes
    /// (it restores the handler from before it), so making one while another lives
    /// ends the program.
    DebugRecordSpy()
    {
        if (s_current)
            qFatal("DebugRecordSpy: another spy is still installed; reset it first");
        s_current = this;
        m_previous = qInstallMessageHandler(&DebugRecordSpy::handle);
    }
    ~DebugRecordSpy()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    DebugRecordSpy(const DebugRecordSpy&) = delete;
    DebugRecordSpy& operator=(const DebugRecordSpy&) = delete;

    const QList<DebugRecord>& records() const { return m_records; }
    /// The messages of the records, in order.
    QStringList messages() const
    {
        QStringList out;
        for (const DebugRecord& r : m_records)
            out << r.message;
        return out;
    }
    /// Warnings of other categories seen while the spy lived.
    const QStringList& otherWarnings() const { return m_otherWarnings; }
    /// Records whose text did not split into six fields.
    int malformed() const { return m_malformed; }
    void clear()
    {
        m_records.clear();
        m_otherWarnings.clear();
        m_malformed = 0;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        DebugRecordSpy* self = s_current;
        if (self && context.category && std::strcmp(context.category, "hadro.debug") == 0) {
            const QStringList fields = text.split(QLatin1Char('\t'));
            if (type != QtWarningMsg || fields.size() != 6) {
                ++self->m_malformed;
                return;
            }
            self->m_records.append(
                {fields[0], fields[1].toInt(), fields[2], fields[3], fields[4], fields[5]});
            return;
        }
        if (self && type == QtWarningMsg)
            self->m_otherWarnings << text;
        if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline DebugRecordSpy* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<DebugRecord> m_records;
    QStringList m_otherWarnings;
    int m_malformed = 0;
};
