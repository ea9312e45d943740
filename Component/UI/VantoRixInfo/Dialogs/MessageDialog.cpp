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

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <iterator>
#include <vector>

namespace vantorix {

namespace {

// Cleared by Qt when the dialog dies (with its parent, or by a replacement's
// deleteLater), so a later Show builds a fresh one instead of using a dead one.
// Also safe once the library's statics are torn down.
detail::StaticPointer<MessageDialog> s_pInstance;

// One row per button, in the order of the mask's bits: the visibility checks and
// the first focus go through it in this order, the bottom row shows it reversed.
struct ButtonSpec
{
    MessageDialog::MessageDialogButton flag;
    const char* caption; // the source, UTF-8, in the context below
    const char* objectName;
    const char* styleSheet;
    const wchar_t* madeCheck;
    const wchar_t* missingCheck;
};

constexpr char kTrContext[] = "vantorix::MessageDialog";

const ButtonSpec kButtons[] = {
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

} // namespace

class MessageDialogPrivate
{
public:
    struct Button
    {
        const ButtonSpec* spec;
        QPointer<QPushButton> button;
    };

    /// The entry made for @p flag, or null (never made).
    const Button* Find(MessageDialog::MessageDialogButton flag) const
    {
        for (const Button& entry : m_mpButtons) {
            if (entry.spec->flag == flag)
                return &entry;
        }
        return nullptr;
    }

    QPointer<QLabel> m_pLblMessage;
    // The buttons made, in the table's order; guarded, since a host may delete one.
    std::vector<Button> m_mpButtons;
    MessageDialog::MessageDialogResult m_eResult = MessageDialog::ResultNotSet;
    bool m_bShowing = false;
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

    for (auto spec = std::rbegin(kButtons); spec != std::rend(kButtons); ++spec) {
        auto* button = new QPushButton(detail::Tr(kTrContext, spec->caption), this);
        VANTORIX_DEBUG_CHECK(button, spec->madeCheck, return );
        button->setObjectName(QLatin1String(spec->objectName));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QString::fromUtf8(spec->styleSheet));
        if (spec->flag == BtnOk) {
            connect(button, &QPushButton::clicked, this, &MessageDialog::OnOk);
        } else {
            // Cancel accepts too: only the stored result tells the two buttons apart.
            connect(button, &QPushButton::clicked, this, [this] {
                d->m_eResult = ResultCancel;
                accept();
            });
        }
        AddBottomButton(button);
        d->m_mpButtons.insert(d->m_mpButtons.begin(), {&*spec, button});
    }

    auto* focusMark = new detail::FocusMark(this);
    for (auto entry = d->m_mpButtons.rbegin(); entry != d->m_mpButtons.rend(); ++entry)
        focusMark->Watch(entry->button);

    detail::NoticeAccessibility::SetRefresh(this, [this](int eventType) {
        if (eventType != QEvent::LanguageChange)
            return;
        for (const MessageDialogPrivate::Button& entry : d->m_mpButtons) {
            if (entry.button)
                entry.button->setText(detail::Tr(kTrContext, entry.spec->caption));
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

    dialog->d->m_eResult = ResultNotSet;
    dialog->setWindowIcon(QIcon());
    dialog->setWindowTitle(title);
    dialog->SetMessage(text);
    dialog->SetButtons(buttons);
    // A message larger than the screen scrolls; the buttons stay in view.
    MessageDialog* const fitted = dialog;
    detail::FitToContent(*fitted, QSize(), [fitted] {
        return fitted->d->m_pLblMessage
               && detail::MessageScrollArea::Wrap(*fitted->d->m_pLblMessage);
    });
    // As a message box does with its default button: every Show starts on the
    // same button, the accented OK (Cancel when alone), so Enter always answers
    // alike, whatever was focused in an earlier Show.
    for (const MessageDialogPrivate::Button& entry : dialog->d->m_mpButtons) {
        QPushButton* primary = entry.button;
        if (primary && !primary->isHidden()) {
            primary->setDefault(true);
            primary->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    dialog->setModal(true);
    dialog->d->m_bShowing = true;
    dialog->exec();
    if (!dialog)
        return ResultNotSet;
    dialog->d->m_bShowing = false;
    // An event loop told to quit ends exec() but leaves the dialog up and modal.
    if (dialog->isVisible())
        dialog->hide();
    return dialog->d->m_eResult;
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
        VANTORIX_DEBUG_CHECK(entry.button, entry.spec->missingCheck, return );
        entry.button->setVisible((buttons & entry.spec->flag) != 0);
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
