#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <VantoRixElementUI/WidgetLook_p.h>
#include <VantoRixElementUI/WindowDragger.h>
#include <VantoRixInfo/Dialogs/DialogSizing_p.h>
#include <VantoRixInfo/Dialogs/FocusMark_p.h>
#include <VantoRixInfo/Dialogs/MessageScrollArea_p.h>
#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/IconKinds_p.h>
#include <VantoRixInfo/Internal/LibraryLifetime_p.h>
#include <VantoRixInfo/Internal/NoticeAccessibility_p.h>
#include <VantoRixInfo/Internal/NoticeLook_p.h>
#include <VantoRixInfo/Internal/PanelLook_p.h>
#include <VantoRixInfo/Internal/ShadowEffect_p.h>
#include <VantoRixInfo/Internal/StaticPointer_p.h>
#include <VantoRixInfo/Internal/TextSanitizer_p.h>
#include <VantoRixInfo/Internal/Translation_p.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSize>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWindow>
#include <QtGlobal>
#include <QtMath>

#include <utility>
#include <vector>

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

const char kMessageStyleSheet[] = "QLabel{color:rgba(40,40,51,255);}";

QColor CardShadowColour()
{
    QColor shadowColor(136, 146, 160);
    shadowColor.setAlphaF(0.5);
    return shadowColor;
}

// A host's style sheet on an ancestor or the application reaches every widget of
// the card. Rules on the card outrank those (a closer sheet wins whatever the
// selectors), so they pin what the card's own texts leave open: no background
// behind the texts, the 12 px font, no vertical padding in the 24 px buttons.
QString CardStyleSheet()
{
    return QString::fromLatin1(
               "%1{background:transparent;}"
               "%1 "
               "QLabel{background:transparent;border:none;padding:0px;margin:0px;" VANTORIX_FONT_CSS
               "}"
               "%1 QPushButton{padding-top:0px;padding-bottom:0px;margin:0px;}"
               "%1 QScrollArea,%1 #qt_scrollarea_viewport{background:transparent;border:none;}")
        .arg(QLatin1Char('#') + kMainWidgetName);
}

using Dlg = LumoMessageDialog;

constexpr int kButtonHeight = 24;
// The context of this dialog's captions in the catalogues.
constexpr char kTrContext[] = "vantorix::LumoMessageDialog";

// The five buttons, in the order they are built, which is also their order in the
// row and in the focus chain. A button set and a text map are applied in ascending
// flag order instead (OK, Cancel, Yes, No, Skip: where a failed check stops), and
// the first button of a run is picked by focusRank.
struct ButtonKind
{
    Dlg::MessageDialogButton flag;
    const char* objectName;
    const char* text; // the source caption, UTF-8
    Dlg::MessageDialogResult result;
    int minimumWidth; // 0: none
    const char* styleSheet;
    int focusRank; // 0 takes the first focus before 1, and so on
    const wchar_t* notBuiltMessage;
    const wchar_t* missingMessage;
};

const ButtonKind kButtons[] = {
    {Dlg::BtnCancel, "ButtonCancel", QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "取消"),
     Dlg::ResultCancel, 0, kPlainStyleSheet, 4, L"btnCancel为空",
     L"this->m_mpButtons[MessageDialogButton::BtnCancel]为空"},
    {Dlg::BtnJump, "ButtonJump", QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "跳过"),
     Dlg::ResultJump, 48, kAccentStyleSheet, 2, L"btnJump为空",
     L"this->m_mpButtons[MessageDialogButton::BtnJump]为空"},
    {Dlg::BtnOk, "ButtonOk", QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "确定"),
     Dlg::ResultOk, 48, kAccentStyleSheet, 0, L"btnOk为空",
     L"this->m_mpButtons[MessageDialogButton::BtnOk]为空"},
    {Dlg::BtnNo, "ButtonNo", QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "否"), Dlg::ResultNo,
     48, kPlainStyleSheet, 3, L"btnNo为空", L"this->m_mpButtons[MessageDialogButton::BtnNo]为空"},
    {Dlg::BtnYes, "ButtonYes", QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "是"),
     Dlg::ResultYes, 48, kAccentStyleSheet, 1, L"btnYes为空",
     L"this->m_mpButtons[MessageDialogButton::BtnYes]为空"},
};

const ButtonKind* KindOfFlag(int flag)
{
    for (const ButtonKind& kind : kButtons) {
        if (kind.flag == flag)
            return &kind;
    }
    return nullptr;
}

// The rows in ascending flag order.
template <typename Fn> void ForEachByFlag(Fn&& fn)
{
    for (int flag = Dlg::BtnOk; flag <= Dlg::BtnJump; flag <<= 1) {
        if (const ButtonKind* kind = KindOfFlag(flag))
            fn(*kind);
    }
}

