#include "MessageDialog.h"

#include <VantoRixElementUI/WidgetLook_p.h>
#include <VantoRixInfo/Dialogs/DialogSizing_p.h>
#include <VantoRixInfo/Dialogs/FocusMark_p.h>
#include <VantoRixInfo/Dialogs/MessageScrollArea_p.h>
#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/NoticeAccessibility_p.h>
#include <VantoRixInfo/Internal/StaticPointer_p.h>
#include <VantoRixInfo/Internal/TextSanitizer_p.h>
#include <VantoRixInfo/Internal/Translation_p.h>

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <iterator>
#include <utility>
#include <vector>

namespace vantorix {

namespace {

// Cleared by Qt when the dialog dies (with its parent, or by a replacement's
// deleteLater), so a later Show builds a fresh one instead of using a dead one.
// Also safe once the library's statics are torn down.
detail::StaticPointer<MessageDialog> s_pInstance;

// One row per button, in the order of the mask's bits: the visibility checks and
// the first focus go through it in this order, the bottom row shows it reversed.
struct ButtonKind
{
    MessageDialog::MessageDialogButton flag;
    const char* caption; // the source, UTF-8, in the context below
    const char* objectName;
    const char* styleSheet;
    const wchar_t* madeCheck;
    const wchar_t* missingCheck;
};

constexpr char kTrContext[] = "vantorix::MessageDialog";

const ButtonKind kButtons[] = {
    {MessageDialog::BtnOk, QT_TRANSLATE_NOOP("vantorix::MessageDialog", "确定"), "OkButton",
     "QPushButton{background-color:rgba(82,145,221,255);color:rgba(255,255,255,255)"
     ";" VANTORIX_FONT_CSS "border:1px solid rgba(82,145,221,255);"
     "border-radius:2px;height:24px;padding-left:8px;padding-right:8px;min-width:32px;}"
     "QPushButton:hover{background-color:rgba(45,175,205,255);}"
     "QPushButton:disabled{background-color:rgba(176, 178, 185, 255);"
     "color:rgba(120, 122, 131, 255);border:1px solid rgba(176, 178, 185, 255);}",
     L"btnOk为空", L"this->m_mpButtons[MessageDialogButton::BtnOk]为空"},
    {MessageDialog::BtnCancel, QT_TRANSLATE_NOOP("vantorix::MessageDialog", "取消"), "CancelButton",
     "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(82, 145, 221, "
     "255);" VANTORIX_FONT_CSS "border:1px solid rgba(82,145,221,255);"
     "border-radius:2px;height:24px;padding-left:8px;padding-right:8px;min-width:32px;}",
     L"btnCancel为空", L"this->m_mpButtons[MessageDialogButton::BtnCancel]为空"},
};

/// An answer on its way to an Open's caller.
struct Answer
{
    std::function<void(MessageDialog::MessageDialogResult)> done;
    QPointer<const QObject> context;
    bool guarded = false; // a context was given: its end cancels the answer
    MessageDialog::MessageDialogResult result = MessageDialog::ResultNotSet;
};

/// Calls every answer in @p answers whose context still lives.
void Deliver(std::vector<Answer> answers)
{
    for (Answer& answer : answers) {
        if (answer.done && (!answer.guarded || answer.context))
            answer.done(answer.result);
    }
}

/// Carries answers to the event loop. Made on the first answer and kept until the
/// library unloads or the application ends; what still waits then is handed over
/// as it goes, so no queued call is left holding code of a library that is gone.
class AnswerCourier : public QObject
{
public:
    ~AnswerCourier() override
    {
        detail::ForgetAtDestruction(this);
        Deliver(std::exchange(m_answers, {}));
    }
    void Queue(Answer answer)
    {
        m_answers.push_back(std::move(answer));
        if (m_answers.size() == 1) {
            // Taken first: a receiver may ask again, which queues anew.
            QMetaObject::invokeMethod(
                this, [this] { Deliver(std::exchange(m_answers, {})); }, Qt::QueuedConnection);
        }
    }

private:
    std::vector<Answer> m_answers;
};

detail::StaticPointer<AnswerCourier> s_pCourier;

/// Ends an Open run whose window was hidden without an answer (by the host, or
/// with its parent's window): no finished() would come, and the caller would wait
/// for ever. Queued, since the dialog's own done() hides it before finished().
class HiddenWatch : public QObject
{
public:
    explicit HiddenWatch(QDialog* dialog)
        : QObject(dialog)
        , m_pDialog(dialog)
    {
        dialog->installEventFilter(this);
    }
    bool running = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == m_pDialog && running) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (running && m_pDialog && !m_pDialog->isVisible())
                        m_pDialog->reject();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QDialog> m_pDialog;
};

/// Hands @p answer to the event loop, or over at once when none is to come.
void Post(Answer answer)
{
    if (detail::Ending() || !QCoreApplication::instance()) {
        Deliver({std::move(answer)});
        return;
    }
    AnswerCourier* courier = s_pCourier.get();
    if (!courier) {
        courier = new AnswerCourier;
        s_pCourier.set(courier);
        detail::KeepUntilUnload(courier);
    }
    courier->Queue(std::move(answer));
}

} // namespace

