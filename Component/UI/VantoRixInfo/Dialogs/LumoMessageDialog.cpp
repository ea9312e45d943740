#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <VantoRixElementUI/WidgetLook_p.h>
#include <VantoRixInfo/Dialogs/DialogSizing_p.h>
#include <VantoRixInfo/Dialogs/FocusMark_p.h>
#include <VantoRixInfo/Dialogs/MessageScrollArea_p.h>
#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/IconKinds_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/NoticeAccessibility_p.h>
#include <VantoRixInfo/Internal/PanelLook_p.h>
#include <VantoRixInfo/Internal/ShadowEffect_p.h>
#include <VantoRixInfo/Internal/StaticPointer_p.h>
#include <VantoRixInfo/Internal/TextSanitizer_p.h>

#include <QBoxLayout>
#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace vantorix {

namespace {

// The card's object name: set when it is built and recognised when it is painted.
const QLatin1String kMainWidgetName("LumoDialogMainWidget");

const char kAccentStyleSheet[]
    = "QPushButton{background-color:rgba(82,145,221,255);color:rgba(255,255,255,255)"
      ";" VANTORIX_FONT_CSS "border-radius:2px;padding-left:8px;"
      "padding-right:8px;}QPushButton:hover{background-color:rgba(45,175,205,255);}"
      "QPushButton:disabled{background-color:rgba(176, 178, 185, 255);"
      "color:rgba(120, 122, 131, 255);border:1px solid rgba(176, 178, 185, 255);}";

const char kPlainStyleSheet[]
    = "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(40, 40, 51, "
      "255);" VANTORIX_FONT_CSS "border:1px solid rgba(217, 221, 228, 255);"
      "border-radius:2px;padding-left:8px;padding-right:8px;}";

const char kSingleButtonStyleSheet[]
    = "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(40, 40, 51, "
      "255);" VANTORIX_FONT_CSS "border:1px solid rgba(217, 221, 228, 255);"
      "border-radius:2px;}";

using Dlg = LumoMessageDialog;

// The five buttons in the order they are built, which is also their order in the
// row and in the focus chain.
struct ButtonSpec
{
    const wchar_t* missingMessage;
    const char* objectName;
    const wchar_t* text;
    Dlg::MessageDialogButton flag;
    int minimumWidth; // 0: none
    const char* styleSheet;
    Dlg::MessageDialogResult result;
};

const ButtonSpec kButtonRow[] = {
    {L"btnCancel为空", "ButtonCancel", L"取消", Dlg::BtnCancel, 0, kPlainStyleSheet,
     Dlg::ResultCancel},
    {L"btnJump为空", "ButtonJump", L"跳过", Dlg::BtnJump, 48, kAccentStyleSheet, Dlg::ResultJump},
    {L"btnOk为空", "ButtonOk", L"确定", Dlg::BtnOk, 48, kAccentStyleSheet, Dlg::ResultOk},
    {L"btnNo为空", "ButtonNo", L"否", Dlg::BtnNo, 48, kPlainStyleSheet, Dlg::ResultNo},
    {L"btnYes为空", "ButtonYes", L"是", Dlg::BtnYes, 48, kAccentStyleSheet, Dlg::ResultYes},
};

// The order in which a button set and a text map are applied.
struct ButtonEntry
{
    Dlg::MessageDialogButton flag;
    const wchar_t* missingMessage;
};

const ButtonEntry kApplyOrder[] = {
    {Dlg::BtnOk, L"this->m_mpButtons[MessageDialogButton::BtnOk]为空"},
    {Dlg::BtnCancel, L"this->m_mpButtons[MessageDialogButton::BtnCancel]为空"},
    {Dlg::BtnYes, L"this->m_mpButtons[MessageDialogButton::BtnYes]为空"},
    {Dlg::BtnNo, L"this->m_mpButtons[MessageDialogButton::BtnNo]为空"},
    {Dlg::BtnJump, L"this->m_mpButtons[MessageDialogButton::BtnJump]为空"},
};

// As a message box does with its default button: every Show starts on the same
// button, the accented one of the run (OK, else Yes, else Skip; No, else Cancel when
// none is shown), so Enter always answers alike, whatever was focused before.
void FocusPrimaryButton(const QMap<Dlg::MessageDialogButton, QPointer<QPushButton>>& buttons)
{
    for (const Dlg::MessageDialogButton flag :
         {Dlg::BtnOk, Dlg::BtnYes, Dlg::BtnJump, Dlg::BtnNo, Dlg::BtnCancel}) {
        QPushButton* primary = buttons.value(flag);
        if (primary && !primary->isHidden()) {
            primary->setDefault(true);
            primary->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool IsSingleButton(int buttons)
{
    for (const ButtonEntry& entry : kApplyOrder) {
        if (buttons == entry.flag)
            return true;
    }
    return false;
}

} // namespace

// Guarded, so that an instance destroyed with its parent is never scheduled for
// deletion again, and a destroyed default parent acts as none.
// Also safe once the library's statics are torn down.
namespace {
detail::StaticPointer<LumoMessageDialog> s_pInstance;
detail::StaticPointer<QWidget> s_pDefaultParent;
} // namespace

LumoMessageDialog::LumoMessageDialog(QWidget* parent, Qt::WindowFlags f)
    : QDialog(parent, f)
{
    Init();
}

LumoMessageDialog::~LumoMessageDialog()
{
    detail::ForgetAtDestruction(this);
}

void LumoMessageDialog::Init()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // Closing a dialog whose parent is hidden counts as closing the last window in
    // Qt, which would end a host whose main window is hidden (a tray application).
    setAttribute(Qt::WA_QuitOnClose, false);
    detail::MarkIgnoredByRecorder(*this);

    auto* pMainLayout = new QVBoxLayout;
    VANTORIX_DEBUG_CHECK(pMainLayout, L"pMainLayout为空", return );
    // The margins leave a transparent border for the card's shadow.
    pMainLayout->setContentsMargins(10, 4, 10, 4);
    pMainLayout->setSpacing(0);
    setLayout(pMainLayout);

    auto* pMainWidget = new QWidget(this, Qt::WindowFlags());
    VANTORIX_DEBUG_CHECK(pMainWidget, L"pMainWidget为空", return );
    pMainWidget->setObjectName(kMainWidgetName);
    pMainWidget->installEventFilter(this);
    pMainLayout->addWidget(pMainWidget, 0, Qt::Alignment());
    pMainWidget->setAttribute(Qt::WA_TranslucentBackground, true);
    QPalette cardPalette = palette();
    cardPalette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    pMainWidget->setPalette(cardPalette);
    pMainWidget->setAutoFillBackground(true);

    QGraphicsDropShadowEffect* mainwidgetShadowEffect = new detail::ShadowEffect(pMainWidget);
    VANTORIX_DEBUG_CHECK(mainwidgetShadowEffect, L"mainwidgetShadowEffect为空", return );
    mainwidgetShadowEffect->setOffset(0.0, 0.0);
    QColor shadowColor(136, 146, 160);
    shadowColor.setAlphaF(0.5);
    mainwidgetShadowEffect->setColor(shadowColor);
    mainwidgetShadowEffect->setBlurRadius(12.0);
    pMainWidget->setGraphicsEffect(mainwidgetShadowEffect);

    auto* pContentLayout = new QVBoxLayout;
    VANTORIX_DEBUG_CHECK(pContentLayout, L"pContentLayout为空", return );
    pContentLayout->setContentsMargins(0, 0, 0, 0);
    pContentLayout->setSpacing(0);
    pMainWidget->setLayout(pContentLayout);

    auto* pMessageLayout = new QHBoxLayout;
    VANTORIX_DEBUG_CHECK(pMessageLayout, L"pMessageLayout为空", return );
    pMessageLayout->setContentsMargins(16, 16, 16, 16);
    pMessageLayout->setSpacing(4);
    pContentLayout->addLayout(pMessageLayout, 0);

    m_pLblMessageIcon = new QLabel(pMainWidget);
    VANTORIX_DEBUG_CHECK(m_pLblMessageIcon, L"this->m_pLblMessageIcon为空", return );
    m_pLblMessageIcon->setFixedSize(16, 16);
    m_pLblMessageIcon->setScaledContents(true);
    m_pLblMessageIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pMessageLayout->addWidget(m_pLblMessageIcon, 0);
    pMessageLayout->setAlignment(m_pLblMessageIcon, Qt::AlignLeft | Qt::AlignTop);

    m_pLblMessageText = new QLabel(pMainWidget);
    VANTORIX_DEBUG_CHECK(m_pLblMessageText, L"this->m_pLblMessageText为空", return );
    detail::ApplyTextFont(*m_pLblMessageText);
    m_pLblMessageText->setWordWrap(true);
    m_pLblMessageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLblMessageText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLblMessageText->setStyleSheet(QStringLiteral("QLabel{color:rgba(40,40,51,255);}"));
    pMessageLayout->addWidget(m_pLblMessageText, 0);
    pMessageLayout->setAlignment(m_pLblMessageText, Qt::AlignTop);
    detail::NoticeAccessibility::Attach(this, detail::NoticeAccessibility::DialogKind,
                                        m_pLblMessageIcon, m_pLblMessageText);

    auto* pButtonsLayout = new QHBoxLayout;
    VANTORIX_DEBUG_CHECK(pButtonsLayout, L"pButtonsLayout为空", return );
    pButtonsLayout->setContentsMargins(8, 8, 8, 8);
    pButtonsLayout->setSpacing(8);
    pButtonsLayout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pButtonsLayout->setSizeConstraint(QLayout::SetMinimumSize);
    pContentLayout->addLayout(pButtonsLayout, 0);

    const QCursor handCursor(Qt::PointingHandCursor);
    for (const ButtonSpec& entry : kButtonRow) {
        // Parentless until the layout adopts it into the card, right below.
        auto* button = new QPushButton(QString::fromStdWString(entry.text));
        VANTORIX_DEBUG_CHECK(button, entry.missingMessage, return );
        button->setObjectName(QLatin1String(entry.objectName));
        button->setFixedHeight(24);
        if (entry.minimumWidth > 0)
            button->setMinimumWidth(entry.minimumWidth);
        button->setCursor(handCursor);
        const MessageDialogResult result = entry.result;
        connect(button, &QAbstractButton::clicked, this, [this, result] {
            m_eResult = result;
            accept();
        });
        m_mpButtons[entry.flag] = button;
        pButtonsLayout->addWidget(button, 0, Qt::Alignment());
        // Only now: re-parenting a widget that already has a sheet makes Qt drop
        // and parse that sheet again, so setting it first would parse it twice.
        button->setStyleSheet(QLatin1String(entry.styleSheet));
    }

    auto* focusMark = new detail::FocusMark(pMainWidget);
    for (const QPointer<QPushButton>& button : qAsConst(m_mpButtons))
        focusMark->Watch(button);
}

bool LumoMessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched && watched->objectName() == kMainWidgetName && watched->isWidgetType() && event
        && event->type() == QEvent::Paint) {
        auto* card = static_cast<QWidget*>(watched);
        QPainter painter(card);
        detail::PaintPanel(painter, card->rect(), detail::kCardRadius, true);
        // The card's own background fill must not square off the corners again.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LumoMessageDialog::paintEvent(QPaintEvent* event)
{
    QStyleOption option(1, QStyleOption::SO_Default);
    option.initFrom(this);
    QPainter painter(this);
    VANTORIX_DEBUG_CHECK(style(), L"style()为空", return );
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}

LumoMessageDialog* LumoMessageDialog::Get(QWidget* parent)
{
    VANTORIX_GUI_THREAD_CHECK_REVISED(return nullptr);
    if (s_pInstance.tornDown())
        return nullptr;
    if (LumoMessageDialog* previous = s_pInstance.get())
        previous->deleteLater();
    QWidget* owner = parent ? parent : s_pDefaultParent.get();
    // Without any parent the instance is a top-level window; the next Get()
    // schedules it for deletion.
    s_pInstance.set(new LumoMessageDialog(owner));
    VANTORIX_DEBUG_CHECK_REVISED(s_pInstance.get(), L"LumoMessageDialog::s_pInstance 为空",
                                 return nullptr);
    detail::KeepUntilUnload(s_pInstance.get());
    s_pInstance.get()->Resume();
    return s_pInstance.get();
}

void LumoMessageDialog::SetDefaultParent(QWidget* parent)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    s_pDefaultParent.set(parent);
}

LumoMessageDialog::MessageDialogResult
LumoMessageDialog::Show(const std::wstring& text, const MessageDialogIcon& icon, const int& buttons)
{
    VANTORIX_GUI_THREAD_CHECK(return ResultNotSet);
    // Asked again while it still runs, for instance from its finished(): Qt would
    // refuse the second exec(), and the reset below would lose the first answer.
    VANTORIX_DEBUG_CHECK(!m_bShowing, L"dialog正在显示", return ResultNotSet);
    SetMessageText(text);
    SetMessageIcon(icon);
    SetMessageButtons(buttons);
    detail::FitToContent(*this, m_szFixed, [this] { return MakeMessageScrollable(); });
    FocusPrimaryButton(m_mpButtons);
    // An earlier run's answer must not come back from a run no button ends.
    m_eResult = ResultNotSet;
    // The host may destroy the dialog (for instance with its parent) while the
    // nested event loop runs; nothing of it may be read afterwards.
    const QPointer<LumoMessageDialog> self(this);
    const bool wasVisible = isVisible();
    m_bShowing = true;
    exec();
    if (!self)
        return ResultNotSet;
    m_bShowing = false;
    // An event loop told to quit ends exec() but leaves the dialog up and modal.
    // One that was up before is an outer run's, which Qt's refused exec() left alone.
    if (!wasVisible && isVisible())
        hide();
    return m_eResult;
}

LumoMessageDialog* LumoMessageDialog::SetButtonText(QMap<MessageDialogButton, QString> texts)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    for (const ButtonEntry& entry : kApplyOrder) {
        // operator[] on purpose: a flag without a button keeps an empty entry,
        // which SetMessageButtons() then reports; a missing text reads as empty.
        QPushButton* button = m_mpButtons[entry.flag];
        if (button)
            button->setText(texts[entry.flag]);
    }
    return this;
}