// As a message box does with its default button: every Show starts on the same
// button, the accented one of the run (OK, else Yes, else Skip; No, else Cancel when
// none is shown), so Enter always answers alike, whatever was focused before.
void FocusPrimaryButton(const QMap<Dlg::MessageDialogButton, QPointer<QPushButton>>& buttons)
{
    const int count = int(sizeof(kButtons) / sizeof(kButtons[0]));
    for (int rank = 0; rank < count; ++rank) {
        for (const ButtonKind& kind : kButtons) {
            if (kind.focusRank != rank)
                continue;
            QPushButton* primary = buttons.value(kind.flag);
            if (primary && !primary->isHidden()) {
                primary->setDefault(true);
                primary->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

// A mask equal to one flag; a mask with more bits (say BtnOk | 32) is not, even
// when it shows a single button.
bool IsSingleButton(int buttons)
{
    return KindOfFlag(buttons) != nullptr;
}

// A parentless dialog shows on the screen under the pointer (QDialog centres it
// there), so it is sized for that screen, not for the one it was made on. A
// dialog the host placed itself stays where it is.
void MoveToPointerScreen(QWidget& dialog)
{
    if (dialog.parentWidget() || dialog.testAttribute(Qt::WA_Moved))
        return;
    QScreen* target = QGuiApplication::screenAt(QCursor::pos());
    if (!target || target == dialog.screen())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    dialog.setScreen(target);
#else
    if (QWindow* handle = dialog.windowHandle()) {
        handle->setScreen(target);
    } else {
        // Without a window yet, Qt 5 takes a widget's screen from where it lies.
        QRect frame = dialog.geometry();
        frame.moveCenter(target->availableGeometry().center());
        dialog.setGeometry(frame);
        // Still centred by QDialog when it shows, at the size it has then.
        dialog.setAttribute(Qt::WA_Moved, false);
    }
#endif
}

const ButtonKind* KindOfResult(int result)
{
    for (const ButtonKind& kind : kButtons) {
        if (kind.result == result)
            return &kind;
    }
    return nullptr;
}

// The parts a host asks for through SetDontAskAgain() and SetDetails(); made only then.
const char kDontAskAgainText[] = QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "不再询问");
const char kDetailsText[] = QT_TRANSLATE_NOOP("vantorix::LumoMessageDialog", "详细信息");
const QLatin1String kDontAskAgainName("LumoDialogDontAskAgain");
const QLatin1String kDetailsName("LumoDialogDetails");
const QLatin1String kDetailsToggleName("LumoDialogDetailsToggle");
const QLatin1String kDetailsTextName("LumoDialogDetailsText");
const char kDontAskAgainGroup[] = "VantoRixInfo/DontAskAgain";
constexpr int kDetailsMaxHeight = 200;

const char kCheckBoxStyleSheet[]
    = "QCheckBox{color:rgba(40,40,51,255);background:transparent;" VANTORIX_FONT_CSS "}";
const char kToggleStyleSheet[]
    = "QToolButton{color:rgba(82,145,221,255);background:transparent;" VANTORIX_FONT_CSS
      "border:none;padding:0px;}"
      "QToolButton:hover{color:rgba(45,175,205,255);}";
const char kDetailsStyleSheet[]
    = "QPlainTextEdit{color:rgba(40,40,51,255);background-color:rgba(255,255,255,255);"
      "" VANTORIX_FONT_CSS "border:1px solid rgba(217, 221, 228, 255);border-radius:2px;}";

// Not owned: the host's settings, or none for the application's own.
detail::StaticPointer<QSettings> s_pDontAskAgainStore;

template <typename Fn> void WithDontAskAgainStore(Fn&& fn)
{
    if (QSettings* store = s_pDontAskAgainStore.get()) {
        fn(*store);
        return;
    }
    QSettings store;
    fn(store);
}

// A key is one entry whatever it holds: QSettings would read '/' and '\\' as groups,
// so that forgetting "files" also forgot "files/overwrite", and "/" every answer.
// Keys without '%', '/' and '\\' are stored as they are.
QString DontAskAgainPath(const QString& key)
{
    QString entry = key;
    entry.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char('/'), QLatin1String("%2F"))
        .replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return QLatin1String(kDontAskAgainGroup) + QLatin1Char('/') + entry;
}

// Hiding or removing a child tells the layouts above only through a posted event;
// sizing the dialog right after must see the change now.
void RelayoutUpTo(QWidget* from, const QWidget* top)
{
    for (QWidget* w = from; w && w != top; w = w->parentWidget()) {
        if (QLayout* inner = w->layout()) {
            inner->invalidate();
            inner->activate();
        }
        w->updateGeometry();
    }
}

// Qt's word wrapping looks for a break again for every line it makes out of a run
// that has none, which grows with the square of the run: a hex dump or base64 blob
// of 128 Ki characters took seconds. Such text is wrapped anywhere instead; it has
// nowhere else to break.
constexpr int kLongestRunForWordWrap = 512;

bool HasLongUnbreakableRun(const QString& text)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int last = 0;
    for (int at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > kLongestRunForWordWrap)
            return true;
        last = at;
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

class LumoMessageDialogPrivate
{
public:
    QPointer<QLabel> m_pLblMessageIcon;
    QPointer<QLabel> m_pLblMessageText;
    QMap<LumoMessageDialog::MessageDialogButton, QPointer<QPushButton>> m_mpButtons;
    LumoMessageDialog::MessageDialogResult m_eResult = LumoMessageDialog::ResultNotSet;
    // A Show runs its nested event loop; a second one then is refused.
    bool m_bShowing = false;
    // The size the host fixed; 0 leaves a dimension to the layout.
    QSize m_szFixed {0, 0};
    // Once the host has set the captions they are its own, in whatever language.
    bool m_bHostCaptions = false;
    // The button that took the single-button look, 0 for none.
    int m_nLoneButton = 0;
    // Get() replaced this instance while its Show ran: it goes once that returns.
    bool m_bDeleteWhenDone = false;

    QPointer<QBoxLayout> m_pContentLayout;
    QPointer<QBoxLayout> m_pButtonsLayout;

    // One answer owed to an Open() caller.
    struct Answer
    {
        QPointer<QObject> context;
        bool guarded = false; // a context was given: its death cancels the answer
        LumoMessageDialog::ResultHandler done;
        LumoMessageDialog::MessageDialogResult result = LumoMessageDialog::ResultNotSet;
        bool own = false; // the instance's own question: it deletes itself after it
    };
    // Open() was called: the instance asks once and is then spent.
    bool m_bOpened = false;
    // Its question is on screen, waiting for the user.
    bool m_bAsking = false;
    Answer m_open;
    // Answers waiting for the event loop, handed out in order.
    std::vector<Answer> m_ready;
    bool m_bFlushPosted = false;
    QMetaObject::Connection m_finishedConnection;
    QMetaObject::Connection m_contextConnection;

    QString m_strDontAskAgainKey;
    QPointer<QCheckBox> m_pChkDontAskAgain;
    QSpacerItem* m_pDontAskAgainStretch = nullptr; // owned by m_pButtonsLayout

    QString m_strDetails;
    QPointer<QWidget> m_pWgtDetails;
    QPointer<QToolButton> m_pBtnDetails;
    QPointer<QPlainTextEdit> m_pTxtDetails;

    static void Deliver(Answer& answer)
    {
        if (answer.guarded && !answer.context)
            return;
        const LumoMessageDialog::ResultHandler done = std::move(answer.done);
        answer.done = nullptr;
        if (done)
            done(answer.result);
    }

    void Queue(LumoMessageDialog* q, Answer answer)
    {
        m_ready.push_back(std::move(answer));
        if (m_bFlushPosted)
            return;
        m_bFlushPosted = true;
        // Posted to the dialog: should it die first, its destructor hands them out.
        QMetaObject::invokeMethod(
            q, [q] { q->d->Flush(q); }, Qt::QueuedConnection);
    }

    void Flush(LumoMessageDialog* q)
    {
        m_bFlushPosted = false;
        std::vector<Answer> ready;
        ready.swap(m_ready);
        const QPointer<LumoMessageDialog> self(q);
        bool own = false;
        // A callback may destroy the dialog; the answers were taken out first.
        for (Answer& answer : ready) {
            own = own || answer.own;
            Deliver(answer);
        }
        if (own && self)
            self->deleteLater();
    }

    // The dialog is going (its parent, the application or the library first):
    // whatever is still owed is handed out now, an open question as ResultNotSet.
    void DeliverAtDestruction()
    {
        std::vector<Answer> ready;
        ready.swap(m_ready);
        if (m_bAsking) {
            m_bAsking = false;
            m_open.result = LumoMessageDialog::ResultNotSet;
            ready.push_back(std::move(m_open));
        }
        // A callback may ask this dialog again; that answer is owed as well, and
        // no event loop will bring it any more.
        while (!ready.empty()) {
            for (Answer& answer : ready)
                Deliver(answer);
            ready.clear();
            ready.swap(m_ready);
        }
    }

    // The answer stored for this question's key, when its button is in @p buttons.
    LumoMessageDialog::MessageDialogResult StoredAnswer(int buttons) const
    {
        if (m_strDontAskAgainKey.isEmpty())
            return LumoMessageDialog::ResultNotSet;
        QVariant value;
        WithDontAskAgainStore(
            [&](QSettings& store) { value = store.value(DontAskAgainPath(m_strDontAskAgainKey)); });
        if (!value.isValid())
            return LumoMessageDialog::ResultNotSet;
        bool known = false;
        const QByteArray name = value.toString().toUtf8();
        const int result = QMetaEnum::fromType<LumoMessageDialog::MessageDialogResult>().keyToValue(
            name.constData(), &known);
        if (!known) {
            qWarning("vantorix::LumoMessageDialog: the answer stored for \"%s\" names no result; "
                     "asking the question",
                     qUtf8Printable(m_strDontAskAgainKey));
            return LumoMessageDialog::ResultNotSet;
        }
        const ButtonKind* kind = KindOfResult(result);
        if (!kind || !(buttons & kind->flag))
            return LumoMessageDialog::ResultNotSet;
        return LumoMessageDialog::MessageDialogResult(result);
    }

    void StoreAnswer(LumoMessageDialog::MessageDialogResult result) const
    {
        if (m_strDontAskAgainKey.isEmpty() || !m_pChkDontAskAgain
            || !m_pChkDontAskAgain->isChecked() || result == LumoMessageDialog::ResultNotSet
            || result == LumoMessageDialog::ResultCancel)
            return;
        const char* name
            = QMetaEnum::fromType<LumoMessageDialog::MessageDialogResult>().valueToKey(result);
        if (!name)
            return;
        const QString path = DontAskAgainPath(m_strDontAskAgainKey);
        WithDontAskAgainStore([&](QSettings& store) {
            store.setValue(path, QString::fromLatin1(name));
            store.sync();
        });
    }

    // Each question starts with the box unchecked and the details folded.
    void ResetExtras()
    {
        if (m_pChkDontAskAgain)
            m_pChkDontAskAgain->setChecked(false);
        if (m_pBtnDetails)
            m_pBtnDetails->setChecked(false);
    }
};

namespace {

void Retranslate(LumoMessageDialogPrivate& d)
{
    if (d.m_pChkDontAskAgain) {
        d.m_pChkDontAskAgain->setText(detail::Tr(kTrContext, kDontAskAgainText));
        d.m_pChkDontAskAgain->setAccessibleName(detail::Tr(kTrContext, kDontAskAgainText));
    }
    if (d.m_pBtnDetails) {
        d.m_pBtnDetails->setText(detail::Tr(kTrContext, kDetailsText));
        d.m_pBtnDetails->setAccessibleName(detail::Tr(kTrContext, kDetailsText));
    }
    if (d.m_pTxtDetails)
        d.m_pTxtDetails->setAccessibleName(detail::Tr(kTrContext, kDetailsText));
    if (d.m_bHostCaptions)
        return;
    for (const ButtonKind& entry : kButtons) {
        if (QPushButton* button = d.m_mpButtons.value(entry.flag))
            button->setText(detail::Tr(kTrContext, entry.text));
    }
}

// Every colour of the dialog again, for a change of appearance or palette.
void ApplyLook(LumoMessageDialogPrivate& d, QWidget* card)
{
    if (card) {
        QPalette cardPalette = card->palette();
        cardPalette.setBrush(QPalette::All, QPalette::Window,
                             QBrush(detail::Themed(QColor(Qt::white)), Qt::SolidPattern));
        card->setPalette(cardPalette);
        if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(card->graphicsEffect()))
            shadow->setColor(detail::Themed(CardShadowColour()));
        card->update();
    }
    if (d.m_pLblMessageText)
        d.m_pLblMessageText->setStyleSheet(detail::Themed(kMessageStyleSheet));
    for (const ButtonKind& entry : kButtons) {
        if (QPushButton* button = d.m_mpButtons.value(entry.flag))
            button->setStyleSheet(detail::Themed(
                entry.flag == d.m_nLoneButton ? kSingleButtonStyleSheet : entry.styleSheet));
    }
    if (d.m_pChkDontAskAgain)
        d.m_pChkDontAskAgain->setStyleSheet(detail::Themed(kCheckBoxStyleSheet));
    if (d.m_pBtnDetails)
        d.m_pBtnDetails->setStyleSheet(detail::Themed(kToggleStyleSheet));
    if (d.m_pTxtDetails)
        d.m_pTxtDetails->setStyleSheet(detail::Themed(kDetailsStyleSheet));
}

} // namespace

LumoMessageDialog::LumoMessageDialog(QWidget* parent, Qt::WindowFlags f)
    : QDialog(parent, f)
    , d(new LumoMessageDialogPrivate)
{
    Init();
    // A press anywhere that reaches the dialog moves it (the buttons keep theirs).
    WindowDragger::Attach(this);
}

LumoMessageDialog::~LumoMessageDialog()
{
    // A context that dies after this (the dialog itself, or one of its children)
    // must not reach the private part, which goes before the widget does.
    disconnect(d->m_contextConnection);
    disconnect(d->m_finishedConnection);
    detail::NoticeAccessibility::SetRefresh(this, {});
    d->DeliverAtDestruction();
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
    // Never seen (the paint filter below draws the card and stops the fill), but
    // kept: hosts that read the card's palette or fill flag find what they expect.
    QPalette cardPalette = palette();
    cardPalette.setBrush(QPalette::All, QPalette::Window,
                         QBrush(detail::Themed(QColor(Qt::white)), Qt::SolidPattern));
    pMainWidget->setPalette(cardPalette);
    pMainWidget->setAutoFillBackground(true);
    pMainWidget->setStyleSheet(CardStyleSheet());

    QGraphicsDropShadowEffect* mainwidgetShadowEffect = new detail::ShadowEffect(pMainWidget);
    VANTORIX_DEBUG_CHECK(mainwidgetShadowEffect, L"mainwidgetShadowEffect为空", return );
    mainwidgetShadowEffect->setOffset(0.0, 0.0);
    mainwidgetShadowEffect->setColor(detail::Themed(CardShadowColour()));
    mainwidgetShadowEffect->setBlurRadius(12.0);
    pMainWidget->setGraphicsEffect(mainwidgetShadowEffect);

    auto* pContentLayout = new QVBoxLayout;
    VANTORIX_DEBUG_CHECK(pContentLayout, L"pContentLayout为空", return );
    pContentLayout->setContentsMargins(0, 0, 0, 0);
    pContentLayout->setSpacing(0);
    pMainWidget->setLayout(pContentLayout);
    d->m_pContentLayout = pContentLayout;

    auto* pMessageLayout = new QHBoxLayout;
    VANTORIX_DEBUG_CHECK(pMessageLayout, L"pMessageLayout为空", return );
    pMessageLayout->setContentsMargins(16, 16, 16, 16);
    pMessageLayout->setSpacing(4);
    pContentLayout->addLayout(pMessageLayout, 0);

    d->m_pLblMessageIcon = new QLabel(pMainWidget);
    VANTORIX_DEBUG_CHECK(d->m_pLblMessageIcon, L"this->m_pLblMessageIcon为空", return );
    d->m_pLblMessageIcon->setFixedSize(16, 16);
    d->m_pLblMessageIcon->setScaledContents(true);
    d->m_pLblMessageIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pMessageLayout->addWidget(d->m_pLblMessageIcon, 0);
    pMessageLayout->setAlignment(d->m_pLblMessageIcon, Qt::AlignLeft | Qt::AlignTop);

    d->m_pLblMessageText = new QLabel(pMainWidget);
    VANTORIX_DEBUG_CHECK(d->m_pLblMessageText, L"this->m_pLblMessageText为空", return );
    detail::ApplyTextFont(*d->m_pLblMessageText);
    d->m_pLblMessageText->setWordWrap(true);
    d->m_pLblMessageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->m_pLblMessageText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    d->m_pLblMessageText->setStyleSheet(detail::Themed(kMessageStyleSheet));
    pMessageLayout->addWidget(d->m_pLblMessageText, 0);
    pMessageLayout->setAlignment(d->m_pLblMessageText, Qt::AlignTop);
    detail::NoticeAccessibility::Attach(this, detail::NoticeAccessibility::DialogKind,
                                        d->m_pLblMessageIcon, d->m_pLblMessageText);

    auto* pButtonsLayout = new QHBoxLayout;
    VANTORIX_DEBUG_CHECK(pButtonsLayout, L"pButtonsLayout为空", return );
    pButtonsLayout->setContentsMargins(8, 8, 8, 8);
    pButtonsLayout->setSpacing(8);
    pButtonsLayout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pButtonsLayout->setSizeConstraint(QLayout::SetMinimumSize);
    pContentLayout->addLayout(pButtonsLayout, 0);
    d->m_pButtonsLayout = pButtonsLayout;

    const QCursor handCursor(Qt::PointingHandCursor);
    for (const ButtonKind& entry : kButtons) {
        // Parentless until the layout adopts it into the card, right below.
        auto* button = new QPushButton(detail::Tr(kTrContext, entry.text));
        VANTORIX_DEBUG_CHECK(button, entry.notBuiltMessage, return );
        button->setObjectName(QLatin1String(entry.objectName));
        button->setFixedHeight(kButtonHeight);
        // A host's min-height or max-height rule would undo that height on every polish.
        button->installEventFilter(this);
        if (entry.minimumWidth > 0)
            button->setMinimumWidth(entry.minimumWidth);
        button->setCursor(handCursor);
        const MessageDialogResult result = entry.result;
        connect(button, &QAbstractButton::clicked, this, [this, result] {
            d->m_eResult = result;
            accept();
        });
        d->m_mpButtons[entry.flag] = button;
        pButtonsLayout->addWidget(button, 0, Qt::Alignment());
        // Only now: re-parenting a widget that already has a sheet makes Qt drop
        // and parse that sheet again, so setting it first would parse it twice.
        button->setStyleSheet(detail::Themed(entry.styleSheet));
    }

    auto* focusMark = new detail::FocusMark(pMainWidget);
    for (const QPointer<QPushButton>& button : qAsConst(d->m_mpButtons))
        focusMark->Watch(button);

    detail::NoticeAccessibility::SetRefresh(this, [this](int eventType) {
        if (eventType == QEvent::LanguageChange)
            Retranslate(*d);
        if (eventType == detail::kAppearanceChanged
            || (eventType == QEvent::ApplicationPaletteChange && detail::FollowsPalette()))
            ApplyLook(*d, findChild<QWidget*>(kMainWidgetName));
    });
}

bool LumoMessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event's type first: comparing names for every event of every watched
    // object is what a filter would otherwise spend its time on.
    if (event && event->type() == QEvent::Paint && watched && watched->isWidgetType()
        && watched->objectName() == kMainWidgetName) {
        auto* card = static_cast<QWidget*>(watched);
        QPainter painter(card);
        detail::PaintPanel(painter, card->rect(), detail::kCardRadius, true,
                           detail::Themed(QColor(Qt::white)));
        // The card's own background fill must not square off the corners again.
        return true;
    }
    if (event && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        && watched && watched->inherits("QPushButton")
        && d->m_mpButtons.key(static_cast<QPushButton*>(watched), NoButton) != NoButton) {
        auto* button = static_cast<QWidget*>(watched);
        // The style applies a sheet's sizes while the button handles its Polish, so
        // that one is handled here first and the height put back after it.
        const bool handled = event->type() == QEvent::Polish && watched->event(event);
        if (button->minimumHeight() != kButtonHeight || button->maximumHeight() != kButtonHeight)
            button->setFixedHeight(kButtonHeight);
        if (handled)
            return true;
    }
    // Watched only while an Open() question waits: hidden by hand, it would never
    // be answered. Rejected from the event loop, not inside the hide.
    if (watched == this && event && event->type() == QEvent::Hide && d->m_bAsking) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (d->m_bAsking && isHidden())
                    reject();
            },
            Qt::QueuedConnection);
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
    if (LumoMessageDialog* previous = s_pInstance.get()) {
        // One still asking finishes first: deleting it would end its run under the
        // caller, who then reads no answer.
        if (previous->d->m_bShowing)
            previous->d->m_bDeleteWhenDone = true;
        else if (!previous->d->m_bOpened)
            previous->deleteLater();
    }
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
    VANTORIX_DEBUG_CHECK(!d->m_bShowing && !d->m_bOpened, L"dialog正在显示", return ResultNotSet);
    const MessageDialogResult stored = d->StoredAnswer(buttons);
    if (stored != ResultNotSet)
        return stored;
    PrepareQuestion(text, icon, buttons);
    // An earlier run's answer must not come back from a run no button ends.
    d->m_eResult = ResultNotSet;
    // The host may destroy the dialog (for instance with its parent) while the
    // nested event loop runs; nothing of it may be read afterwards.
    const QPointer<LumoMessageDialog> self(this);
    const bool wasVisible = isVisible();
    d->m_bShowing = true;
    exec();
    if (!self)
        return ResultNotSet;
    d->m_bShowing = false;
    // An event loop told to quit ends exec() but leaves the dialog up and modal.
    // One that was up before is an outer run's, which Qt's refused exec() left alone.
    if (!wasVisible && isVisible())
        hide();
    d->StoreAnswer(d->m_eResult);
    if (d->m_bDeleteWhenDone)
        deleteLater();
    return d->m_eResult;
}

