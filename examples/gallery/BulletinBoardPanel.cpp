#include "BulletinBoardPanel.h"

#include "EnumNames.h"
#include "ResultLog.h"

#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gallery {

namespace {

using vantorix::LumoBulletin;
using vantorix::LumoBulletinBoard;

const QString kSource = QStringLiteral("LumoBulletinBoard");

} // namespace

BulletinBoardPanel::BulletinBoardPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("A board stacks the bulletins of one host, newest on top, queues "
                                "those past its cap, updates a bulletin posted again under the "
                                "same key, and says why each one left. Hover a bulletin to hold "
                                "it; switch to another window and every clock stops."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_pWgtPreview = new QWidget(this);
    m_pWgtPreview->setObjectName(QStringLiteral("BulletinBoardPreview"));
    m_pWgtPreview->setMinimumHeight(260);
    m_pWgtPreview->setAutoFillBackground(true);
    QPalette palette = m_pWgtPreview->palette();
    palette.setColor(QPalette::Window, QColor(0xee, 0xf0, 0xf4));
    m_pWgtPreview->setPalette(palette);
    layout->addWidget(m_pWgtPreview);
    m_pBoard = LumoBulletinBoard::For(m_pWgtPreview);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pEdtMessage = new QLineEdit(QStringLiteral("文件已保存"), this);
    form->addRow(tr("message"), m_pEdtMessage);
    m_pCmbIcon = new QComboBox(this);
    FillEnumCombo<LumoBulletin::BulletinIcon>(m_pCmbIcon, 7);
    m_pCmbIcon->setCurrentIndex(m_pCmbIcon->findText(QStringLiteral("Success")));
    form->addRow(tr("icon"), m_pCmbIcon);
    m_pSpnDelay = new QSpinBox(this);
    m_pSpnDelay->setRange(0, 600000);
    m_pSpnDelay->setSingleStep(500);
    m_pSpnDelay->setValue(4000);
    m_pSpnDelay->setSuffix(tr(" ms"));
    form->addRow(tr("time"), m_pSpnDelay);
    m_pEdtKey = new QLineEdit(this);
    m_pEdtKey->setPlaceholderText(tr("empty: a new bulletin each time"));
    form->addRow(tr("key"), m_pEdtKey);
    m_pEdtAction = new QLineEdit(this);
    m_pEdtAction->setPlaceholderText(tr("empty: no action button"));
    form->addRow(tr("action"), m_pEdtAction);
    m_pChkClose = new QCheckBox(tr("close button"), this);
    form->addRow(QString(), m_pChkClose);
    m_pSpnVisible = new QSpinBox(this);
    m_pSpnVisible->setRange(1, 10);
    m_pSpnVisible->setValue(3);
    form->addRow(tr("SetMaximumVisible"), m_pSpnVisible);
    m_pSpnQueued = new QSpinBox(this);
    m_pSpnQueued->setRange(0, 100);
    m_pSpnQueued->setValue(50);
    form->addRow(tr("SetMaximumQueued"), m_pSpnQueued);
    m_pChkHover = new QCheckBox(tr("PauseOnHover"), this);
    m_pChkInactive = new QCheckBox(tr("PauseWhileInactive"), this);
    m_pChkReader = new QCheckBox(tr("PauseForScreenReader"), this);
    auto* pauses = new QHBoxLayout;
    for (QCheckBox* box : {m_pChkHover.data(), m_pChkInactive.data(), m_pChkReader.data()}) {
        box->setChecked(true);
        pauses->addWidget(box);
    }
    pauses->addStretch(1);
    form->addRow(tr("pause policy"), pauses);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 1);
    auto* buttons = new QVBoxLayout;
    auto* post = new QPushButton(tr("Post"), this);
    post->setObjectName(QStringLiteral("BoardPost"));
    auto* dismiss = new QPushButton(tr("Dismiss(key)"), this);
    auto* dismissAll = new QPushButton(tr("DismissAll"), this);
    m_pLblCounts = new QLabel(this);
    buttons->addWidget(post);
    buttons->addWidget(dismiss);
    buttons->addWidget(dismissAll);
    buttons->addWidget(m_pLblCounts);
    buttons->addStretch(1);
    columns->addLayout(buttons);
    layout->addLayout(columns);
    layout->addStretch(1);

    connect(post, &QPushButton::clicked, this, &BulletinBoardPanel::Post);
    connect(dismiss, &QPushButton::clicked, this, [this] {
        if (m_pBoard)
            m_pBoard->Dismiss(m_pEdtKey->text());
    });
    connect(dismissAll, &QPushButton::clicked, this, [this] {
        if (m_pBoard)
            m_pBoard->DismissAll();
    });
    for (QSpinBox* spin : {m_pSpnVisible.data(), m_pSpnQueued.data()})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &BulletinBoardPanel::ApplySettings);
    for (QCheckBox* box : {m_pChkHover.data(), m_pChkInactive.data(), m_pChkReader.data()})
        connect(box, &QCheckBox::toggled, this, &BulletinBoardPanel::ApplySettings);
    if (m_pBoard) {
        connect(m_pBoard, &LumoBulletinBoard::Dismissed, this,
                [this](const QString& key, LumoBulletinBoard::DismissReason reason) {
                    m_pResults->Add(
                        kSource,
                        tr("Dismissed(%1, %2)")
                            .arg(key, QLatin1String(
                                          QMetaEnum::fromType<LumoBulletinBoard::DismissReason>()
                                              .valueToKey(int(reason)))));
                    UpdateCounts();
                });
        connect(m_pBoard, &LumoBulletinBoard::ActionTriggered, this, [this](const QString& key) {
            m_pResults->Add(kSource, tr("ActionTriggered(%1)").arg(key));
        });
    }
    UpdateCounts();
}