class MessageDialogPrivate
{
public:
    struct Button
    {
        const ButtonKind* kind;
        QPointer<QPushButton> button;
    };

    /// The entry made for @p flag, or null (never made).
    const Button* Find(MessageDialog::MessageDialogButton flag) const
    {
        for (const Button& entry : m_mpButtons) {
            if (entry.kind->flag == flag)
                return &entry;
        }
        return nullptr;
    }

    /// Sizes @p dialog for its message. A message wider than the screen wraps, in
    /// a column aligned left as the styled question's is (centred, the wrapped
    /// lines would be ragged on both sides); one larger than the screen scrolls.
    /// The buttons stay in view.
    static void Fit(MessageDialog& dialog)
    {
        detail::FitToContent(dialog, QSize(), [&dialog] {
            QLabel* label = dialog.d->m_pLblMessage;
            if (!label)
                return false;
            bool changed = false;
            if (!label->wordWrap()
                && dialog.layout()->totalSizeHint().width()
                       > detail::AvailableScreenSize(dialog).width()) {
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                changed = true;
            }
            return detail::MessageScrollArea::Wrap(*label) || changed;
        });
    }

    /// Fits a showing dialog again once a style sheet or font change has reached
    /// it, keeping its centre: it was sized for the look it had when it was shown.
    void RefitLater(MessageDialog* dialog)
    {
        if (m_bRefitQueued)
            return;
        m_bRefitQueued = true;
        QMetaObject::invokeMethod(
            dialog,
            [dialog] {
                dialog->d->m_bRefitQueued = false;
                if (!dialog->d->m_bShowing || !dialog->isVisible())
                    return;
                const QPoint centre = dialog->geometry().center();
                Fit(*dialog);
                dialog->move(centre - dialog->rect().center());
            },
            Qt::QueuedConnection);
    }

    /// Ends the Open run: the answer leaves for the event loop, and a dialog that
    /// was replaced while it showed goes after it.
    static void FinishOpen(MessageDialog* dialog)
    {
        MessageDialogPrivate& d = *dialog->d;
        QObject::disconnect(d.m_finished);
        QObject::disconnect(d.m_contextGone);
        d.m_bShowing = false;
        d.m_bOpen = false;
        if (d.m_pHiddenWatch)
            d.m_pHiddenWatch->running = false;
        Answer answer = std::exchange(d.m_open, {});
        answer.result = d.m_eResult;
        Post(std::move(answer));
        if (d.m_bRetired)
            dialog->deleteLater();
    }

    QPointer<QLabel> m_pLblMessage;
    // The buttons made, in the table's order; guarded, since a host may delete one.
    std::vector<Button> m_mpButtons;
    MessageDialog::MessageDialogResult m_eResult = MessageDialog::ResultNotSet;
    bool m_bShowing = false;
    // The run comes from Open; its caller and the connections that end it.
    bool m_bOpen = false;
    Answer m_open;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_contextGone;
    // Made by the first Open only.
    QPointer<HiddenWatch> m_pHiddenWatch;
    // Replaced as the shared dialog while it showed: deleted once the run ends.
    bool m_bRetired = false;
    bool m_bRefitQueued = false;
};

MessageDialog::MessageDialog(QWidget* parent, Qt::WindowFlags f)
    : BaseDialog(parent, f)
    , d(std::make_unique<MessageDialogPrivate>())
{
    // Off the GUI thread the base has reported the call and built nothing.
    if (detail::OnGuiThread())
        Init();
}

MessageDialog::~MessageDialog()
{
    detail::NoticeAccessibility::SetRefresh(this, {});
    detail::ForgetAtDestruction(this);
    if (!d->m_bOpen)
        return;
    // A receiver that asks at once must not get this dialog.
    if (s_pInstance.get() == this)
        s_pInstance.set(nullptr);
    // Gone while open, with its parent, the application or the library.
    QObject::disconnect(d->m_finished);
    QObject::disconnect(d->m_contextGone);
    d->m_bOpen = false;
    Answer answer = std::exchange(d->m_open, {});
    answer.result = ResultNotSet;
    Post(std::move(answer));
}

