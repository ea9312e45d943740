#include "BulletinPanel.h"

#include "EnumNames.h"
#include "ResultLog.h"
#include "ScreenReaderView.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gallery {

namespace {

using vantorix::LumoBulletin;

const QString kSource = QStringLiteral("LumoBulletin");

enum ParentChoice { ParentPreview, ParentWindow, ParentDock };
enum DockChoice { DockNone, DockWindow, DockPreview };

QList<LumoBulletin*> BulletinsIn(QWidget* widget)
{
    if (!widget)
        return {};
    return widget->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

BulletinPanel::BulletinPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("A bulletin appears at the top centre of its parent (or of the "
                                "dock), fades out after its delay, emits WillClose and deletes "
                                "itself. There is no queue: several bulletins overlap."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_pWgtPreview = new QWidget(this);
    m_pWgtPreview->setObjectName(QStringLiteral("BulletinPreview"));
    m_pWgtPreview->setMinimumHeight(140);
    m_pWgtPreview->setAutoFillBackground(true);
    QPalette palette = m_pWgtPreview->palette();
    palette.setColor(QPalette::Window, QColor(0xee, 0xf0, 0xf4));
    m_pWgtPreview->setPalette(palette);
    auto* previewLayout = new QVBoxLayout(m_pWgtPreview);
    auto* previewCaption = new QLabel(tr("preview area: a host widget"), m_pWgtPreview);
    previewCaption->setStyleSheet(QStringLiteral("color:#8a94a3;"));
    previewLayout->addWidget(previewCaption, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_pWgtPreview);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pCmbParent = new QComboBox(this);
    m_pCmbParent->addItem(tr("the preview area"), ParentPreview);
    m_pCmbParent->addItem(tr("the main window"), ParentWindow);
    m_pCmbParent->addItem(tr("nullptr: the dock"), ParentDock);
    form->addRow(tr("parent"), m_pCmbParent);
    m_pCmbDock = new QComboBox(this);
    m_pCmbDock->addItem(tr("none: a null parent shows nothing"), DockNone);
    m_pCmbDock->addItem(tr("the main window"), DockWindow);
    m_pCmbDock->addItem(tr("the preview area"), DockPreview);
    form->addRow(tr("SetDock"), m_pCmbDock);
    m_pEdtMessage = new QLineEdit(QStringLiteral("已复制到剪贴板"), this);
    form->addRow(tr("message"), m_pEdtMessage);
    m_pCmbIcon = new QComboBox(this);
    FillEnumCombo<LumoBulletin::BulletinIcon>(m_pCmbIcon, 7);
    m_pCmbIcon->setCurrentIndex(m_pCmbIcon->findText(QStringLiteral("Success")));
    form->addRow(tr("icon"), m_pCmbIcon);
    m_pSpnDelay = new QSpinBox(this);
    m_pSpnDelay->setRange(-1000, 600000);
    m_pSpnDelay->setSingleStep(500);
    m_pSpnDelay->setValue(3000);
    m_pSpnDelay->setSuffix(tr(" ms"));
    m_pSpnDelay->setToolTip(tr("Time until the 500 ms fade-out starts; negative counts as 0."));
    form->addRow(tr("delay"), m_pSpnDelay);
    m_pSpnCount = new QSpinBox(this);
    m_pSpnCount->setRange(1, 5);
    form->addRow(tr("how many at once"), m_pSpnCount);
    m_pSpnTotal = new QSpinBox(this);
    m_pSpnTotal->setRange(1, 1000);
    m_pSpnTotal->setValue(40);
    form->addRow(tr("progress demo: total steps"), m_pSpnTotal);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 1);
    auto* actions = new QVBoxLayout;
    auto* show = new QPushButton(tr("SingleShot"), this);
    auto* progress = new QPushButton(tr("Run progress demo"), this);
    progress->setObjectName(QStringLiteral("RunProgressDemo"));
    auto* closeAll = new QPushButton(tr("CloseLater(0) on all"), this);
    m_pLblAlive = new QLabel(this);
    actions->addWidget(show);
    actions->addWidget(progress);
    actions->addWidget(closeAll);
    actions->addWidget(m_pLblAlive);
    actions->addStretch(1);
    columns->addLayout(actions);
    layout->addLayout(columns);
    // A sample as the options stand, never shown: SingleShot into a hidden holder.
    auto* spoken = new ScreenReaderView(
        [this](QWidget* holder) -> QWidget* {
            LumoBulletin::SingleShot(m_pEdtMessage->text().toStdWString(),
                                     LumoBulletin::BulletinIcon(m_pCmbIcon->currentData().toInt()),
                                     3600000, holder);
            return holder->findChild<LumoBulletin*>();
        },
        this);
    layout->addWidget(spoken->Framed());
    connect(m_pEdtMessage, &QLineEdit::textChanged, spoken, &ScreenReaderView::Refresh);
    connect(m_pCmbIcon, QOverload<int>::of(&QComboBox::currentIndexChanged), spoken,
            &ScreenReaderView::Refresh);
    layout->addStretch(1);

    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &BulletinPanel::StepProgress);
    connect(m_pCmbDock, QOverload<int>::of(&QComboBox::activated), this, &BulletinPanel::ApplyDock);
    connect(show, &QPushButton::clicked, this, &BulletinPanel::ShowBulletins);
    connect(progress, &QPushButton::clicked, this, &BulletinPanel::StartProgress);
    connect(closeAll, &QPushButton::clicked, this, &BulletinPanel::CloseAllLater);
}

