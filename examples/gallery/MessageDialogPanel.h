#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace gallery {

class ResultLog;

/// Asks the simple OK / Cancel question with MessageDialog::Show or, without
/// blocking, with MessageDialog::Open.
class MessageDialogPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MessageDialogPanel(ResultLog* results, QWidget* parent = nullptr);

private:
    QWidget* ChosenParent();
    void SyncMaskFromBoxes();
    void SyncBoxesFromMask(int mask);
    QString ChosenText() const;
    void Show();
    void Open();

    QPointer<ResultLog> m_pResults;
    QPointer<QComboBox> m_pCmbParent;
    QPointer<QLineEdit> m_pEdtTitle;
    QPointer<QPlainTextEdit> m_pEdtText;
    QPointer<QCheckBox> m_pChkEscape;
    QPointer<QCheckBox> m_pChkOk;
    QPointer<QCheckBox> m_pChkCancel;
    QPointer<QSpinBox> m_pSpnMask;
};

} // namespace gallery
