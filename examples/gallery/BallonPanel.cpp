#include "BallonPanel.h"

#include "EnumNames.h"
#include "ResultLog.h"
#include "ScreenReaderView.h"
#include "WidgetChooser.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace gallery {

namespace {

using vantorix::CustomBallon;

const QString kSource = QStringLiteral("CustomBallon");
const QSize kPlayground(440, 260);
const QSize kAnchor(96, 28);

} // namespace

BallonPanel::BallonPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
{
    auto* layout = new QHBoxLayout(this);

    // Left: the playground with the anchors.
    auto* left = new QVBoxLayout;
    auto* intro = new QLabel(tr("A balloon sits on top of its anchor, inside the anchor's window, "
                                "and follows the anchor's moves. Every balloon has a key."),
                             this);
    intro->setWordWrap(true);
    left->addWidget(intro);

    m_pWgtPlayground = new QWidget(this);
    m_pWgtPlayground->setFixedSize(kPlayground);
    m_pWgtPlayground->setAutoFillBackground(true);
    QPalette palette = m_pWgtPlayground->palette();
    palette.setColor(QPalette::Window, QColor(0xee, 0xf0, 0xf4));
    m_pWgtPlayground->setPalette(palette);
    // Fixed places: a layout would move the anchors under their balloons without
    // telling anyone the balloons listen to.
    auto* anchorSave = new QPushButton(QStringLiteral("保存"), m_pWgtPlayground);
    anchorSave->setGeometry(QRect(QPoint(24, 48), kAnchor));
    auto* anchorName = new QLineEdit(m_pWgtPlayground);
    anchorName->setPlaceholderText(QStringLiteral("用户名"));
    anchorName->setGeometry(200, 48, 180, 28);
    m_pBtnMovable = new QPushButton(tr("move me"), m_pWgtPlayground);
    m_pBtnMovable->setGeometry(QRect(QPoint(24, 160), kAnchor));
    left->addWidget(m_pWgtPlayground);

    auto* sliders = new QFormLayout;
    sliders->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pSldX = new QSlider(Qt::Horizontal, this);
    m_pSldY = new QSlider(Qt::Horizontal, this);
    m_pSldX->setRange(0, kPlayground.width() - kAnchor.width());
    m_pSldY->setRange(0, kPlayground.height() - kAnchor.height());
    m_pSldX->setValue(24);
    m_pSldY->setValue(160);
    sliders->addRow(tr("movable anchor x"), m_pSldX);
    sliders->addRow(tr("movable anchor y"), m_pSldY);
    left->addLayout(sliders);
    left->addStretch(1);
    layout->addLayout(left, 3);

    // Right: making balloons and the registry by key.
    auto* right = new QVBoxLayout;
    auto* create = new QGroupBox(tr("New balloon"), this);
    auto* createForm = new QFormLayout(create);
    createForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pCmbAnchor = new WidgetChooser(create);
    m_pCmbAnchor->AddChoice(QStringLiteral("保存 (QPushButton)"), anchorSave);
    m_pCmbAnchor->AddChoice(QStringLiteral("用户名 (QLineEdit)"), anchorName);
    m_pCmbAnchor->AddChoice(tr("the movable anchor"), m_pBtnMovable);
    createForm->addRow(tr("anchor"), m_pCmbAnchor);
    m_pCmbIcon = new QComboBox(create);
    FillEnumCombo<CustomBallon::BallonIcon>(m_pCmbIcon, 7);
    m_pCmbIcon->setCurrentIndex(m_pCmbIcon->findText(QStringLiteral("Warning")));
    createForm->addRow(tr("icon"), m_pCmbIcon);
    m_pEdtMessage = new QLineEdit(QStringLiteral("用户名不能为空"), create);
    createForm->addRow(tr("message"), m_pEdtMessage);
    auto* createButton = new QPushButton(tr("new CustomBallon(anchor)"), create);
    createForm->addRow(createButton);
    right->addWidget(create);
    // A sample as the options stand, on an anchor in a holder that is never shown.
    auto* spoken = new ScreenReaderView(
        [this](QWidget* holder) -> QWidget* {
            auto* ballon = new CustomBallon(new QWidget(holder));
            ballon->ConfigIcon(CustomBallon::BallonIcon(m_pCmbIcon->currentData().toInt()))
                ->ConfigMessage(m_pEdtMessage->text().toStdWString());
            return ballon;
        },
        this);
    right->addWidget(spoken->Framed());
    connect(m_pEdtMessage, &QLineEdit::textChanged, spoken, &ScreenReaderView::Refresh);
    connect(m_pCmbIcon, QOverload<int>::of(&QComboBox::currentIndexChanged), spoken,
            &ScreenReaderView::Refresh);

    auto* registry = new QGroupBox(tr("By key"), this);
    auto* registryLayout = new QVBoxLayout(registry);
    m_pLstKeys = new QListWidget(registry);
    registryLayout->addWidget(m_pLstKeys, 1);
    auto* keyButtons = new QGridLayout;
    auto* find = new QPushButton(tr("Get(key)"), registry);
    auto* destroy = new QPushButton(tr("Destroy(key)"), registry);
    auto* close = new QPushButton(tr("Get(key)->close()"), registry);
    auto* destroyAll = new QPushButton(tr("Destroy all"), registry);
    keyButtons->addWidget(find, 0, 0);
    keyButtons->addWidget(destroy, 0, 1);
    keyButtons->addWidget(close, 1, 0);
    keyButtons->addWidget(destroyAll, 1, 1);
    registryLayout->addLayout(keyButtons);
    auto* typed = new QHBoxLayout;
    m_pEdtKey = new QLineEdit(registry);
    m_pEdtKey->setPlaceholderText(tr("any key, e.g. upper case"));
    auto* lookUp = new QPushButton(tr("Get"), registry);
    typed->addWidget(m_pEdtKey, 1);
    typed->addWidget(lookUp);
    registryLayout->addLayout(typed);
    right->addWidget(registry, 1);
    layout->addLayout(right, 2);

    connect(createButton, &QPushButton::clicked, this, &BallonPanel::CreateBallon);
    connect(find, &QPushButton::clicked, this, &BallonPanel::FindSelected);
    connect(destroy, &QPushButton::clicked, this, &BallonPanel::DestroySelected);
    connect(close, &QPushButton::clicked, this, &BallonPanel::CloseSelected);
    connect(destroyAll, &QPushButton::clicked, this, &BallonPanel::DestroyAll);
    connect(lookUp, &QPushButton::clicked, this, &BallonPanel::LookUpTypedKey);
    connect(m_pSldX, &QSlider::valueChanged, this, &BallonPanel::MoveAnchor);
    connect(m_pSldY, &QSlider::valueChanged, this, &BallonPanel::MoveAnchor);
}

