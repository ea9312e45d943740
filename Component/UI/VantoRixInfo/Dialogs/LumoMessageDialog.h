#pragma once

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QEvent;
class QLabel;
class QMouseEvent;
class QObject;
class QPaintEvent;
class QPushButton;
class QSettings;

namespace vantorix {

class LumoMessageDialogPrivate;

/**
 * Styled modal question: a frameless, translucent window holding a white rounded
 * card with a drop shadow, a status icon, a word-wrapped message and up to five
 * buttons (Cancel, Skip, OK, No, Yes, always in that order from left to right).
 *
 * Obtain an instance with Get(), optionally chain SetButtonText() and
 * ConfigDialogSize(), then call Show(), which blocks until the user answers, or
 * Open(), which returns at once and hands the answer to a callback.
 * The window can be dragged by pressing anywhere on it outside the buttons.
 */
class VANTORIXINFO_EXPORT LumoMessageDialog : public QDialog
{
    Q_OBJECT

public:
    /// Status icon shown left of the message. Any other value shows no icon.
    enum MessageDialogIcon : int {
        NoIcon = 0,
        Info = 1,
        Warning = 2,
        Error = 3,
        Waiting = 4,
        Success = 5,
        Close = 6,
    };
    Q_ENUM(MessageDialogIcon)

    /// One bit per button; a set of buttons is passed as an int holding their OR.
    enum MessageDialogButton : int {
        NoButton = 0,
        BtnOk = 1,
        BtnCancel = 2,
        BtnYes = 4,
        BtnNo = 8,
        BtnJump = 16,
    };
    Q_ENUM(MessageDialogButton)

    /// The button that ended the last run, or ResultNotSet.
    enum MessageDialogResult : int {
        ResultNotSet = 0,
        ResultCancel = 1,
        ResultOk = 2,
        ResultYes = 3,
        ResultNo = 4,
        ResultJump = 5,
    };
    Q_ENUM(MessageDialogResult)

    /**
     * Builds a new instance with its result reset and returns it. The instance
     * handed out before is scheduled for deletion, so its pointer stays valid
     * only until control returns to the event loop; one that is still showing
     * (through Show() or Open()) is left to finish and deletes itself then. The new instance is a
     * child of @p parent, or of the default parent when @p parent is null, or a parentless window
     * when neither is set (or the default parent is gone). Returns null when no instance could be
     * built.
     */
    static LumoMessageDialog* Get(QWidget* parent);

    /// Parent used by later Get() calls that pass none; null clears it.
    static void SetDefaultParent(QWidget* parent);

    /**
     * Shows @p text with @p icon and the buttons whose bits are set in @p buttons
     * (bits of no button show nothing; 0 shows no button), and runs the dialog
     * application-modally. Returns the result of the button clicked, or
     * ResultNotSet when the run ends by Esc or a close request (each run starts
     * without a result), when the dialog was destroyed during the run, or when an
     * event loop told to quit ended it (the dialog is then hidden).
     *
     * The run starts with the focus on its primary button, the default one that
     * Enter and Return press: OK when shown, else Yes, else Skip, else No, else
     * Cancel. When @p buttons equals one button's flag exactly (a mask with any
     * other bit set does not count, even if it shows a single button), that
     * button takes a plain white look, which it keeps for later runs of the same
     * instance.
     *
     * On an instance that is already showing (a Show() still running, or after
     * Open()), nothing more is shown: the debug check reports "dialog正在显示" and
     * ResultNotSet is returned. With SetDontAskAgain(), a stored answer whose
     * button is in @p buttons is returned at once without showing anything.
     */
    MessageDialogResult Show(const std::wstring& text, const MessageDialogIcon& icon,
                             const int& buttons);

    /// Receives the answer of Open().
    /// @since 1.1
    using ResultHandler = std::function<void(MessageDialogResult)>;

