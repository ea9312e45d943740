#include "BaseDialogPanel.h"

#include "ResultLog.h"

#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gallery {

namespace {

const QString kSource = QStringLiteral("BaseDialog");

enum CentralChoice { CentralForm, CentralLabel, CentralNone };

} // namespace

BaseDialogPanel::BaseDialogPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("The frameless dialog shell: a title bar, one central widget and a "
                                "row of bottom buttons that the host fills."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* content = new QGroupBox(tr("Content"), this);
    auto* contentForm = new QFormLayout(content);
    contentForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pCmbCentral = new QComboBox(content);
    m_pCmbCentral->addItem(tr("a form with two fields"), CentralForm);
    m_pCmbCentral->addItem(tr("a label"), CentralLabel);
    m_pCmbCentral->addItem(tr("none: SetCentralWidget(nullptr)"), CentralNone);
    contentForm->addRow(tr("Central widget"), m_pCmbCentral);
    m_pSpnMargin = new QSpinBox(content);
    m_pSpnMargin->setRange(0, 64);
    m_pSpnMargin->setValue(0);
    m_pSpnMargin->setSuffix(tr(" px"));
    contentForm->addRow(tr("SetCentralWidgetMargin"), m_pSpnMargin);
    m_pEdtTitle = new QLineEdit(content);
    m_pEdtTitle->setPlaceholderText(tr("empty: the shell clears the title"));
    contentForm->addRow(tr("Window title"), m_pEdtTitle);
    layout->addWidget(content);

    auto* bottom = new QGroupBox(tr("Bottom row"), this);
    auto* bottomForm = new QFormLayout(bottom);
    bottomForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto* stretchRow = new QHBoxLayout;
    m_pChkStretch = new QCheckBox(tr("AddBottomStretch first, factor"), bottom);
    m_pChkStretch->setChecked(true);
    m_pSpnStretch = new QSpinBox(bottom);
    m_pSpnStretch->setRange(0, 10);
    stretchRow->addWidget(m_pChkStretch);
    stretchRow->addWidget(m_pSpnStretch);
    stretchRow->addStretch(1);
    bottomForm->addRow(stretchRow);
    m_pSpnExtraButtons = new QSpinBox(bottom);
    m_pSpnExtraButtons->setRange(0, 4);
    bottomForm->addRow(tr("Extra buttons before 取消 / 确定 (AddBottomButton)"),
                       m_pSpnExtraButtons);
    m_pChkFrontButton
        = new QCheckBox(tr("PushFrontBottomButton(\"帮助\") after all others"), bottom);
    bottomForm->addRow(m_pChkFrontButton);
    layout->addWidget(bottom);

    auto* boxes = new QGroupBox(tr("Title bar boxes"), this);
    auto* boxesRow = new QHBoxLayout(boxes);
    m_pChkMinBox = new QCheckBox(tr("SetMinBoxVisible"), boxes);
    m_pChkMaxBox = new QCheckBox(tr("SetMaxBoxVisible"), boxes);
    m_pChkCloseBox = new QCheckBox(tr("SetCloseBoxVisible"), boxes);
    m_pChkCloseBox->setChecked(true);
    boxesRow->addWidget(m_pChkMinBox);
    boxesRow->addWidget(m_pChkMaxBox);
    boxesRow->addWidget(m_pChkCloseBox);
    boxesRow->addStretch(1);
    layout->addWidget(boxes);

    auto* actions = new QHBoxLayout;
    auto* runModal = new QPushButton(tr("exec()"), this);
    auto* showModeless = new QPushButton(tr("show()"), this);
    auto* provoke = new QPushButton(tr("Provoke a debug check"), this);
    provoke->setObjectName(QStringLiteral("ProvokeDebugCheck"));
    provoke->setToolTip(tr("Deletes a dialog's title bar, then calls SetCloseBoxVisible: the "
                           "shell reports the missing object instead of crashing."));
    actions->addWidget(runModal);
    actions->addWidget(showModeless);
    actions->addStretch(1);
    actions->addWidget(provoke);
    layout->addLayout(actions);
    layout->addStretch(1);

    connect(runModal, &QPushButton::clicked, this, &BaseDialogPanel::RunModal);
    connect(showModeless, &QPushButton::clicked, this, &BaseDialogPanel::ShowModeless);
    connect(provoke, &QPushButton::clicked, this, &BaseDialogPanel::ProvokeDebugCheck);
}

