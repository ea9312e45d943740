#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace vantorix {
class LumoMessageDialog;
}

namespace gallery {

class ScreenReaderView;

class ResultLog;

/// Asks the styled question: text, icon kind, any set of the five buttons,
/// custom button texts and a fixed size; blocking (Show) or not (Open), with a
/// remembered answer ("不再询问") and details behind a toggle.
class LumoMessageDialogPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LumoMessageDialogPanel(ResultLog* results, QWidget* parent = nullptr);
    ~LumoMessageDialogPanel() override;

private:
    QWidget* ChosenParent();
    void ApplyDefaultParent();
    void SyncMaskFromBoxes();
    void SyncBoxesFromMask(int mask);
    /// Get() and the chained settings of the form; null when Get failed.
    vantorix::LumoMessageDialog* Prepare();
    void Show();
    void Open();

    QPointer<ResultLog> m_pResults;
    QPointer<QComboBox> m_pCmbParent;
    QPointer<QComboBox> m_pCmbDefaultParent;
    QPointer<QPlainTextEdit> m_pEdtText;
    QPointer<QCheckBox> m_pChkEscape;
    QPointer<QComboBox> m_pCmbIcon;
    /// Button flag to its check box and its caption field, in row order.
    QMap<int, QPointer<QCheckBox>> m_mpButtonBoxes;
    QMap<int, QPointer<QLineEdit>> m_mpButtonTexts;
    QPointer<QSpinBox> m_pSpnMask;
    QPointer<QCheckBox> m_pChkTexts;
    QPointer<QCheckBox> m_pChkSize;
    QPointer<QSpinBox> m_pSpnWidth;
    QPointer<QSpinBox> m_pSpnHeight;
    QPointer<QCheckBox> m_pChkDontAsk;
    QPointer<QLineEdit> m_pEdtDontAskKey;
    QPointer<QCheckBox> m_pChkDetails;
    QPointer<QPlainTextEdit> m_pEdtDetails;
    QPointer<ScreenReaderView> m_pSpoken;
    bool m_bDefaultParentSet = false;
};

} // namespace gallery
