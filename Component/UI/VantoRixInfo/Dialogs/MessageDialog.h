#pragma once

#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vantorix {

class MessageDialogPrivate;

/// Simple modal question with a centred message and the buttons "取消" and "确定".
///
/// Hosts use the static Show() or Open(). One shared dialog serves all calls: it is
/// a child of the parent of the call that created it, reused by later calls with
/// the same parent and replaced when a call names another one; the old one is
/// deleted later, once it no longer shows.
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

    /**
     * Asks the same question as Show() (same dialog, look, texts, button mask and
     * keys) without a nested event loop, and returns at once.
     *
     * The dialog is window-modal: it blocks the window of @p parent only, other
     * windows of the host stay usable (with a null @p parent it blocks nothing).
     * @p done is called exactly once, from the event loop and never inside Open,
     * with the pressed button's result, or ResultNotSet for Escape, the window's
     * close, the dialog hidden without an answer and the parent's destruction.
     * When the application or the library ends while the question is open, no
     * event loop is left: @p done then runs with ResultNotSet as the dialog goes.
     * When @p context is destroyed before the
     * answer has been delivered, the dialog closes and @p done is not called; with
     * a null @p context @p done is always called. An empty @p done is allowed.
     *
     * Misuse: while the shared dialog of @p parent is already showing (through
     * Show or Open) nothing is shown twice; a Qt warning names the call and @p done
     * gets ResultNotSet from the event loop. A question for another parent gets a
     * dialog of its own; the running one finishes first and is deleted after.
     * Off the GUI thread the call is reported through the debug check and @p done
     * is never called; once the library is being unloaded nothing is shown and
     * @p done is called with ResultNotSet at once.
     *
     * @since 1.1
     */
    static void Open(QWidget* parent, QString title, QString text, int buttons,
                     const QObject* context, std::function<void(MessageDialogResult)> done);

protected:
    explicit MessageDialog(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~MessageDialog() override;

    void SetCentralWidget(QWidget* widget) override;
    void AddBottomButton(QPushButton* button) override;
    /// Fits a showing dialog again after a style sheet or font change.
    void changeEvent(QEvent* event) override;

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
    /// The part of a question that Show and Open share: texts, buttons, size, focus.
    void Prepare(const QString& title, const QString& text, int buttons);

    const std::unique_ptr<MessageDialogPrivate> d;
};

} // namespace vantorix
