#include "MessageDialogPanel.h"

#include "EnumNames.h"
#include "ResultLog.h"
#include "ScreenReaderView.h"

#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace gallery {

namespace {

const QString kSource = QStringLiteral("MessageDialog");

/// A dialog filled as Show() would fill it, through the operations the class keeps
/// for subclasses, and never shown.
class SampleMessageDialog : public vantorix::MessageDialog
{
public:
    explicit SampleMessageDialog(QWidget* parent)
        : MessageDialog(parent)
    { }
    void Fill(const QString& text, int buttons)
    {
        SetMessage(text);
        SetButtons(buttons);
    }
};

enum ParentChoice { ParentPanel, ParentWindow, ParentNone };

struct TextPreset
{
    const char* name;
    const char* text;
};

const TextPreset kPresets[] = {
    {"a question", "确定要删除这个文件吗？"},
    {"a long line (no wrapping)",
     "这一行很长，消息对话框不会自动换行，所以窗口会随着文字一起变宽，直到整行都能显示出来为止。"},
    {"two lines", "文件已保存。\n是否打开所在的文件夹？"},
    {"text that looks like rich text", "<b>粗体</b> 与 <i>斜体</i>：a < b"},
};

} // namespace

MessageDialogPanel::MessageDialogPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro
        = new QLabel(tr("One static call asks a modal question with 确定 and 取消 and returns "
                        "the button pressed; Esc or the close box return ResultNotSet. The "
                        "instance is shared per parent."),
                     this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_pCmbParent = new QComboBox(this);
    m_pCmbParent->addItem(tr("this panel"), ParentPanel);
    m_pCmbParent->addItem(tr("the main window"), ParentWindow);
    m_pCmbParent->addItem(tr("none (nullptr)"), ParentNone);
    form->addRow(tr("parent"), m_pCmbParent);

    m_pEdtTitle = new QLineEdit(QStringLiteral("提示"), this);
    form->addRow(tr("title"), m_pEdtTitle);

    auto* presets = new QComboBox(this);
    for (const TextPreset& preset : kPresets)
        presets->addItem(tr(preset.name), QString::fromUtf8(preset.text));
    form->addRow(tr("text preset"), presets);
    m_pEdtText = new QPlainTextEdit(QString::fromUtf8(kPresets[0].text), this);
    m_pEdtText->setFixedHeight(64);
    form->addRow(tr("text"), m_pEdtText);
    m_pChkEscape = new QCheckBox(tr("escape: QString::toHtmlEscaped()"), this);
    m_pChkEscape->setToolTip(tr("The label shows text that looks like rich text as rich text; "
                                "escape untrusted text to show it literally."));
    form->addRow(QString(), m_pChkEscape);

    auto* buttons = new QHBoxLayout;
    m_pChkOk = new QCheckBox(QStringLiteral("BtnOk (1)"), this);
    m_pChkCancel = new QCheckBox(QStringLiteral("BtnCancel (16)"), this);
    m_pSpnMask = new QSpinBox(this);
    m_pSpnMask->setRange(INT_MIN, INT_MAX);
    m_pSpnMask->setToolTip(tr("The int handed to Show; bits other than 1 and 16 are ignored."));
    buttons->addWidget(m_pChkOk);
    buttons->addWidget(m_pChkCancel);
    buttons->addWidget(new QLabel(tr("mask"), this));
    buttons->addWidget(m_pSpnMask);
    buttons->addStretch(1);
    form->addRow(tr("buttons"), buttons);
    layout->addLayout(form);

    auto* show = new QPushButton(tr("MessageDialog::Show"), this);
    auto* open = new QPushButton(tr("MessageDialog::Open"), this);
    open->setToolTip(tr("Returns at once; the answer arrives later, once. Blocks only the "
                        "parent's window."));
    auto* actions = new QHBoxLayout;
    actions->addWidget(show);
    actions->addWidget(open);
    actions->addStretch(1);
    layout->addLayout(actions);
    // A sample as the options stand: a subclass may fill the dialog without showing it.
    auto* spoken = new ScreenReaderView(
        [this](QWidget* holder) -> QWidget* {
            auto* sample = new SampleMessageDialog(holder);
            sample->setWindowTitle(m_pEdtTitle->text());
            QString text = m_pEdtText->toPlainText();
            if (m_pChkEscape->isChecked())
                text = text.toHtmlEscaped();
            sample->Fill(text, m_pSpnMask->value());
            return sample;
        },
        this);
    layout->addWidget(spoken->Framed());
    connect(m_pEdtTitle, &QLineEdit::textChanged, spoken, &ScreenReaderView::Refresh);
    connect(m_pEdtText, &QPlainTextEdit::textChanged, spoken, &ScreenReaderView::Refresh);
    connect(m_pChkEscape, &QCheckBox::toggled, spoken, &ScreenReaderView::Refresh);
    connect(m_pSpnMask, QOverload<int>::of(&QSpinBox::valueChanged), spoken,
            &ScreenReaderView::Refresh);
    layout->addStretch(1);

    connect(presets, QOverload<int>::of(&QComboBox::activated), this, [this, presets](int index) {
        m_pEdtText->setPlainText(presets->itemData(index).toString());
    });
    connect(m_pChkOk, &QCheckBox::toggled, this, &MessageDialogPanel::SyncMaskFromBoxes);
    connect(m_pChkCancel, &QCheckBox::toggled, this, &MessageDialogPanel::SyncMaskFromBoxes);
    connect(m_pSpnMask, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MessageDialogPanel::SyncBoxesFromMask);
    connect(show, &QPushButton::clicked, this, &MessageDialogPanel::Show);
    connect(open, &QPushButton::clicked, this, &MessageDialogPanel::Open);

    m_pSpnMask->setValue(vantorix::MessageDialog::BtnOk | vantorix::MessageDialog::BtnCancel);
}