void LumoMessageDialog::PrepareQuestion(const std::wstring& text, const MessageDialogIcon& icon,
                                        const int& buttons)
{
    d->ResetExtras();
    MoveToPointerScreen(*this);
    SetMessageText(text);
    SetMessageIcon(icon);
    SetMessageButtons(buttons);
    detail::FitToContent(*this, d->m_szFixed, [this] { return MakeMessageScrollable(); });
    FocusPrimaryButton(d->m_mpButtons);
}

void LumoMessageDialog::Open(const std::wstring& text, const MessageDialogIcon& icon,
                             const int& buttons, const QObject* context, ResultHandler done)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    LumoMessageDialogPrivate::Answer answer;
    answer.context = const_cast<QObject*>(context);
    answer.guarded = context != nullptr;
    answer.done = std::move(done);
    if (d->m_bShowing || d->m_bOpened) {
        qWarning("vantorix::LumoMessageDialog::Open: the dialog is already showing; "
                 "the question is answered with ResultNotSet");
        d->Queue(this, std::move(answer));
        return;
    }
    d->m_bOpened = true;
    const MessageDialogResult stored = d->StoredAnswer(buttons);
    if (stored != ResultNotSet) {
        answer.result = stored;
        answer.own = true;
        d->Queue(this, std::move(answer));
        return;
    }
    PrepareQuestion(text, icon, buttons);
    d->m_eResult = ResultNotSet;
    d->m_open = std::move(answer);
    d->m_bAsking = true;

    // Every way the question ends (a button, Esc, a close request, a reject from
    // the host) passes through finished(); the answer waits for the event loop,
    // so that no callback runs inside a button's click.
    d->m_finishedConnection = connect(this, &QDialog::finished, this, [this] {
        if (!d->m_bAsking)
            return;
        d->m_bAsking = false;
        disconnect(d->m_finishedConnection);
        disconnect(d->m_contextConnection);
        removeEventFilter(this);
        d->StoreAnswer(d->m_eResult);
        LumoMessageDialogPrivate::Answer answered = std::move(d->m_open);
        d->m_open = LumoMessageDialogPrivate::Answer();
        answered.result = d->m_eResult;
        answered.own = true;
        d->Queue(this, std::move(answered));
    });
    if (context) {
        d->m_contextConnection = connect(context, &QObject::destroyed, this, [this] {
            d->m_open.done = nullptr;
            if (d->m_bAsking)
                reject();
        });
    }
    installEventFilter(this);
    // Blocks the parent's window only, as QDialog::open() does.
    setWindowModality(Qt::WindowModal);
    show();
}