vantorix::BaseDialog* BaseDialogPanel::BuildDialog()
{
    auto* dialog = new vantorix::BaseDialog(this);
    dialog->SetCentralWidget(BuildCentralWidget(dialog));
    const int margin = m_pSpnMargin->value();
    dialog->SetCentralWidgetMargin(QMargins(margin, margin, margin, margin));
    if (!m_pEdtTitle->text().isEmpty())
        dialog->setWindowTitle(m_pEdtTitle->text());

    // The shell has no buttons of its own: the host decides what each one does.
    if (m_pChkStretch->isChecked())
        dialog->AddBottomStretch(m_pSpnStretch->value());
    for (int i = 1; i <= m_pSpnExtraButtons->value(); ++i) {
        auto* extra = new QPushButton(tr("选项 %1").arg(i));
        connect(extra, &QPushButton::clicked, this,
                [this, i] { m_pResults->Add(kSource, tr("extra button %1 clicked").arg(i)); });
        dialog->AddBottomButton(extra);
    }
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->AddBottomButton(cancel);
    dialog->AddBottomButton(ok);
    if (m_pChkFrontButton->isChecked()) {
        auto* help = new QPushButton(QStringLiteral("帮助"));
        connect(help, &QPushButton::clicked, this,
                [this] { m_pResults->Add(kSource, tr("帮助 clicked")); });
        dialog->PushFrontBottomButton(help);
    }

    dialog->SetMinBoxVisible(m_pChkMinBox->isChecked());
    dialog->SetMaxBoxVisible(m_pChkMaxBox->isChecked());
    dialog->SetCloseBoxVisible(m_pChkCloseBox->isChecked());
    dialog->resize(400, 240);
    return dialog;
}

QWidget* BaseDialogPanel::BuildCentralWidget(vantorix::BaseDialog* dialog)
{
    switch (m_pCmbCentral->currentData().toInt()) {
    case CentralForm: {
        auto* form = new QWidget;
        auto* layout = new QFormLayout(form);
        layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        layout->addRow(QStringLiteral("名称"), new QLineEdit(QStringLiteral("季度报告.docx")));
        layout->addRow(QStringLiteral("位置"), new QLineEdit(QStringLiteral("/home/demo/文档")));
        // Replacing the central widget hands the old one back to the caller,
        // who owns it from then on.
        auto* replace = new QPushButton(tr("Replace this central widget"));
        layout->addRow(replace);
        connect(replace, &QPushButton::clicked, dialog, [this, dialog, form] {
            auto* label = new QLabel(QStringLiteral("新的中心部件"));
            label->setAlignment(Qt::AlignCenter);
            dialog->SetCentralWidget(label);
            m_pResults->Add(kSource, tr("central widget replaced; the old one now has parent %1 "
                                        "and is deleted by the host")
                                         .arg(form->parent() ? tr("set") : tr("none")));
            form->deleteLater();
        });
        return form;
    }
    case CentralLabel: {
        auto* label = new QLabel(QStringLiteral("中心区域只放一个部件。"));
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    default:
        return nullptr;
    }
}

void BaseDialogPanel::RunModal()
{
    QPointer<vantorix::BaseDialog> dialog = BuildDialog();
    const int code = dialog->exec();
    m_pResults->Add(
        kSource,
        tr("exec() returned %1").arg(code == QDialog::Accepted ? tr("Accepted") : tr("Rejected")));
    if (dialog)
        dialog->deleteLater();
}

void BaseDialogPanel::ShowModeless()
{
    vantorix::BaseDialog* dialog = BuildDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int code) {
        m_pResults->Add(kSource,
                        tr("modeless dialog finished: %1")
                            .arg(code == QDialog::Accepted ? tr("Accepted") : tr("Rejected")));
    });
    dialog->show();
    m_pResults->Add(kSource, tr("show(): the dialog stays open while you use the gallery"));
}

void BaseDialogPanel::ProvokeDebugCheck()
{
    // Hosts may delete what they can reach; the shell notices instead of crashing.
    vantorix::BaseDialog dialog(this);
    delete dialog.findChild<vantorix::TitleBar*>();
    dialog.SetCloseBoxVisible(false);
    m_pResults->Add(kSource, tr("title bar deleted, then SetCloseBoxVisible(false) called: see "
                                "the debug-check record"));
}

} // namespace gallery
