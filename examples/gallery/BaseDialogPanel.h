#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace vantorix {
class BaseDialog;
}

namespace gallery {

class ResultLog;

/// Builds a BaseDialog from the chosen options and runs it modally or shows it.
class BaseDialogPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BaseDialogPanel(ResultLog* results, QWidget* parent = nullptr);

private:
    /// A new dialog, child of this panel, filled as the options say.
    vantorix::BaseDialog* BuildDialog();
    QWidget* BuildCentralWidget(vantorix::BaseDialog* dialog);
    void RunModal();
    void ShowModeless();
    void ProvokeDebugCheck();

    QPointer<ResultLog> m_pResults;
    QPointer<QComboBox> m_pCmbCentral;
    QPointer<QSpinBox> m_pSpnMargin;
    QPointer<QCheckBox> m_pChkStretch;
    QPointer<QSpinBox> m_pSpnStretch;
    QPointer<QCheckBox> m_pChkFrontButton;
    QPointer<QSpinBox> m_pSpnExtraButtons;
    QPointer<QCheckBox> m_pChkMinBox;
    QPointer<QCheckBox> m_pChkMaxBox;
    QPointer<QCheckBox> m_pChkCloseBox;
    QPointer<QLineEdit> m_pEdtTitle;
};

} // namespace gallery