LumoMessageDialog* LumoMessageDialog::SetDontAskAgain(const QString& key)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    d->m_strDontAskAgainKey = key;
    QBoxLayout* row = d->m_pButtonsLayout;
    if (key.isEmpty()) {
        if (d->m_pChkDontAskAgain) {
            d->m_pChkDontAskAgain->hide();
            if (row) {
                row->removeWidget(d->m_pChkDontAskAgain);
                if (d->m_pDontAskAgainStretch) {
                    row->removeItem(d->m_pDontAskAgainStretch);
                    delete d->m_pDontAskAgainStretch; // a layout item, not a child
                }
                row->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            d->m_pDontAskAgainStretch = nullptr;
            d->m_pChkDontAskAgain->deleteLater();
            d->m_pChkDontAskAgain.clear();
        }
        return this;
    }
    if (d->m_pChkDontAskAgain || !row)
        return this;
    // At the left end of the row: the row then spans the card, and a stretch keeps
    // the buttons at the right.
    auto* box = new QCheckBox(detail::Tr(kTrContext, kDontAskAgainText));
    box->setObjectName(kDontAskAgainName);
    box->setAccessibleName(detail::Tr(kTrContext, kDontAskAgainText));
    box->setCursor(QCursor(Qt::PointingHandCursor));
    detail::ApplyTextFont(*box);
    row->insertWidget(0, box, 0, Qt::Alignment());
    box->setStyleSheet(detail::Themed(kCheckBoxStyleSheet));
    row->insertStretch(1, 1);
    d->m_pDontAskAgainStretch = row->itemAt(1) ? row->itemAt(1)->spacerItem() : nullptr;
    row->setAlignment(Qt::AlignVCenter);
    d->m_pChkDontAskAgain = box;
    return this;
}