void BulletinBoardPanel::Post()
{
    if (!m_pBoard)
        return;
    const QString key = m_pEdtKey->text();
    LumoBulletin* bulletin = m_pBoard->Post(
        m_pEdtMessage->text().toStdWString(),
        LumoBulletin::BulletinIcon(m_pCmbIcon->currentData().toInt()), m_pSpnDelay->value(), key);
    if (!bulletin)
        return;
    const QString action = m_pEdtAction->text();
    const QPointer<ResultLog> results = m_pResults;
    const QString shownKey = bulletin->Key();
    bulletin->ConfigAction(action, [results, shownKey] {
        if (results)
            results->Add(kSource, QStringLiteral("action callback of %1").arg(shownKey));
    });
    bulletin->ConfigCloseButton(m_pChkClose->isChecked());
    m_pResults->Add(kSource, tr("Post(..., key \"%1\") -> %2").arg(key, shownKey));
    UpdateCounts();
}

void BulletinBoardPanel::ApplySettings()
{
    if (!m_pBoard)
        return;
    m_pBoard->SetMaximumVisible(m_pSpnVisible->value());
    m_pBoard->SetMaximumQueued(m_pSpnQueued->value());
    LumoBulletinBoard::PausePolicy policy = LumoBulletinBoard::NoPause;
    if (m_pChkHover->isChecked())
        policy |= LumoBulletinBoard::PauseOnHover;
    if (m_pChkInactive->isChecked())
        policy |= LumoBulletinBoard::PauseWhileInactive;
    if (m_pChkReader->isChecked())
        policy |= LumoBulletinBoard::PauseForScreenReader;
    m_pBoard->SetPausePolicy(policy);
    UpdateCounts();
}

void BulletinBoardPanel::UpdateCounts()
{
    if (m_pBoard)
        m_pLblCounts->setText(
            tr("%1 visible, %2 queued").arg(m_pBoard->VisibleCount()).arg(m_pBoard->QueuedCount()));
}

} // namespace gallery