BallonPanel::~BallonPanel()
{
    // The balloons are children of the window, not of this panel.
    for (const QString& key : qAsConst(m_keys))
        CustomBallon::Destroy(key);
}

void BallonPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SetBallonsVisible(true);
}

void BallonPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    SetBallonsVisible(false);
}

void BallonPanel::CreateBallon()
{
    QWidget* anchor = m_pCmbAnchor->CurrentWidget();
    if (!anchor)
        return;
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::BallonIcon(m_pCmbIcon->currentData().toInt()))
        ->ConfigMessage(m_pEdtMessage->text().toStdWString());
    // A balloon made while its window is shown stays hidden until asked.
    ballon->show();

    const QString key = ballon->Key();
    m_keys << key;
    m_descriptions << QStringLiteral("%1 · %2 · %3")
                          .arg(m_pCmbAnchor->currentText(), m_pCmbIcon->currentText(),
                               m_pEdtMessage->text());
    // However it ends (Destroy, close, its window), the list learns of it.
    connect(ballon, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &BallonPanel::RefreshList); });
    m_pResults->Add(kSource, tr("created %1").arg(key));
    RefreshList();
    m_pLstKeys->setCurrentRow(m_pLstKeys->count() - 1);
}

QString BallonPanel::SelectedKey() const
{
    const int row = m_pLstKeys->currentRow();
    return row >= 0 && row < m_keys.size() ? m_keys.at(row) : QString();
}

void BallonPanel::FindSelected()
{
    const QString key = SelectedKey();
    if (key.isEmpty())
        return;
    CustomBallon* ballon = CustomBallon::Get(key);
    if (!ballon) {
        m_pResults->Add(kSource, tr("Get(%1) returned nullptr").arg(key));
        return;
    }
    ballon->raise();
    m_pResults->Add(kSource, tr("Get(%1): found at (%2, %3), %4 x %5")
                                 .arg(key)
                                 .arg(ballon->x())
                                 .arg(ballon->y())
                                 .arg(ballon->width())
                                 .arg(ballon->height()));
}

void BallonPanel::DestroySelected()
{
    const QString key = SelectedKey();
    if (key.isEmpty())
        return;
    CustomBallon::Destroy(key);
    m_pResults->Add(kSource,
                    tr("Destroy(%1); Get now returns %2")
                        .arg(key, CustomBallon::Get(key) ? tr("a balloon") : tr("nullptr")));
    RefreshList();
}

void BallonPanel::CloseSelected()
{
    const QString key = SelectedKey();
    if (CustomBallon* ballon = key.isEmpty() ? nullptr : CustomBallon::Get(key)) {
        // close() deletes the balloon later; it leaves the registry with it.
        ballon->close();
        m_pResults->Add(kSource, tr("close() on %1").arg(key));
    }
}

void BallonPanel::DestroyAll()
{
    for (const QString& key : qAsConst(m_keys))
        CustomBallon::Destroy(key);
    m_pResults->Add(
        kSource,
        tr("Destroy on %1 %2").arg(m_keys.size()).arg(m_keys.size() == 1 ? tr("key") : tr("keys")));
    m_keys.clear();
    m_descriptions.clear();
    RefreshList();
}

void BallonPanel::LookUpTypedKey()
{
    const QString key = m_pEdtKey->text();
    m_pResults->Add(kSource,
                    tr("Get(\"%1\") returned %2")
                        .arg(key, CustomBallon::Get(key) ? tr("a balloon") : tr("nullptr")));
}

void BallonPanel::MoveAnchor()
{
    // move() sends the anchor a Move event, and its balloons follow.
    m_pBtnMovable->move(m_pSldX->value(), m_pSldY->value());
}

void BallonPanel::RefreshList()
{
    const int row = m_pLstKeys->currentRow();
    m_pLstKeys->clear();
    for (int i = 0; i < m_keys.size(); ++i) {
        const bool alive = CustomBallon::Get(m_keys.at(i)) != nullptr;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1  %2\n%3")
                .arg(alive ? tr("●") : tr("○"), m_keys.at(i), m_descriptions.at(i)));
        if (!alive)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        item->setToolTip(alive ? tr("Get(key) finds it") : tr("Get(key) returns nullptr"));
        m_pLstKeys->addItem(item);
    }
    m_pLstKeys->setCurrentRow(qMin(row, m_pLstKeys->count() - 1));
}

void BallonPanel::SetBallonsVisible(bool visible)
{
    for (const QString& key : qAsConst(m_keys)) {
        if (CustomBallon* ballon = CustomBallon::Get(key))
            ballon->setVisible(visible);
    }
}

} // namespace gallery