void LumoMessageDialog::SetDontAskAgainStore(QSettings* store)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    s_pDontAskAgainStore.set(store);
}

void LumoMessageDialog::ResetDontAskAgain(const QString& key)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    WithDontAskAgainStore([&](QSettings& store) {
        store.remove(key.isEmpty() ? QString::fromLatin1(kDontAskAgainGroup)
                                   : DontAskAgainPath(key));
        store.sync();
    });
}

LumoMessageDialog* LumoMessageDialog::SetDetails(const QString& details)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    d->m_strDetails = details;
    if (details.isEmpty()) {
        if (d->m_pWgtDetails) {
            QWidget* card = d->m_pWgtDetails->parentWidget();
            d->m_pWgtDetails->hide();
            if (d->m_pContentLayout)
                d->m_pContentLayout->removeWidget(d->m_pWgtDetails);
            d->m_pWgtDetails->deleteLater();
            d->m_pWgtDetails.clear();
            // Taken away while the question is up: the room it took goes with it.
            if (isVisible()) {
                RelayoutUpTo(card, this);
                detail::FitToContent(*this, d->m_szFixed,
                                     [this] { return MakeMessageScrollable(); });
            }
        }
        return this;
    }
    if (!d->m_pWgtDetails && d->m_pContentLayout) {
        QWidget* card = d->m_pContentLayout->parentWidget();
        auto* panel = new QWidget(card);
        panel->setObjectName(kDetailsName);
        // Clear of a host's background rules, as the card is.
        panel->setStyleSheet(QLatin1Char('#') + kDetailsName
                             + QLatin1String("{background:transparent;}"));
        auto* column = new QVBoxLayout(panel);
        // Lined up with the message: the card's 16 plus the icon's 16 and 4.
        column->setContentsMargins(36, 0, 16, 4);
        column->setSpacing(4);

        auto* toggle = new QToolButton(panel);
        toggle->setObjectName(kDetailsToggleName);
        toggle->setText(detail::Tr(kTrContext, kDetailsText));
        toggle->setAccessibleName(detail::Tr(kTrContext, kDetailsText));
        toggle->setCheckable(true);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setArrowType(Qt::RightArrow);
        toggle->setAutoRaise(true);
        toggle->setCursor(QCursor(Qt::PointingHandCursor));
        detail::ApplyTextFont(*toggle);
        toggle->setStyleSheet(detail::Themed(kToggleStyleSheet));
        column->addWidget(toggle, 0, Qt::AlignLeft);

        auto* area = new QPlainTextEdit(panel);
        area->setObjectName(kDetailsTextName);
        area->setAccessibleName(detail::Tr(kTrContext, kDetailsText));
        area->setReadOnly(true);
        area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        area->setTabChangesFocus(true);
        detail::ApplyTextFont(*area);
        area->setStyleSheet(detail::Themed(kDetailsStyleSheet));
        area->hide();
        column->addWidget(area, 0);

        // Under the message, above the buttons.
        d->m_pContentLayout->insertWidget(1, panel, 0);
        d->m_pWgtDetails = panel;
        d->m_pBtnDetails = toggle;
        d->m_pTxtDetails = area;

        connect(toggle, &QToolButton::toggled, panel, [this](bool open) {
            if (!d->m_pTxtDetails || !d->m_pBtnDetails)
                return;
            d->m_pBtnDetails->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            d->m_pTxtDetails->setVisible(open);
            RelayoutUpTo(d->m_pWgtDetails, this);
            detail::FitToContent(*this, d->m_szFixed, [this] { return MakeMessageScrollable(); });
            // Grown downwards; kept on its screen.
            if (isVisible() && screen()) {
                const QRect available = screen()->availableGeometry();
                QRect frame = frameGeometry();
                if (frame.bottom() > available.bottom())
                    frame.moveBottom(available.bottom());
                if (frame.top() < available.top())
                    frame.moveTop(available.top());
                move(frame.topLeft());
            }
        });
        // After the message (the dialog's own Ctrl+C copies it first), the details.
        if (auto* copy = findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly)) {
            connect(copy, &QShortcut::activated, panel, [this] {
                QClipboard* clipboard = QGuiApplication::clipboard();
                if (clipboard && !d->m_strDetails.isEmpty())
                    clipboard->setText(clipboard->text() + QLatin1String("\n\n") + d->m_strDetails);
            });
        }
    }
    if (d->m_pTxtDetails) {
        d->m_pTxtDetails->setWordWrapMode(HasLongUnbreakableRun(details)
                                              ? QTextOption::WrapAnywhere
                                              : QTextOption::WrapAtWordBoundaryOrAnywhere);
        d->m_pTxtDetails->setPlainText(details);
        // As tall as the text, up to the limit; longer text scrolls. Each line is
        // laid out as it will be drawn, so that a line set in a fallback font (the
        // CJK glyphs often are) counts with its own height.
        d->m_pTxtDetails->ensurePolished();
        const QFont font = d->m_pTxtDetails->font();
        qreal height = 2 * d->m_pTxtDetails->document()->documentMargin()
                       + 2 * d->m_pTxtDetails->frameWidth() + 2;
        for (QTextBlock block = d->m_pTxtDetails->document()->begin();
             block.isValid() && height < kDetailsMaxHeight; block = block.next()) {
            QTextLayout line(block.text().isEmpty() ? QStringLiteral(" ") : block.text(), font);
            line.beginLayout();
            QTextLine first = line.createLine();
            if (first.isValid())
                first.setLineWidth(QWIDGETSIZE_MAX);
            line.endLayout();
            height += first.isValid() ? first.height() : QFontMetricsF(font).height();
        }
        d->m_pTxtDetails->setFixedHeight(qMin(kDetailsMaxHeight, qCeil(height)));
    }
    return this;
}