void MessageDialog::Init()
{
    SetMinBoxVisible(false);
    SetMaxBoxVisible(false);

    // Children are owned by the dialog from the start; the layouts below keep
    // them there.
    d->m_pLblMessage = new QLabel(this);
    VANTORIX_DEBUG_CHECK(d->m_pLblMessage, L"this->m_pLblMessage为空", return );
    detail::ApplyTextFont(*d->m_pLblMessage);
    d->m_pLblMessage->setAlignment(Qt::AlignCenter);
    d->m_pLblMessage->setStyleSheet(QStringLiteral("QLabel{margin:8px;color:rgba(40,40,51,255);}"));
    SetCentralWidget(d->m_pLblMessage);
    detail::NoticeAccessibility::Attach(this, detail::NoticeAccessibility::DialogKind, nullptr,
                                        d->m_pLblMessage);

    AddBottomStretch(0);

    for (auto kind = std::rbegin(kButtons); kind != std::rend(kButtons); ++kind) {
        auto* button = new QPushButton(detail::Tr(kTrContext, kind->caption), this);
        VANTORIX_DEBUG_CHECK(button, kind->madeCheck, return );
        button->setObjectName(QLatin1String(kind->objectName));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QString::fromUtf8(kind->styleSheet));
        if (kind->flag == BtnOk) {
            connect(button, &QPushButton::clicked, this, &MessageDialog::OnOk);
        } else {
            // Cancel accepts too: only the stored result tells the two buttons apart.
            connect(button, &QPushButton::clicked, this, [this] {
                d->m_eResult = ResultCancel;
                accept();
            });
        }
        AddBottomButton(button);
        d->m_mpButtons.insert(d->m_mpButtons.begin(), {&*kind, button});
    }

    auto* focusMark = new detail::FocusMark(this);
    for (auto entry = d->m_mpButtons.rbegin(); entry != d->m_mpButtons.rend(); ++entry)
        focusMark->Watch(entry->button);

    detail::NoticeAccessibility::SetRefresh(this, [this](int eventType) {
        if (eventType != QEvent::LanguageChange)
            return;
        for (const MessageDialogPrivate::Button& entry : d->m_mpButtons) {
            if (entry.button)
                entry.button->setText(detail::Tr(kTrContext, entry.kind->caption));
        }
    });
}

MessageDialog* MessageDialog::GetInstance(QWidget* parent)
{
    if (s_pInstance.tornDown())
        return nullptr;
    if (MessageDialog* current = s_pInstance.get()) {
        if (current->parentWidget() == parent)
            return current;
        // A dialog that shows is not deleted under its caller: it finishes, then goes.
        if (current->d->m_bShowing)
            current->d->m_bRetired = true;
        else
            current->deleteLater();
    }

    s_pInstance.set(new MessageDialog(parent));
    VANTORIX_DEBUG_CHECK_REVISED(s_pInstance.get(), L"MessageDialog::s_pInstance 为空",
                                 return nullptr);
    detail::KeepUntilUnload(s_pInstance.get());
    s_pInstance.get()->setObjectName(QStringLiteral("MessageDialog"));
    return s_pInstance.get();
}

MessageDialog::MessageDialogResult MessageDialog::Show(QWidget* parent, QString title, QString text,
                                                       int buttons)
{
    VANTORIX_GUI_THREAD_CHECK(return ResultNotSet);
    // Held across exec(): the dialog may die while it runs (its parent destroyed,
    // or a nested Show with another parent replacing it).
    const QPointer<MessageDialog> dialog = GetInstance(parent);
    if (!dialog)
        return ResultNotSet;
    // Asked again while it still runs, for instance from its finished(): Qt would
    // refuse the second exec(), and the reset below would lose the first answer.
    VANTORIX_DEBUG_CHECK(!dialog->d->m_bShowing, L"dialog正在显示", return ResultNotSet);

    dialog->Prepare(title, text, buttons);
    dialog->setModal(true);
    dialog->d->m_bShowing = true;
    dialog->exec();
    if (!dialog)
        return ResultNotSet;
    dialog->d->m_bShowing = false;
    // An event loop told to quit ends exec() but leaves the dialog up and modal.
    if (dialog->isVisible())
        dialog->hide();
    if (dialog->d->m_bRetired)
        dialog->deleteLater();
    return dialog->d->m_eResult;
}

