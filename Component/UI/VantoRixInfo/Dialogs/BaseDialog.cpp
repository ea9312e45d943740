#include "BaseDialog.h"

#include <VantoRixInfo/Internal/DebugCheck_p.h>

#include <VantoRixElementUI/TitleBar.h>

#include <QBoxLayout>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

namespace vantorix {

namespace {

/// Gives the text colour of @p light to every widget under @p parent that draws on
/// the dialog's fixed light body: Qt passes no palette on below a widget with a
/// style sheet, so a dark host palette would leave them light on light. A widget
/// whose palette or style sheet the host set, or that fills its own background, is
/// left alone with all that lies inside it.
void KeepBodyTextDark(QWidget& parent, const QPalette& light)
{
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->autoFillBackground()
            || !widget->styleSheet().isEmpty())
            continue;
        QPalette palette = widget->palette();
        bool changed = false;
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            if (palette.isBrushSet(group, QPalette::WindowText))
                continue;
            palette.setColor(group, QPalette::WindowText, light.color(group, QPalette::WindowText));
            changed = true;
        }
        if (changed)
            widget->setPalette(palette);
        KeepBodyTextDark(*widget, light);
    }
}

} // namespace

class BaseDialogPrivate
{
public:
    // Whether the host chose the boxes' visibility itself; otherwise a modal run
    // goes without minimise and maximise.
    bool m_bMinBoxChosen = false;
    bool m_bMaxBoxChosen = false;
    bool m_bBodyTextQueued = false;

    // Guarded: a host may delete any child of the frame; the checks then report it.
    QPointer<TitleBar> m_pTitleBar;
    QPointer<QHBoxLayout> m_pHCentralLayout;
    QPointer<QHBoxLayout> m_pHBottomButtonsLayout;
};

BaseDialog::BaseDialog(QWidget* parent, Qt::WindowFlags f)
    // Off the GUI thread no widget of the host is touched, not even as the parent.
    : QDialog(detail::OnGuiThread() ? parent : nullptr, f)
    , d(std::make_unique<BaseDialogPrivate>())
{
    VANTORIX_GUI_THREAD_CHECK(return );
    Init();
}

BaseDialog::~BaseDialog() = default;

void BaseDialog::Init()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Closing a dialog whose parent is hidden counts as closing the last window in
    // Qt, which would end a host whose main window is hidden (a tray application).
    setAttribute(Qt::WA_QuitOnClose, false);
    // Set before any child exists: children then take the style-sheet style when
    // they are made, instead of all being re-styled once the sheet arrives.
    setStyleSheet(QStringLiteral("QDialog{background-color:rgba(245,245,245,255);border-radius:2px;"
                                 "border:1px solid rgba(189,199,213,255);}"));

    d->m_pTitleBar = new TitleBar(this);
    VANTORIX_DEBUG_CHECK(d->m_pTitleBar, L"m_pTitleBar为空", return );
    installEventFilter(d->m_pTitleBar);

    QPalette titlePalette = d->m_pTitleBar->palette();
    titlePalette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(176, 178, 185, 255)));
    d->m_pTitleBar->setAutoFillBackground(true);
    d->m_pTitleBar->setPalette(titlePalette);
    // The bar's grey does not follow the host's palette, so neither may its title: a
    // dark palette's light text reads at under 2:1 on it. It takes the style's own
    // light palette, the colour it has under a light host palette anyway. Below a
    // widget with a style sheet Qt passes no palette on, so the label gets its own.
    if (auto* title = d->m_pTitleBar->findChild<QLabel*>(QStringLiteral("TitleBarTitle"))) {
        QPalette titleText = title->palette();
        const QPalette light = style()->standardPalette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            titleText.setColor(group, QPalette::WindowText,
                               light.color(group, QPalette::WindowText));
        title->setPalette(titleText);
    }

    // The two rows are created loose and handed to the main layout below, which
    // then owns them.
    d->m_pHCentralLayout = new QHBoxLayout();
    VANTORIX_DEBUG_CHECK(d->m_pHCentralLayout, L"m_pHCentralLayout为空", return );
    d->m_pHCentralLayout->setSpacing(0);
    d->m_pHCentralLayout->setContentsMargins(0, 0, 0, 0);

    d->m_pHBottomButtonsLayout = new QHBoxLayout();
    VANTORIX_DEBUG_CHECK(d->m_pHBottomButtonsLayout, L"m_pHBottomButtonsLayout为空", return );
    d->m_pHBottomButtonsLayout->setSpacing(8);
    d->m_pHBottomButtonsLayout->setContentsMargins(16, 8, 16, 16);
    d->m_pHBottomButtonsLayout->setSizeConstraint(QLayout::SetMinimumSize);

    auto* pVMainLayout = new QVBoxLayout();
    VANTORIX_DEBUG_CHECK(pVMainLayout, L"pVMainLayout为空", return );
    pVMainLayout->setSpacing(0);
    pVMainLayout->setContentsMargins(1, 1, 1, 1);
    pVMainLayout->addWidget(d->m_pTitleBar, 0);
    pVMainLayout->addLayout(d->m_pHCentralLayout, 0);
    pVMainLayout->addLayout(d->m_pHBottomButtonsLayout, 0);
    pVMainLayout->setAlignment(d->m_pTitleBar, Qt::AlignTop);
    pVMainLayout->setAlignment(d->m_pHBottomButtonsLayout, Qt::AlignBottom);
    setLayout(pVMainLayout);

    setMinimumSize(248, 128);
    setWindowTitle(QString());
}

