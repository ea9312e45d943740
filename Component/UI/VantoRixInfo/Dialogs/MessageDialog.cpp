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

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace vantorix {

// Cleared by Qt when the dialog dies (with its parent, or by a replacement's
// deleteLater), so a later Show builds a fresh one instead of using a dead one.
// Also safe once the library's statics are torn down.
namespace {
detail::StaticPointer<MessageDialog> s_pInstance;
} // namespace

MessageDialog::MessageDialog(QWidget* parent, Qt::WindowFlags f)
    : BaseDialog(parent, f)
{
    // Off the GUI thread the base has reported the call and built nothing.
    if (detail::OnGuiThread())
        Init();
}

MessageDialog::~MessageDialog()
{
    detail::ForgetAtDestruction(this);
}

void MessageDialog::Init()
{
    SetMinBoxVisible(false);
    SetMaxBoxVisible(false);

    // Children are owned by the dialog from the start; the layouts below keep
    // them there.
    m_pLblMessage = new QLabel(this);
    VANTORIX_DEBUG_CHECK(m_pLblMessage, L"this->m_pLblMessage为空", return );
    detail::ApplyTextFont(*m_pLblMessage);
    m_pLblMessage->setAlignment(Qt::AlignCenter);
    m_pLblMessage->setStyleSheet(QStringLiteral("QLabel{margin:8px;color:rgba(40,40,51,255);}"));
    SetCentralWidget(m_pLblMessage);
    detail::NoticeAccessibility::Attach(this, detail::NoticeAccessibility::DialogKind, nullptr,
                                        m_pLblMessage);

    AddBottomStretch(0);

    auto* btnCancel = new QPushButton(QString::fromWCharArray(L"取消"), this);
    VANTORIX_DEBUG_CHECK(btnCancel, L"btnCancel为空", return );
    btnCancel->setObjectName(QStringLiteral("CancelButton"));
    btnCancel->setCursor(Qt::PointingHandCursor);
    btnCancel->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(82, 145, 221, "
        "255);" VANTORIX_FONT_CSS "border:1px solid rgba(82,145,221,255);"
        "border-radius:2px;height:24px;padding-left:8px;padding-right:8px;min-width:32px;}"));
    // Cancel accepts too: only the stored result tells the two buttons apart.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_eResult = ResultCancel;
        accept();
    });
    AddBottomButton(btnCancel);
    m_mpButtons[BtnCancel] = btnCancel;

    auto* btnOk = new QPushButton(QString::fromWCharArray(L"确定"), this);
    VANTORIX_DEBUG_CHECK(btnOk, L"btnOk为空", return );
    btnOk->setObjectName(QStringLiteral("OkButton"));
    btnOk->setCursor(Qt::PointingHandCursor);
    btnOk->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:rgba(82,145,221,255);color:rgba(255,255,255,255)"
        ";" VANTORIX_FONT_CSS "border:1px solid rgba(82,145,221,255);"
        "border-radius:2px;height:24px;padding-left:8px;padding-right:8px;min-width:32px;}"
        "QPushButton:hover{background-color:rgba(45,175,205,255);}"
        "QPushButton:disabled{background-color:rgba(176, 178, 185, 255);"
        "color:rgba(120, 122, 131, 255);border:1px solid rgba(176, 178, 185, 255);}"));
    connect(btnOk, &QPushButton::clicked, this, &MessageDialog::OnOk);
    AddBottomButton(btnOk);
    m_mpButtons[BtnOk] = btnOk;

    auto* focusMark = new detail::FocusMark(this);
    focusMark->Watch(btnCancel);
    focusMark->Watch(btnOk);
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
    VANTORIX_DEBUG_CHECK(!dialog->m_bShowing, L"dialog正在显示", return ResultNotSet);

    dialog->m_eResult = ResultNotSet;
    dialog->setWindowIcon(QIcon());
    dialog->setWindowTitle(title);
    dialog->SetMessage(text);
    dialog->SetButtons(buttons);
    // A message larger than the screen scrolls; the buttons stay in view.
    MessageDialog* const fitted = dialog;
    detail::FitToContent(*fitted, QSize(), [fitted] {
        return fitted->m_pLblMessage && detail::MessageScrollArea::Wrap(*fitted->m_pLblMessage);
    });
    // As a message box does with its default button: every Show starts on the
    // same button, the accented OK (Cancel when alone), so Enter always answers
    // alike, whatever was focused in an earlier Show.
    for (const MessageDialogButton flag : {BtnOk, BtnCancel}) {
        QPushButton* primary = dialog->m_mpButtons.value(flag);
        if (primary && !primary->isHidden()) {
            primary->setDefault(true);
            primary->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    dialog->setModal(true);
    dialog->m_bShowing = true;
    dialog->exec();
    if (!dialog)
        return ResultNotSet;
    dialog->m_bShowing = false;
    // An event loop told to quit ends exec() but leaves the dialog up and modal.
    if (dialog->isVisible())
        dialog->hide();
    return dialog->m_eResult;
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
    m_eResult = ResultOk;
    accept();
}

void MessageDialog::SetMessage(QString text)
{
    VANTORIX_DEBUG_CHECK(m_pLblMessage, L"this->m_pLblMessage为空", return );
    detail::SetLabelText(*m_pLblMessage, text);
    detail::NoticeAccessibility::MessageChanged(this);
}

void MessageDialog::SetButtons(int buttons)
{
    if (buttons == NoButton) {
        for (const QPointer<QPushButton>& entry : qAsConst(m_mpButtons)) {
            QPushButton* item = entry;
            VANTORIX_DEBUG_CHECK(item, L"item为空", continue);
            item->setVisible(false);
        }
        return;
    }

    const auto ok = m_mpButtons.constFind(BtnOk);
    if (ok != m_mpButtons.cend()) {
        VANTORIX_DEBUG_CHECK(ok.value(), L"this->m_mpButtons[MessageDialogButton::BtnOk]为空",
                             return );
        ok.value()->setVisible((buttons & BtnOk) != 0);
    }
    const auto cancel = m_mpButtons.constFind(BtnCancel);
    if (cancel != m_mpButtons.cend()) {
        VANTORIX_DEBUG_CHECK(cancel.value(),
                             L"this->m_mpButtons[MessageDialogButton::BtnCancel]为空", return );
        cancel.value()->setVisible((buttons & BtnCancel) != 0);
    }
}

QPushButton* MessageDialog::GetButton(MessageDialogButton button) const
{
    return m_mpButtons.value(button);
}

void MessageDialog::SetDialogResult(MessageDialogResult result)
{
    m_eResult = result;
}

MessageDialog::MessageDialogResult MessageDialog::GetDialogResult() const
{
    return m_eResult;
}

} // namespace vantorix
