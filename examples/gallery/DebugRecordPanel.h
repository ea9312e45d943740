#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace gallery {

class DebugRecordLog;
struct DebugRecord;

/// Live table of the library's debug-check records, one row per record and one
/// column per field, newest at the bottom.
class DebugRecordPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DebugRecordPanel(DebugRecordLog* log, QWidget* parent = nullptr);

private:
    void AddRow(const DebugRecord& record);
    void Reset();
    void UpdateCount();

    QPointer<DebugRecordLog> m_pLog;
    QPointer<QTableWidget> m_pTable;
    QPointer<QLabel> m_pLblCount;
};

} // namespace gallery
