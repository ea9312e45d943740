#include "BaseDialog.h"

#include <VantoRixInfo/Internal/DebugCheck_p.h>

#include <VantoRixElementUI/TitleBar.h>

#include <QBoxLayout>
#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

namespace vantorix {

class BaseDialogPrivate
{
public:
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
    d->m_pTitleBar->SetMinBoxVisible(visible);
}

void BaseDialog::SetMaxBoxVisible(bool visible)
{
    VANTORIX_GUI_THREAD_CHECK(return );
    VANTORIX_DEBUG_CHECK(d->m_pTitleBar, L"this->m_pTitleBar为空", return );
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

void BaseDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
}

} // namespace vantorix