LumoMessageDialog* LumoMessageDialog::SetButtonText(QMap<MessageDialogButton, QString> texts)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    d->m_bHostCaptions = true;
    ForEachByFlag([&](const ButtonKind& entry) {
        // operator[] on purpose: a flag without a button keeps an empty entry,
        // which SetMessageButtons() then reports; a missing text reads as empty.
        QPushButton* button = d->m_mpButtons[entry.flag];
        if (button)
            button->setText(texts[entry.flag]);
    });
    return this;
}

LumoMessageDialog* LumoMessageDialog::ConfigDialogSize(const int& width, const int& height)
{
    VANTORIX_GUI_THREAD_CHECK(return this);
    // Bounded at once: a window larger than the screen costs its full backing store.
    const QSize screen = detail::AvailableScreenSize(*this);
    if (width > 0) {
        d->m_szFixed.setWidth(width);
        setFixedWidth(qMin(width, screen.width()));
    }
    if (height > 0) {
        d->m_szFixed.setHeight(height);
        setFixedHeight(qMin(height, screen.height()));
    }
    return this;
}

void LumoMessageDialog::SetMessageText(const std::wstring& text)
{
    VANTORIX_DEBUG_CHECK(d->m_pLblMessageText, L"this->m_pLblMessageText为空", return );
    detail::SetLabelText(*d->m_pLblMessageText, QString::fromStdWString(text));
    detail::NoticeAccessibility::MessageChanged(this);
}

