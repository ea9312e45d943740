#pragma once

#include <QMainWindow>
#include <QPointer>

class QTabWidget;

namespace gallery {

class DebugRecordLog;
class ResultLog;

/// The gallery: one tab per widget family above, the results of the demos and
/// the live debug-check records below.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// @p substituteFont is the family that renders "Microsoft YaHei" text here.
    MainWindow(DebugRecordLog* debugLog, const QString& substituteFont, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Brings the tab whose title is @p title to the front; false when there is none.
    bool ShowTab(const QString& title);

private:
    void AddTab(QWidget* panel, const QString& title, bool scrollable = true);

    QPointer<QTabWidget> m_pTabs;
    QPointer<ResultLog> m_pResults;
};

} // namespace gallery
