#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vantorix {
class LumoBulletinBoard;
}

namespace gallery {

class ResultLog;

/// The board of a preview widget: posts, updates by key, actions, close buttons,
/// the caps and the pauses, with every Dismissed and ActionTriggered in the log.
class BulletinBoardPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BulletinBoardPanel(ResultLog* results, QWidget* parent = nullptr);

private:
    void Post();
    void ApplySettings();
    void UpdateCounts();

    QPointer<ResultLog> m_pResults;
    QPointer<QWidget> m_pWgtPreview;
    QPointer<vantorix::LumoBulletinBoard> m_pBoard;
    QPointer<QLineEdit> m_pEdtMessage;
    QPointer<QComboBox> m_pCmbIcon;
    QPointer<QSpinBox> m_pSpnDelay;
    QPointer<QLineEdit> m_pEdtKey;
    QPointer<QLineEdit> m_pEdtAction;
    QPointer<QCheckBox> m_pChkClose;
    QPointer<QSpinBox> m_pSpnVisible;
    QPointer<QSpinBox> m_pSpnQueued;
    QPointer<QCheckBox> m_pChkHover;
    QPointer<QCheckBox> m_pChkInactive;
    QPointer<QCheckBox> m_pChkReader;
    QPointer<QLabel> m_pLblCounts;
};

} // namespace gallery
