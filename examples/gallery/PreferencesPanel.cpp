#include "PreferencesPanel.h"

#include "ResultLog.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Preferences.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace gallery {

namespace {

const char* MotionName(vantorix::Motion motion)
{
    switch (motion) {
    case vantorix::Motion::Full:
        return "Full";
    case vantorix::Motion::Reduced:
        return "Reduced";
    case vantorix::Motion::Off:
        return "Off";
    }
    return "?";
}

} // namespace

PreferencesPanel::PreferencesPanel(ResultLog* results, QWidget* parent)
    : QWidget(parent)
    , m_pResults(results)
    , m_originalPalette(QApplication::palette())
{
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);

    m_pCmbLanguage = new QComboBox(this);
    m_pCmbLanguage->setObjectName(QStringLiteral("PreferencesLanguage"));
    m_pCmbLanguage->addItem(QStringLiteral("中文（简体）: the source, no catalogue"),
                            QLocale(QLocale::Chinese, QLocale::China));
    m_pCmbLanguage->addItem(QStringLiteral("English"), QLocale(QLocale::English));
    m_pCmbLanguage->addItem(QStringLiteral("中文（繁體）"),
                            QLocale(QLocale::Chinese, QLocale::Taiwan));
    m_pCmbLanguage->addItem(QStringLiteral("Deutsch: no catalogue (returns false)"),
                            QLocale(QLocale::German));
    m_pCmbLanguage->addItem(tr("The system's: %1").arg(QLocale().name()), QLocale());
    form->addRow(tr("InstallTranslations"), m_pCmbLanguage);

    m_pCmbMotion = new QComboBox(this);
    m_pCmbMotion->setObjectName(QStringLiteral("PreferencesMotion"));
    for (vantorix::Motion m :
         {vantorix::Motion::Full, vantorix::Motion::Reduced, vantorix::Motion::Off})
        m_pCmbMotion->addItem(QLatin1String(MotionName(m)), int(m));
    // Starts at the default the library chose (environment, style), not at Full.
    m_pCmbMotion->setCurrentIndex(int(vantorix::CurrentMotion()));
    form->addRow(tr("SetMotion"), m_pCmbMotion);

    m_pCmbAppearance = new QComboBox(this);
    m_pCmbAppearance->setObjectName(QStringLiteral("PreferencesAppearance"));
    m_pCmbAppearance->addItem(QStringLiteral("Fixed"), int(vantorix::Appearance::Fixed));
    m_pCmbAppearance->addItem(QStringLiteral("FollowPalette"),
                              int(vantorix::Appearance::FollowPalette));
    m_pCmbAppearance->setCurrentIndex(int(vantorix::CurrentAppearance()));
    form->addRow(tr("SetAppearance"), m_pCmbAppearance);

    m_pCmbPalette = new QComboBox(this);
    m_pCmbPalette->setObjectName(QStringLiteral("PreferencesPalette"));
    m_pCmbPalette->addItem(tr("The application's own"));
    m_pCmbPalette->addItem(tr("Dark"));
    form->addRow(tr("Application palette"), m_pCmbPalette);

    m_pLblState = new QLabel(this);
    form->addRow(tr("In force"), m_pLblState);

    auto* buttons = new QHBoxLayout;
    auto* bulletin = new QPushButton(tr("Show a bulletin"), this);
    bulletin->setObjectName(QStringLiteral("PreferencesShowBulletin"));
    auto* question = new QPushButton(tr("Ask a styled question"), this);
    question->setObjectName(QStringLiteral("PreferencesAsk"));
    buttons->addWidget(bulletin);
    buttons->addWidget(question);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Where the bulletins appear.
    m_pWgtPreview = new QWidget(this);
    m_pWgtPreview->setMinimumHeight(140);
    m_pWgtPreview->setAutoFillBackground(true);
    column->addWidget(m_pWgtPreview, 1);

    connect(m_pCmbLanguage, qOverload<int>(&QComboBox::activated), this,
            [this] { ApplyLanguage(); });
    connect(m_pCmbMotion, qOverload<int>(&QComboBox::activated), this, [this] { ApplyMotion(); });
    connect(m_pCmbAppearance, qOverload<int>(&QComboBox::activated), this,
            [this] { ApplyAppearance(); });
    connect(m_pCmbPalette, qOverload<int>(&QComboBox::activated), this, [this] { ApplyPalette(); });
    connect(bulletin, &QPushButton::clicked, this, [this] { ShowBulletin(); });
    connect(question, &QPushButton::clicked, this, [this] { AskQuestion(); });
    UpdateState();
}

PreferencesPanel::~PreferencesPanel() = default;

QPalette PreferencesPanel::DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53);
    const QColor text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(90, 90, 90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

void PreferencesPanel::ApplyLanguage()
{
    const QLocale locale = m_pCmbLanguage->currentData().toLocale();
    const bool ok = vantorix::InstallTranslations(locale);
    if (m_pResults)
        m_pResults->Add(
            QStringLiteral("InstallTranslations"),
            QStringLiteral("%1 -> %2")
                .arg(locale.name(), ok ? QStringLiteral("true") : QStringLiteral("false")));
    UpdateState();
}

void PreferencesPanel::ApplyMotion()
{
    vantorix::SetMotion(vantorix::Motion(m_pCmbMotion->currentData().toInt()));
    UpdateState();
}

void PreferencesPanel::ApplyAppearance()
{
    vantorix::SetAppearance(vantorix::Appearance(m_pCmbAppearance->currentData().toInt()));
    UpdateState();
}

void PreferencesPanel::ApplyPalette()
{
    QApplication::setPalette(m_pCmbPalette->currentIndex() == 1 ? DarkPalette()
                                                                : m_originalPalette);
    UpdateState();
}

void PreferencesPanel::ShowBulletin()
{
    vantorix::LumoBulletin::SingleShot(L"文件已保存", vantorix::LumoBulletin::Success, 2500,
                                       m_pWgtPreview);
}

void PreferencesPanel::AskQuestion()
{
    using vantorix::LumoMessageDialog;
    LumoMessageDialog* dialog = LumoMessageDialog::Get(window());
    if (!dialog)
        return;
    const LumoMessageDialog::MessageDialogResult result
        = dialog->Show(L"新版本已下载完成，是否立即安装？", LumoMessageDialog::Info,
                       LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
    if (m_pResults)
        m_pResults->Add(QStringLiteral("LumoMessageDialog"),
                        QStringLiteral("Show returned %1").arg(int(result)));
}

void PreferencesPanel::UpdateState()
{
    if (!m_pLblState)
        return;
    m_pLblState->setText(
        QStringLiteral("motion %1, appearance %2, \"确定\" reads \"%3\"")
            .arg(QLatin1String(MotionName(vantorix::CurrentMotion())),
                 vantorix::CurrentAppearance() == vantorix::Appearance::Fixed
                     ? QStringLiteral("Fixed")
                     : QStringLiteral("FollowPalette"),
                 QCoreApplication::translate("vantorix::LumoMessageDialog", "确定")));
}

} // namespace gallery