void LumoMessageDialog::SetMessageIcon(const MessageDialogIcon& icon)
{
    const QString path = detail::IconPathForKind(icon);
    VANTORIX_DEBUG_CHECK(d->m_pLblMessageIcon, L"this->m_pLblMessageIcon为空", return );
    // The label stays visible even when emptied, so the text keeps its indent.
    detail::LoadIconIntoLabel(*d->m_pLblMessageIcon, path);
    detail::NoticeAccessibility::IconChanged(this, *d->m_pLblMessageIcon, icon);
}

void LumoMessageDialog::SetMessageButtons(const int& buttons)
{
    if (buttons == NoButton) {
        for (const QPointer<QPushButton>& item : qAsConst(d->m_mpButtons)) {
            VANTORIX_DEBUG_CHECK(item, L"item为空", continue);
            item->setVisible(false);
        }
        return;
    }

    // Walks the present entries in ascending flag order; the first empty one stops it.
    for (auto it = d->m_mpButtons.constBegin(); it != d->m_mpButtons.constEnd(); ++it) {
        const ButtonKind* entry = KindOfFlag(it.key());
        if (!entry)
            continue;
        QPushButton* button = it.value();
        VANTORIX_DEBUG_CHECK(button, entry->missingMessage, return );
        button->setVisible((buttons & entry->flag) != 0);
    }

    if (IsSingleButton(buttons)) {
        // Deliberately not undone later: the instance keeps this look.
        const QPointer<QPushButton> lone = d->m_mpButtons.value(MessageDialogButton(buttons));
        d->m_nLoneButton = buttons;
        if (lone)
            lone->setStyleSheet(detail::Themed(kSingleButtonStyleSheet));
    }
}

void LumoMessageDialog::Resume()
{
    d->m_eResult = ResultNotSet;
}

bool LumoMessageDialog::MakeMessageScrollable()
{
    // Built only for a message that does not fit, and kept for later runs.
    return d->m_pLblMessageText && detail::MessageScrollArea::Wrap(*d->m_pLblMessageText);
}

void LumoMessageDialog::mousePressEvent(QMouseEvent* event)
{
    // The attached dragger has already taken a left press as the start of a move;
    // what is left here is to leave the press to the host.
    QWidget* pWindow = window();
    VANTORIX_DEBUG_CHECK(pWindow, L"pWindow为空", return );
    VANTORIX_DEBUG_CHECK(event, L"event为空", return );
    event->ignore();
}

void LumoMessageDialog::mouseMoveEvent(QMouseEvent* event)
{
    // A drag's moves are taken by the dragger before they get here.
    QDialog::mouseMoveEvent(event);
}

void LumoMessageDialog::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
}

} // namespace vantorix
