#include "LumoMessageDialogPanel.h"

#include "EnumNames.h"
#include "ResultLog.h"
#include "ScreenReaderView.h"

#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace gallery {

namespace {

using vantorix::LumoMessageDialog;

const QString kSource = QStringLiteral("LumoMessageDialog");

enum ParentChoice { ParentPanel, ParentWindow, ParentDefault };
enum DefaultParentChoice { DefaultNone, DefaultWindow };

struct ButtonInfo
{
    LumoMessageDialog::MessageDialogButton flag;
    const char* defaultText;
};

// In the order the dialog lays them out, left to right.
const ButtonInfo kButtons[] = {
    {LumoMessageDialog::BtnCancel, "取消"}, {LumoMessageDialog::BtnJump, "跳过"},
    {LumoMessageDialog::BtnOk, "确定"},     {LumoMessageDialog::BtnNo, "否"},
    {LumoMessageDialog::BtnYes, "是"},
};

} // namespace

LumoMessageDialogPanel::LumoMessageDialogPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro
        = new QLabel(tr("The styled question: Get() builds a fresh instance, SetButtonText "
                        "and ConfigDialogSize chain, Show() runs it modally and returns the "
                        "button chosen. Drag the card to move the window; Esc returns "
                        "ResultNotSet."),
                     this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pCmbParent = new QComboBox(this);
    m_pCmbParent->addItem(tr("this panel"), ParentPanel);
    m_pCmbParent->addItem(tr("the main window"), ParentWindow);
    m_pCmbParent->addItem(tr("nullptr: the default parent"), ParentDefault);
    form->addRow(tr("Get(parent)"), m_pCmbParent);
    m_pCmbDefaultParent = new QComboBox(this);
    m_pCmbDefaultParent->addItem(tr("none (a parentless window)"), DefaultNone);
    m_pCmbDefaultParent->addItem(tr("the main window"), DefaultWindow);
    form->addRow(tr("SetDefaultParent"), m_pCmbDefaultParent);

    m_pEdtText = new QPlainTextEdit(
        QStringLiteral("当前文档有未保存的修改。关闭前是否保存这些修改？如果不保存，"
                       "自上次保存以来的修改将会丢失。"),
        this);
    m_pEdtText->setFixedHeight(64);
    form->addRow(tr("text"), m_pEdtText);
    m_pChkEscape = new QCheckBox(tr("escape: QString::toHtmlEscaped()"), this);
    m_pChkEscape->setToolTip(tr("The label shows text that looks like rich text as rich text; "
                                "escape untrusted text to show it literally."));
    form->addRow(QString(), m_pChkEscape);

    m_pCmbIcon = new QComboBox(this);
    FillEnumCombo<LumoMessageDialog::MessageDialogIcon>(m_pCmbIcon, 7);
    m_pCmbIcon->setCurrentIndex(m_pCmbIcon->findText(QStringLiteral("Warning")));
    form->addRow(tr("icon"), m_pCmbIcon);

    auto* buttonsBox = new QGroupBox(tr("Buttons"), this);
    auto* grid = new QGridLayout(buttonsBox);
    grid->addWidget(new QLabel(tr("shown"), buttonsBox), 0, 0);
    grid->addWidget(new QLabel(tr("caption"), buttonsBox), 0, 1);
    int row = 1;
    for (const ButtonInfo& button : kButtons) {
        const QString name = EnumKey<LumoMessageDialog::MessageDialogButton>(button.flag);
        auto* box
            = new QCheckBox(QStringLiteral("%1 (%2)").arg(name).arg(int(button.flag)), buttonsBox);
        auto* text = new QLineEdit(QString::fromUtf8(button.defaultText), buttonsBox);
        text->setPlaceholderText(tr("empty"));
        text->setMaximumWidth(140);
        grid->addWidget(box, row, 0);
        grid->addWidget(text, row, 1);
        m_mpButtonBoxes.insert(button.flag, box);
        m_mpButtonTexts.insert(button.flag, text);
        connect(box, &QCheckBox::toggled, this, &LumoMessageDialogPanel::SyncMaskFromBoxes);
        ++row;
    }
    m_pSpnMask = new QSpinBox(buttonsBox);
    m_pSpnMask->setRange(INT_MIN, INT_MAX);
    m_pSpnMask->setToolTip(
        tr("The int handed to Show; bits other than the five flags are ignored."));
    grid->addWidget(new QLabel(tr("mask"), buttonsBox), row, 0);
    grid->addWidget(m_pSpnMask, row, 1);
    m_pChkTexts = new QCheckBox(tr("SetButtonText(captions)"), buttonsBox);
    grid->addWidget(m_pChkTexts, row + 1, 0, 1, 2);

    m_pChkSize = new QCheckBox(tr("ConfigDialogSize(width, height)"), this);
    m_pSpnWidth = new QSpinBox(this);
    m_pSpnWidth->setRange(-1, 2000);
    m_pSpnWidth->setValue(420);
    m_pSpnHeight = new QSpinBox(this);
    m_pSpnHeight->setRange(-1, 2000);
    m_pSpnHeight->setValue(0);
    for (QSpinBox* side : {m_pSpnWidth.data(), m_pSpnHeight.data()}) {
        side->setSuffix(tr(" px"));
        side->setToolTip(tr("0 or less leaves that side to the layout"));
    }
    form->addRow(QString(), m_pChkSize);
    form->addRow(tr("width"), m_pSpnWidth);
    form->addRow(tr("height"), m_pSpnHeight);

    m_pChkDontAsk = new QCheckBox(tr("SetDontAskAgain(key)"), this);
    m_pChkDontAsk->setToolTip(tr("Adds the check box 不再询问; an answer given with it checked "
                                 "is remembered under the key and returned without asking."));
    m_pEdtDontAskKey = new QLineEdit(QStringLiteral("gallery/save-changes"), this);
    auto* reset = new QPushButton(tr("ResetDontAskAgain()"), this);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(m_pEdtDontAskKey, 1);
    keyRow->addWidget(reset);
    form->addRow(QString(), m_pChkDontAsk);
    form->addRow(tr("key"), keyRow);
    m_pChkDetails = new QCheckBox(tr("SetDetails(details)"), this);
    m_pEdtDetails = new QPlainTextEdit(
        QStringLiteral("文件：D:\\文档\\季度报告.docx\n上次保存：2024-03-18 09:41\n"
                       "未保存的修改：3 处"),
        this);
    m_pEdtDetails->setFixedHeight(56);
    form->addRow(QString(), m_pChkDetails);
    form->addRow(tr("details"), m_pEdtDetails);
    left->addLayout(form);
    left->addStretch(1);
    columns->addLayout(left, 3);
    columns->addWidget(buttonsBox, 2, Qt::AlignTop);
    layout->addLayout(columns);

    auto* show = new QPushButton(tr("Get(...)->Show(...)"), this);
    auto* open = new QPushButton(tr("Get(...)->Open(..., this, done)"), this);
    open->setToolTip(tr("Returns at once; the answer arrives in the result log. Only the "
                        "dialog's parent window is blocked."));
    auto* actions = new QHBoxLayout;
    actions->addWidget(show);
    actions->addWidget(open);
    actions->addStretch(1);
    layout->addLayout(actions);
    m_pSpoken = new ScreenReaderView(ScreenReaderView::Builder(), this);
    m_pSpoken->setText(tr("The styled dialog takes its message and icon in Show(), so it is read "
                          "when it opens: press Get(...)->Show(...)."));
    layout->addWidget(m_pSpoken->Framed());
    layout->addStretch(1);

    connect(m_pSpnMask, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &LumoMessageDialogPanel::SyncBoxesFromMask);
    connect(m_pCmbDefaultParent, QOverload<int>::of(&QComboBox::activated), this,
            &LumoMessageDialogPanel::ApplyDefaultParent);
    connect(show, &QPushButton::clicked, this, &LumoMessageDialogPanel::Show);
    connect(open, &QPushButton::clicked, this, &LumoMessageDialogPanel::Open);
    connect(reset, &QPushButton::clicked, this, [this] {
        LumoMessageDialog::ResetDontAskAgain();
        m_pResults->Add(kSource, tr("ResetDontAskAgain(): every remembered answer forgotten"));
    });

    m_pSpnMask->setValue(LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo
                         | LumoMessageDialog::BtnCancel);
}

