#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;

namespace gallery {

class ResultLog;

/// The library's process-wide choices: the language of its captions, how much its
/// notices move and where their colours come from, with a dark palette to try the
/// last one on, and two buttons that show the result.
class PreferencesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PreferencesPanel(ResultLog* results, QWidget* parent = nullptr);
    ~PreferencesPanel() override;

    /// The dark palette the panel offers (light text on dark grey, a blue highlight).
    static QPalette DarkPalette();

private:
    void ApplyLanguage();
    void ApplyMotion();
    void ApplyAppearance();
    void ApplyPalette();
    void ShowBulletin();
    void AskQuestion();
    void UpdateState();

    QPointer<ResultLog> m_pResults;
    QPointer<QComboBox> m_pCmbLanguage;
    QPointer<QComboBox> m_pCmbMotion;
    QPointer<QComboBox> m_pCmbAppearance;
    QPointer<QComboBox> m_pCmbPalette;
    QPointer<QLabel> m_pLblState;
    QPointer<QWidget> m_pWgtPreview;
    QPalette m_originalPalette;
};

} // namespace gallery
