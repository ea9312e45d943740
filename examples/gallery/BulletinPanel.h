#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vantorix {
class LumoBulletin;
}

namespace gallery {

class ResultLog;

/// Shows bulletins in a chosen parent or in the dock, several at once, and runs
/// a progress bulletin that it finds among its parent's children.
class BulletinPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BulletinPanel(ResultLog* results, QWidget* parent = nullptr);
    ~BulletinPanel() override;

private:
    /// The parent handed to SingleShot: a widget, or null for the dock.
    QWidget* ChosenParent();
    /// Where a bulletin shown with ChosenParent() ends up: the parent, or the dock.
    QWidget* Target();
    void ApplyDock();
    void ShowBulletins();
    void StartProgress();
    void StepProgress();
    void CloseAllLater();
    /// The bulletin that the last SingleShot added to @p target, if any.
    vantorix::LumoBulletin* Newest(QWidget* target, const QList<vantorix::LumoBulletin*>& before);
    /// Reports the bulletin's WillClose with the time since it was shown.
    void Watch(vantorix::LumoBulletin* bulletin, int number);

    QPointer<ResultLog> m_pResults;
    QPointer<QWidget> m_pWgtPreview;
    QPointer<QComboBox> m_pCmbParent;
    QPointer<QComboBox> m_pCmbDock;
    QPointer<QLineEdit> m_pEdtMessage;
    QPointer<QComboBox> m_pCmbIcon;
    QPointer<QSpinBox> m_pSpnDelay;
    QPointer<QSpinBox> m_pSpnCount;
    QPointer<QSpinBox> m_pSpnTotal;
    QPointer<QLabel> m_pLblAlive;
    QPointer<QWidget> m_pDock;
    QPointer<vantorix::LumoBulletin> m_pProgressBulletin;
    QTimer m_progressTimer;
    int m_nProgress = 0;
    int m_nShown = 0;
};

} // namespace gallery