LumoMessageDialogPanel::~LumoMessageDialogPanel()
{
    // The default parent must not outlive the window it names.
    if (m_bDefaultParentSet)
        LumoMessageDialog::SetDefaultParent(nullptr);
}

QWidget* LumoMessageDialogPanel::ChosenParent()
{
    switch (m_pCmbParent->currentData().toInt()) {
    case ParentPanel:
        return this;
    case ParentWindow:
        return window();
    default:
        return nullptr;
    }
}

void LumoMessageDialogPanel::ApplyDefaultParent()
{
    QWidget* parent
        = m_pCmbDefaultParent->currentData().toInt() == DefaultWindow ? window() : nullptr;
    LumoMessageDialog::SetDefaultParent(parent);
    m_bDefaultParentSet = parent != nullptr;
    m_pResults->Add(kSource,
                    tr("SetDefaultParent(%1)").arg(parent ? tr("main window") : tr("nullptr")));
}

void LumoMessageDialogPanel::SyncMaskFromBoxes()
{
    int mask = m_pSpnMask->value();
    for (auto it = m_mpButtonBoxes.cbegin(); it != m_mpButtonBoxes.cend(); ++it)
        mask = it.value()->isChecked() ? mask | it.key() : mask & ~it.key();
    m_pSpnMask->setValue(mask);
}

