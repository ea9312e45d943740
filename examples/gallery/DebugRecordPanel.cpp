#include "DebugRecordPanel.h"

#include "DebugRecordLog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gallery {

namespace {

enum Column { ColFile, ColLine, ColFunction, ColMessage, ColAuthor, ColDate, ColumnCount };

} // namespace

DebugRecordPanel::DebugRecordPanel(DebugRecordLog* log, QWidget* parent)
    : QWidget(parent)
    , m_pLog(log)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    m_pLblCount = new QLabel(this);
    auto* clear = new QPushButton(tr("Clear"), this);
    top->addWidget(m_pLblCount, 1);
    top->addWidget(clear);
    layout->addLayout(top);

    m_pTable = new QTableWidget(0, ColumnCount, this);
    m_pTable->setHorizontalHeaderLabels(
        {tr("File"), tr("Line"), tr("Function"), tr("Message"), tr("Author"), tr("Date")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setWordWrap(false);
    QHeaderView* header = m_pTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColMessage, QHeaderView::Stretch);
    header->setMinimumSectionSize(48);
    layout->addWidget(m_pTable, 1);

    connect(clear, &QPushButton::clicked, this, [this] {
        if (m_pLog)
            m_pLog->Clear();
    });
    if (m_pLog) {
        connect(m_pLog, &DebugRecordLog::RecordAdded, this, &DebugRecordPanel::AddRow);
        connect(m_pLog, &DebugRecordLog::Cleared, this, &DebugRecordPanel::Reset);
        for (const DebugRecord& record : m_pLog->Records())
            AddRow(record);
    }
    UpdateCount();
}

void DebugRecordPanel::AddRow(const DebugRecord& record)
{
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    auto* file = new QTableWidgetItem(QFileInfo(record.file).fileName());
    file->setToolTip(record.file);
    m_pTable->setItem(row, ColFile, file);
    m_pTable->setItem(row, ColLine, new QTableWidgetItem(QString::number(record.line)));
    m_pTable->setItem(row, ColFunction, new QTableWidgetItem(record.function));
    auto* message = new QTableWidgetItem(record.message);
    message->setToolTip(record.message);
    if (!record.wellFormed)
        message->setForeground(Qt::red);
    m_pTable->setItem(row, ColMessage, message);
    m_pTable->setItem(row, ColAuthor, new QTableWidgetItem(record.author));
    m_pTable->setItem(row, ColDate, new QTableWidgetItem(record.date));
    m_pTable->scrollToBottom();
    UpdateCount();
}

void DebugRecordPanel::Reset()
{
    m_pTable->setRowCount(0);
    UpdateCount();
}

void DebugRecordPanel::UpdateCount()
{
    const int count = m_pTable->rowCount();
    m_pLblCount->setText(
        tr("%1 %2 in category \"hadro.debug\"")
            .arg(count)
            .arg(count == 1 ? tr("debug-check record") : tr("debug-check records")));
}

} // namespace gallery