void MessageDialog::Open(QWidget* parent, QString title, QString text, int buttons,
                         const QObject* context, std::function<void(MessageDialogResult)> done)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    Answer answer;
    answer.done = std::move(done);
    answer.context = context;
    answer.guarded = context != nullptr;
    MessageDialog* const dialog = GetInstance(parent);
    if (!dialog) {
        // Only once the library is being torn down: no event loop will come.
        Deliver({std::move(answer)});
        return;
    }
    if (dialog->d->m_bShowing) {
        qWarning("MessageDialog::Open: the dialog is already showing; the question is not "
                 "shown and its answer is ResultNotSet");
        Post(std::move(answer));
        return;
    }

    dialog->Prepare(title, text, buttons);
    dialog->d->m_bShowing = true;
    dialog->d->m_bOpen = true;
    dialog->d->m_open = std::move(answer);
    dialog->d->m_finished = connect(dialog, &QDialog::finished, dialog,
                                    [dialog] { MessageDialogPrivate::FinishOpen(dialog); });
    if (context) {
        // The caller is gone: nobody is left to answer to, so the question closes.
        dialog->d->m_contextGone = connect(context, &QObject::destroyed, dialog, [dialog] {
            dialog->d->m_open = {};
            dialog->reject();
        });
    }
    if (!dialog->d->m_pHiddenWatch)
        dialog->d->m_pHiddenWatch = new HiddenWatch(dialog);
    dialog->d->m_pHiddenWatch->running = true;
    // Window-modal; Qt puts the modality back when the dialog is done.
    dialog->open();
}

void MessageDialog::Prepare(const QString& title, const QString& text, int buttons)
{
    d->m_eResult = ResultNotSet;
    // Each question starts from the document's label: centred, one line per line.
    if (d->m_pLblMessage && d->m_pLblMessage->wordWrap()) {
        d->m_pLblMessage->setWordWrap(false);
        d->m_pLblMessage->setAlignment(Qt::AlignCenter);
    }
    setWindowIcon(QIcon());
    setWindowTitle(title);
    SetMessage(text);
    SetButtons(buttons);
    MessageDialogPrivate::Fit(*this);
    // As a message box does with its default button: every question starts on the
    // same button, the accented OK (Cancel when alone), so Enter always answers
    // alike, whatever was focused in an earlier one.
    for (const MessageDialogPrivate::Button& entry : d->m_mpButtons) {
        QPushButton* primary = entry.button;
        if (primary && !primary->isHidden()) {
            primary->setDefault(true);
            primary->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void MessageDialog::changeEvent(QEvent* event)
{
    BaseDialog::changeEvent(event);
    // A host's live style sheet or font change reaches every widget; it comes in
    // many events, so the new size is worked out once, after the last of them.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        && d->m_bShowing)
        d->RefitLater(this);
}

void MessageDialog::SetCentralWidget(QWidget* widget)
{
    BaseDialog::SetCentralWidget(widget);
}

void MessageDialog::AddBottomButton(QPushButton* button)
{
    BaseDialog::AddBottomButton(button);
}

void MessageDialog::OnOk()
{
    d->m_eResult = ResultOk;
    accept();
}

void MessageDialog::SetMessage(QString text)
{
    VANTORIX_DEBUG_CHECK(d->m_pLblMessage, L"this->m_pLblMessage为空", return );
    detail::SetLabelText(*d->m_pLblMessage, text);
    detail::NoticeAccessibility::MessageChanged(this);
}

void MessageDialog::SetButtons(int buttons)
{
    if (buttons == NoButton) {
        for (const MessageDialogPrivate::Button& entry : d->m_mpButtons) {
            QPushButton* item = entry.button;
            VANTORIX_DEBUG_CHECK(item, L"item为空", continue);
            item->setVisible(false);
        }
        return;
    }

    for (const MessageDialogPrivate::Button& entry : d->m_mpButtons) {
        VANTORIX_DEBUG_CHECK(entry.button, entry.kind->missingCheck, return );
        entry.button->setVisible((buttons & entry.kind->flag) != 0);
    }
}

QPushButton* MessageDialog::GetButton(MessageDialogButton button) const
{
    const MessageDialogPrivate::Button* entry = d->Find(button);
    return entry ? entry->button.data() : nullptr;
}

void MessageDialog::SetDialogResult(MessageDialogResult result)
{
    d->m_eResult = result;
}

MessageDialog::MessageDialogResult MessageDialog::GetDialogResult() const
{
    return d->m_eResult;
}

} // namespace vantorix
