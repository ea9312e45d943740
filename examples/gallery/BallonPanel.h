#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace gallery {

class ResultLog;
class WidgetChooser;

/// Puts balloons on anchors of a small playground, lists them by key, finds and
/// destroys them by key, and moves one anchor so that its balloons follow.
class BallonPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BallonPanel(ResultLog* results, QWidget* parent = nullptr);
    ~BallonPanel() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateBallon();
    QString SelectedKey() const;
    void FindSelected();
    void DestroySelected();
    void CloseSelected();
    void DestroyAll();
    void LookUpTypedKey();
    void MoveAnchor();
    /// Re-reads every listed key from the registry.
    void RefreshList();
    /// Balloons live in the window, above every tab: show them only with this panel.
    void SetBallonsVisible(bool visible);

    QPointer<ResultLog> m_pResults;
    QPointer<QWidget> m_pWgtPlayground;
    QPointer<QPushButton> m_pBtnMovable;
    QPointer<QSlider> m_pSldX;
    QPointer<QSlider> m_pSldY;
    QPointer<WidgetChooser> m_pCmbAnchor;
    QPointer<QComboBox> m_pCmbIcon;
    QPointer<QLineEdit> m_pEdtMessage;
    QPointer<QListWidget> m_pLstKeys;
    QPointer<QLineEdit> m_pEdtKey;
    /// Keys of the balloons made here, oldest first, with what they show.
    QStringList m_keys;
    QStringList m_descriptions;
};

} // namespace gallery