void LumoMessageDialogPanel::SyncBoxesFromMask(int mask)
{
    for (auto it = m_mpButtonBoxes.cbegin(); it != m_mpButtonBoxes.cend(); ++it) {
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(mask & it.key());
    }
}

LumoMessageDialog* LumoMessageDialogPanel::Prepare()
{
    LumoMessageDialog* dialog = LumoMessageDialog::Get(ChosenParent());
    if (!dialog) {
        m_pResults->Add(kSource, tr("Get returned nullptr"));
        return nullptr;
    }
    if (m_pChkTexts->isChecked()) {
        // Every button takes its caption from the map; a flag left out would get
        // an empty caption, so all five are always passed.
        QMap<LumoMessageDialog::MessageDialogButton, QString> texts;
        for (auto it = m_mpButtonTexts.cbegin(); it != m_mpButtonTexts.cend(); ++it)
            texts.insert(LumoMessageDialog::MessageDialogButton(it.key()), it.value()->text());
        dialog->SetButtonText(texts);
    }
    if (m_pChkSize->isChecked())
        dialog->ConfigDialogSize(m_pSpnWidth->value(), m_pSpnHeight->value());
    if (m_pChkDontAsk->isChecked())
        dialog->SetDontAskAgain(m_pEdtDontAskKey->text());
    if (m_pChkDetails->isChecked())
        dialog->SetDetails(m_pEdtDetails->toPlainText());
    return dialog;
}

void LumoMessageDialogPanel::Open()
{
    LumoMessageDialog* dialog = Prepare();
    if (!dialog)
        return;
    QString text = m_pEdtText->toPlainText();
    if (m_pChkEscape->isChecked())
        text = text.toHtmlEscaped();
    const auto icon = LumoMessageDialog::MessageDialogIcon(m_pCmbIcon->currentData().toInt());
    const int buttons = m_pSpnMask->value();
    const QString iconName = m_pCmbIcon->currentText();
    // The panel is the context: closed with the gallery, the question goes unanswered.
    dialog->Open(text.toStdWString(), icon, buttons, this,
                 [this, iconName, buttons](LumoMessageDialog::MessageDialogResult result) {
                     m_pResults->Add(
                         kSource,
                         tr("Open(icon %1, buttons %2) answered %3")
                             .arg(iconName)
                             .arg(buttons)
                             .arg(EnumKey<LumoMessageDialog::MessageDialogResult>(result)));
                 });
    m_pResults->Add(kSource, tr("Open(...) returned; the question is up"));
}

void LumoMessageDialogPanel::Show()
{
    LumoMessageDialog* dialog = Prepare();
    if (!dialog)
        return;

    QString text = m_pEdtText->toPlainText();
    if (m_pChkEscape->isChecked())
        text = text.toHtmlEscaped();
    const auto icon = LumoMessageDialog::MessageDialogIcon(m_pCmbIcon->currentData().toInt());
    const int buttons = m_pSpnMask->value();
    // Read from inside the run, once the dialog is on screen.
    const QPointer<LumoMessageDialog> shown(dialog);
    QTimer::singleShot(0, m_pSpoken, [this, shown] {
        if (shown && m_pSpoken)
            m_pSpoken->Describe(shown, tr("when Show() opened it:"));
    });
    const LumoMessageDialog::MessageDialogResult result
        = dialog->Show(text.toStdWString(), icon, buttons);
    m_pResults->Add(kSource, tr("Show(icon %1, buttons %2) returned %3")
                                 .arg(m_pCmbIcon->currentText())
                                 .arg(buttons)
                                 .arg(EnumKey<LumoMessageDialog::MessageDialogResult>(result)));
}

} // namespace gallery