void BaseDialog::SetCentralWidget(QWidget* widget)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pHCentralLayout, L"this->m_pHCentralLayout为空", return );
    // The dialog inside itself: Qt's re-parenting would recurse without end.
    VANTORIX_DEBUG_CHECK(!ContainsDialog(widget), L"widget为对话框自身或其祖先", return );
    while (QLayoutItem* item = d->m_pHCentralLayout->takeAt(0)) {
        // The replaced widget goes back to the caller: detached and hidden, alive.
        if (QWidget* old = item->widget())
            old->setParent(nullptr);
        delete item;
    }
    if (widget)
        d->m_pHCentralLayout->addWidget(widget, 0, Qt::Alignment());
}

bool BaseDialog::ContainsDialog(const QWidget* widget) const
{
    // Not isAncestorOf(): it stops at window boundaries, and the dialog is a window.
    for (const QWidget* w = this; widget && w; w = w->parentWidget()) {
        if (w == widget)
            return true;
    }
    return false;
}

void BaseDialog::AddBottomButton(QPushButton* button)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pHBottomButtonsLayout, L"this->m_pHBottomButtonsLayout为空", return );
    d->m_pHBottomButtonsLayout->addWidget(button, 0, Qt::Alignment());
}

void BaseDialog::AddBottomStretch(int stretch)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pHBottomButtonsLayout, L"this->m_pHBottomButtonsLayout为空", return );
    d->m_pHBottomButtonsLayout->addStretch(stretch);
}

void BaseDialog::PushFrontBottomButton(QPushButton* button)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pHBottomButtonsLayout, L"this->m_pHBottomButtonsLayout为空", return );
    d->m_pHBottomButtonsLayout->insertWidget(0, button, 0, Qt::Alignment());
}

void BaseDialog::SetCentralWidgetMargin(const QMargins& margins)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pHCentralLayout, L"this->m_pHCentralLayout为空", return );
    d->m_pHCentralLayout->setContentsMargins(margins);
}

void BaseDialog::SetMinBoxVisible(bool visible)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pTitleBar, L"this->m_pTitleBar为空", return );
    d->m_bMinBoxChosen = true;
    d->m_pTitleBar->SetMinBoxVisible(visible);
}

void BaseDialog::SetMaxBoxVisible(bool visible)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pTitleBar, L"this->m_pTitleBar为空", return );
    d->m_bMaxBoxChosen = true;
    d->m_pTitleBar->SetMaxBoxVisible(visible);
}

void BaseDialog::SetCloseBoxVisible(bool visible)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pTitleBar, L"this->m_pTitleBar为空", return );
    d->m_pTitleBar->SetCloseBoxVisible(visible);
}

bool BaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    Q_UNUSED(event);
    return false;
}

void BaseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again, the native window may still be where the window system left it
    // when it was hidden (a window manager hands it back at 0,0), while the widget
    // keeps the place QDialog centred it on. Qt then sends only the size, since
    // QDialog does not count its own centring as a move; the place goes too, here,
    // before the window is mapped.
    QWindow* native = windowHandle();
    if (isWindow() && native && native->position() != pos())
        native->setPosition(pos());
    // Minimising a modal dialog hides it and, with it, the window it blocks: the
    // application seems gone. Unless the host chose otherwise, a modal run has
    // only the close box; a modeless one has all three, as before.
    const bool modal = windowModality() != Qt::NonModal;
    if (d->m_pTitleBar && !d->m_bMinBoxChosen)
        d->m_pTitleBar->SetMinBoxVisible(!modal);
    if (d->m_pTitleBar && !d->m_bMaxBoxChosen)
        d->m_pTitleBar->SetMaxBoxVisible(!modal);
    KeepBodyTextDark(*this, style()->standardPalette());
    // Return presses the default button. Without one QDialog would make the first
    // button of the focus chain the default, here the left one of the bottom row,
    // usually 取消; the library's rows end with the button that says yes.
    if (!d->m_pHBottomButtonsLayout)
        return;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault())
            return;
    }
    for (int i = d->m_pHBottomButtonsLayout->count() - 1; i >= 0; --i) {
        auto* button = qobject_cast<QPushButton*>(d->m_pHBottomButtonsLayout->itemAt(i)->widget());
        if (button && !button->isHidden() && button->isEnabled()
            && button->focusPolicy() != Qt::NoFocus) {
            button->setDefault(true);
            return;
        }
    }
}

void BaseDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A live style sheet change re-polishes every child and gives each back the
    // palette it had before its first polish; once the last of them is through, the
    // body's text is made dark again.
    if (event->type() != QEvent::StyleChange || !isVisible() || d->m_bBodyTextQueued)
        return;
    d->m_bBodyTextQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->m_bBodyTextQueued = false;
            KeepBodyTextDark(*this, style()->standardPalette());
        },
        Qt::QueuedConnection);
}

void BaseDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
}

} // namespace vantorix