LumoMessageDialog* LumoMessageDialog::ConfigDialogSize(const int& width, const int& height)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    // Bounded at once: a window larger than the screen costs its full backing store.
    const QSize screen = detail::AvailableScreenSize(*this);
    if (width > 0) {
        m_szFixed.setWidth(width);
        setFixedWidth(qMin(width, screen.width()));
    }
    if (height > 0) {
        m_szFixed.setHeight(height);
        setFixedHeight(qMin(height, screen.height()));
    }
    return this;
}

void LumoMessageDialog::SetMessageText(const std::wstring& text)
{
    VANTORIX_DEBUG_CHECK(m_pLblMessageText, L"this->m_pLblMessageText为空", return );
    detail::SetLabelText(*m_pLblMessageText, QString::fromStdWString(text));
    detail::NoticeAccessibility::MessageChanged(this);
}

void LumoMessageDialog::SetMessageIcon(const MessageDialogIcon& icon)
{
    const QString path = detail::IconPathForKind(icon);
    VANTORIX_DEBUG_CHECK(m_pLblMessageIcon, L"this->m_pLblMessageIcon为空", return );
    // The label stays visible even when emptied, so the text keeps its indent.
    detail::LoadIconIntoLabel(*m_pLblMessageIcon, path);
    detail::NoticeAccessibility::IconChanged(this, *m_pLblMessageIcon, icon);
}

