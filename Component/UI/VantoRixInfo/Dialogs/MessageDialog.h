#pragma once

#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QPointer>
#include <QString>

#include <memory>

class QPushButton;

namespace vantorix {

class MessageDialogPrivate;

/// Simple modal question with a centred message and the buttons "取消" and "确定".
///
/// Hosts use the static Show(). One shared dialog serves all calls: it is a child
/// of the parent of the call that created it, reused by later calls with the same
/// parent and replaced (the old one deleted later) when a call names another one.
class VANTORIXINFO_EXPORT MessageDialog : public BaseDialog
{
    Q_OBJECT
public:
    /// How a Show ended.
    enum MessageDialogResult : int {
        ResultNotSet = 0, ///< no button decided (Escape, closing the window, ...)
        ResultCancel = 1, ///< "取消" was pressed
        ResultOk = 2, ///< "确定" was pressed
    };
    Q_ENUM(MessageDialogResult)

    /// The buttons; Show takes an OR of these as an int. Other bits are ignored.
    enum MessageDialogButton : int {
        NoButton = 0,
        BtnOk = 1,
        BtnCancel = 16,
    };
    Q_ENUM(MessageDialogButton)

    /// Shows @p text under the window title @p title with the buttons named in
    /// @p buttons, application-modal, and returns once the dialog has ended.
    /// The window icon is cleared on every call. The run starts with the focus on
    /// OK (on Cancel when it is shown alone), the default button, so Enter and
    /// Return press it. Returns ResultNotSet when no button decided, also when the
    /// dialog was destroyed while it was showing or the event loop was told to quit
    /// (the dialog is then hidden). A call while the shared dialog is still showing
    /// (for example from its finished() signal) is refused through the debug check
    /// and returns ResultNotSet.
    static MessageDialogResult Show(QWidget* parent, QString title, QString text, int buttons);

protected:
    explicit MessageDialog(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~MessageDialog() override;

    void SetCentralWidget(QWidget* widget) override;
    void AddBottomButton(QPushButton* button) override;

protected slots:
    /// Runs when "确定" is clicked: records ResultOk and accepts the dialog.
    /// Override it to change what the OK button does.
    virtual void OnOk();

protected:
    /// Text of the message label.
    void SetMessage(QString text);
    /// Shows the buttons whose bit is set in @p buttons and hides the others.
    void SetButtons(int buttons);
    /// The button registered for @p button, or null (always for NoButton).
    QPushButton* GetButton(MessageDialogButton button) const;
    void SetDialogResult(MessageDialogResult result);
    MessageDialogResult GetDialogResult() const;

private:
    friend class MessageDialogPrivate;

    static MessageDialog* GetInstance(QWidget* parent);
    void Init();

    const std::unique_ptr<MessageDialogPrivate> d;
};

} // namespace vantorix