    /**
     * Asks the same question as Show() (look, texts, button mask, Enter, Esc and
     * Ctrl+C alike) without blocking: the dialog is shown window-modal, blocking
     * only its parent's window, and the call returns at once.
     *
     * @p done is called exactly once, always from the event loop and never inside
     * Open(), with the result of the button pressed, or ResultNotSet when the
     * question ends by Esc, a close request, the destruction of its parent or the
     * unloading of the library. When @p context is destroyed before the answer,
     * the dialog closes and @p done is not called; a null @p context means @p done
     * is always called. After @p done returns, the instance deletes itself (later,
     * from the event loop); do not use its pointer after the answer.
     *
     * Asked on an instance that is already showing, nothing more is shown: a Qt
     * warning names the call and @p done gets ResultNotSet. An empty @p done is
     * allowed (the answer is then dropped).
     * @since 1.1
     */
    void Open(const std::wstring& text, const MessageDialogIcon& icon, const int& buttons,
              const QObject* context, ResultHandler done);

    /**
     * Adds a check box "不再询问" at the left of the button row, unchecked. When
     * the store holds an answer under @p key whose button is in the question's
     * mask, Show() returns it at once and Open() hands it to its callback (from
     * the event loop), and nothing is shown. When the user answers with a button
     * other than Cancel while the box is checked, that answer is stored under
     * @p key; Esc, a close request, Cancel and ResultNotSet are never stored. An
     * empty @p key removes the check box again. Each key is one entry of its own:
     * '/' and '\\' in it make no groups (they are stored as %2F and %5C, '%' as
     * %25). Returns this instance.
     * @since 1.1
     */
    LumoMessageDialog* SetDontAskAgain(const QString& key);

    /**
     * The settings that hold the answers of SetDontAskAgain(), in the group
     * "VantoRixInfo/DontAskAgain", each as the result's enumerator name (for
     * example "ResultYes"). Not owned; when it is destroyed, or with null (the
     * default), a QSettings of the application's organisation and name is used.
     * A stored value that names no result is ignored (the question is asked) with
     * one Qt warning naming the key.
     * @since 1.1
     */
    static void SetDontAskAgainStore(QSettings* store);

    /// Forgets the answer stored under @p key, or every stored answer when @p key
    /// is empty.
    /// @since 1.1
    static void ResetDontAskAgain(const QString& key = QString());

    /**
     * Adds a toggle "详细信息" under the message that shows @p details, as plain
     * text, in a read-only, selectable area at most 200 pixels high that scrolls;
     * the dialog grows by that area while it is open, within the screen. Ctrl+C
     * then copies the message and after it the details. Text wraps at word
     * boundaries, or anywhere when it holds a run of over 512 characters without a
     * break opportunity (a hex dump, base64). Empty text removes the toggle.
     * Returns this instance.
     * @since 1.1
     */
    LumoMessageDialog* SetDetails(const QString& details);

    /// Sets the texts of all five buttons from @p texts; a button missing from
    /// the map gets an empty text. Returns this instance.
    LumoMessageDialog* SetButtonText(QMap<MessageDialogButton, QString> texts);

    /// Fixes the window's width and/or height (margins included); a value of 0
    /// or less leaves that dimension to the layout, which then gives the height
    /// the message needs at the fixed width. Neither dimension exceeds the
    /// available area of the screen, and the width is never less than the button
    /// row needs; a message that does not fit scrolls. Returns this instance.
    LumoMessageDialog* ConfigDialogSize(const int& width, const int& height);

    /// Paints the card; every other event goes on to QDialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    /// A left press starts moving the window; the event is marked ignored.
    void mousePressEvent(QMouseEvent* event) override;
    /// Moves the window with the pointer while a move runs.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Ends such a move.
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Lets the style (and a style sheet set on the dialog) paint the background.
    void paintEvent(QPaintEvent* event) override;

private:
    explicit LumoMessageDialog(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~LumoMessageDialog() override;

    void Init();
    void SetMessageText(const std::wstring& text);
    void SetMessageIcon(const MessageDialogIcon& icon);
    void SetMessageButtons(const int& buttons);
    void Resume();
    bool MakeMessageScrollable();
    /// What Show and Open both do before the question goes up.
    void PrepareQuestion(const std::wstring& text, const MessageDialogIcon& icon,
                         const int& buttons);

    friend class LumoMessageDialogPrivate;
    const std::unique_ptr<LumoMessageDialogPrivate> d;
};

} // namespace vantorix