QWidget* MessageDialogPanel::ChosenParent()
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

void MessageDialogPanel::SyncMaskFromBoxes()
{
    int mask = m_pSpnMask->value();
    mask = m_pChkOk->isChecked() ? mask | vantorix::MessageDialog::BtnOk
                                 : mask & ~int(vantorix::MessageDialog::BtnOk);
    mask = m_pChkCancel->isChecked() ? mask | vantorix::MessageDialog::BtnCancel
                                     : mask & ~int(vantorix::MessageDialog::BtnCancel);
    m_pSpnMask->setValue(mask);
}

void MessageDialogPanel::SyncBoxesFromMask(int mask)
{
    const QSignalBlocker okBlocker(m_pChkOk);
    const QSignalBlocker cancelBlocker(m_pChkCancel);
    m_pChkOk->setChecked(mask & vantorix::MessageDialog::BtnOk);
    m_pChkCancel->setChecked(mask & vantorix::MessageDialog::BtnCancel);
}

QString MessageDialogPanel::ChosenText() const
{
    QString text = m_pEdtText->toPlainText();
    // The label shows rich-text-looking strings as rich text, as QMessageBox does.
    if (m_pChkEscape->isChecked())
        text = text.toHtmlEscaped();
    return text;
}

void MessageDialogPanel::Show()
{
    const vantorix::MessageDialog::MessageDialogResult result = vantorix::MessageDialog::Show(
        ChosenParent(), m_pEdtTitle->text(), ChosenText(), m_pSpnMask->value());
    m_pResults->Add(kSource,
                    tr("Show(mask %1) returned %2")
                        .arg(m_pSpnMask->value())
                        .arg(EnumKey<vantorix::MessageDialog::MessageDialogResult>(result)));
}

void MessageDialogPanel::Open()
{
    const int mask = m_pSpnMask->value();
    // The panel is the context: were it destroyed first, the question would close
    // and nothing would be called.
    vantorix::MessageDialog::Open(
        ChosenParent(), m_pEdtTitle->text(), ChosenText(), mask, this,
        [this, mask](vantorix::MessageDialog::MessageDialogResult result) {
            if (m_pResults)
                m_pResults->Add(
                    kSource,
                    tr("Open(mask %1) answered %2")
                        .arg(mask)
                        .arg(EnumKey<vantorix::MessageDialog::MessageDialogResult>(result)));
        });
    m_pResults->Add(kSource, tr("Open(mask %1) returned at once").arg(mask));
}

} // namespace gallery