void LumoMessageDialog::SetMessageButtons(const int& buttons)
{
    if (buttons == NoButton) {
        for (const QPointer<QPushButton>& item : qAsConst(m_mpButtons)) {
            VANTORIX_DEBUG_CHECK(item, L"item为空", continue);
            item->setVisible(false);
        }
        return;
    }

    for (const ButtonEntry& entry : kApplyOrder) {
        const auto found = m_mpButtons.constFind(entry.flag);
        if (found == m_mpButtons.constEnd())
            continue;
        QPushButton* button = found.value();
        VANTORIX_DEBUG_CHECK(button, entry.missingMessage, return );
        button->setVisible((buttons & entry.flag) != 0);
    }

    if (IsSingleButton(buttons)) {
        // Deliberately not undone later: the instance keeps this look.
        const QPointer<QPushButton> lone = m_mpButtons.value(MessageDialogButton(buttons));
        if (lone)
            lone->setStyleSheet(QLatin1String(kSingleButtonStyleSheet));
    }
}

void LumoMessageDialog::Resume()
{
    m_eResult = ResultNotSet;
}

bool LumoMessageDialog::MakeMessageScrollable()
{
    // Built only for a message that does not fit, and kept for later runs.
    return m_pLblMessageText && detail::MessageScrollArea::Wrap(*m_pLblMessageText);
}

void LumoMessageDialog::mousePressEvent(QMouseEvent* event)
{
    // Only the left button moves the window; the others are left to the host.
    const bool left = event && event->button() == Qt::LeftButton;
#ifdef Q_OS_WIN
    if (left && ::ReleaseCapture()) {
        QWidget* pWindow = window();
        VANTORIX_DEBUG_CHECK(pWindow, L"pWindow为空", return );
        // SC_MOVE | HTCAPTION: the system's move loop, as for a caption drag. It
        // returns once the user lets go of the mouse.
        if (pWindow->isWindow())
            ::SendMessageW(reinterpret_cast<HWND>(pWindow->winId()), WM_SYSCOMMAND, 0xF012, 0);
    }
#else
    QWidget* pWindow = window();
    VANTORIX_DEBUG_CHECK(pWindow, L"pWindow为空", return );
    if (left && pWindow->isWindow())
        m_windowDragger.Press(this, event);
#endif
    VANTORIX_DEBUG_CHECK(event, L"event为空", return );
    event->ignore();
}

void LumoMessageDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_windowDragger.Move(event)) {
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void LumoMessageDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_windowDragger.Release(event);
    QDialog::mouseReleaseEvent(event);
}

} // namespace vantorix