BulletinPanel::~BulletinPanel()
{
    // The dock is process-wide; hand it back when the widgets this panel chose go.
    if (m_pDock)
        LumoBulletin::SetDock(nullptr);
}

QWidget* BulletinPanel::ChosenParent()
{
    switch (m_pCmbParent->currentData().toInt()) {
    case ParentPreview:
        return m_pWgtPreview;
    case ParentWindow:
        return window();
    default:
        return nullptr;
    }
}

QWidget* BulletinPanel::Target()
{
    QWidget* parent = ChosenParent();
    return parent ? parent : m_pDock.data();
}

void BulletinPanel::ApplyDock()
{
    switch (m_pCmbDock->currentData().toInt()) {
    case DockWindow:
        m_pDock = window();
        break;
    case DockPreview:
        m_pDock = m_pWgtPreview.data();
        break;
    default:
        m_pDock = nullptr;
        break;
    }
    LumoBulletin::SetDock(m_pDock);
    m_pResults->Add(kSource, tr("SetDock(%1)").arg(m_pCmbDock->currentText()));
}

void BulletinPanel::ShowBulletins()
{
    QWidget* parent = ChosenParent();
    QWidget* target = Target();
    const std::wstring message = m_pEdtMessage->text().toStdWString();
    const auto icon = LumoBulletin::BulletinIcon(m_pCmbIcon->currentData().toInt());
    for (int i = 0; i < m_pSpnCount->value(); ++i) {
        const QList<LumoBulletin*> before = BulletinsIn(target);
        LumoBulletin::SingleShot(message, icon, m_pSpnDelay->value(), parent);
        LumoBulletin* bulletin = Newest(target, before);
        if (!bulletin) {
            m_pResults->Add(kSource, tr("SingleShot with no parent and no dock: nothing shown"));
            return;
        }
        Watch(bulletin, ++m_nShown);
    }
}

void BulletinPanel::StartProgress()
{
    QWidget* target = Target();
    const QList<LumoBulletin*> before = BulletinsIn(target);
    // SingleShot hands nothing back: the bulletin is found among its parent's
    // children. The long delay leaves the closing to the demo.
    LumoBulletin::SingleShot(L"正在导出…", LumoBulletin::Waiting, 600000, ChosenParent());
    m_pProgressBulletin = Newest(target, before);
    if (!m_pProgressBulletin) {
        m_pResults->Add(kSource, tr("progress demo: no bulletin (no parent and no dock)"));
        return;
    }
    Watch(m_pProgressBulletin, ++m_nShown);
    m_nProgress = 0;
    m_pProgressBulletin->ConfigProgress(m_nProgress, m_pSpnTotal->value());
    m_progressTimer.start();
}

void BulletinPanel::StepProgress()
{
    if (!m_pProgressBulletin) {
        m_progressTimer.stop();
        m_pResults->Add(kSource, tr("progress demo: the bulletin went away early"));
        return;
    }
    const int total = m_pSpnTotal->value();
    m_nProgress = qMin(m_nProgress + 1, total);
    m_pProgressBulletin->ConfigProgress(m_nProgress, total);
    if (m_nProgress < total)
        return;
    m_progressTimer.stop();
    m_pProgressBulletin->ConfigIcon(LumoBulletin::Success)->ConfigMessage(L"导出完成");
    m_pProgressBulletin->CloseLater(1500);
    m_pResults->Add(kSource, tr("progress demo: %1/%1, CloseLater(1500)").arg(total));
}

void BulletinPanel::CloseAllLater()
{
    const QList<LumoBulletin*> bulletins = BulletinsIn(Target());
    for (LumoBulletin* bulletin : bulletins)
        bulletin->CloseLater(0);
    m_pResults->Add(kSource, tr("CloseLater(0) on %1 %2")
                                 .arg(bulletins.size())
                                 .arg(bulletins.size() == 1 ? tr("bulletin") : tr("bulletins")));
}

LumoBulletin* BulletinPanel::Newest(QWidget* target, const QList<LumoBulletin*>& before)
{
    const QList<LumoBulletin*> now = BulletinsIn(target);
    // Children are kept in creation order, so a new bulletin is the last one.
    if (now.isEmpty() || before.contains(now.last()))
        return nullptr;
    return now.last();
}

void BulletinPanel::Watch(LumoBulletin* bulletin, int number)
{
    QElapsedTimer shown;
    shown.start();
    connect(bulletin, &LumoBulletin::WillClose, this, [this, number, shown] {
        m_pResults->Add(kSource,
                        tr("bulletin #%1: WillClose after %2 ms").arg(number).arg(shown.elapsed()));
    });
    auto updateAlive = [this] {
        const int alive = BulletinsIn(Target()).size();
        m_pLblAlive->setText(tr("%1 %2 in the target")
                                 .arg(alive)
                                 .arg(alive == 1 ? tr("bulletin") : tr("bulletins")));
    };
    // Counted once the deletion has run, so the dying one is not among them.
    connect(bulletin, &QObject::destroyed, this,
            [this, updateAlive] { QTimer::singleShot(0, this, updateAlive); });
    updateAlive();
    m_pResults->Add(kSource, tr("bulletin #%1 shown").arg(number));
}

} // namespace gallery
