#pragma once

#include <QDir>
#include <QImage>
#include <QStringList>

class QWidget;

namespace gallery {

class DebugRecordLog;

/**
 * Writes a PNG picture of every widget in its main states into one folder.
 *
 * Needs no display: run it on the offscreen platform. Modal dialogs are shown by
 * their own calls and photographed from a timer inside their modal run, then
 * ended through one of their buttons; a second timer ends any run that is still
 * going after a few seconds and counts it as a failure.
 */
class ScreenshotRenderer
{
public:
    ScreenshotRenderer(const QString& directory, DebugRecordLog* debugLog,
                       const QString& substituteFont);

    /// Renders everything; false when a picture could not be made or written.
    bool Run();
    /// The files Run() wrote, relative to the folder.
    const QStringList& Written() const { return m_written; }
    const QStringList& Failures() const { return m_failures; }

private:
    void RenderMainWindow();
    void RenderImages();
    void RenderBaseDialog();
    void RenderMessageDialogs();
    void RenderLumoMessageDialogs();
    void RenderBulletins();
    void RenderBulletinBoard();
    void RenderBallons();
    /// The styled dialog in English, and it and a bulletin following a dark palette.
    void RenderPreferences();

    /// Saves @p image as @p name; records a failure when it is null or not written.
    void Save(const QString& name, const QImage& image);
    /// @p widget's picture; a translucent one is laid over a light backdrop with
    /// @p margin pixels around it, as it appears over a host window.
    static QImage Grab(QWidget* widget, int margin = 0);
    void Fail(const QString& what);

    QDir m_directory;
    DebugRecordLog* m_debugLog = nullptr;
    QString m_substituteFont;
    QStringList m_written;
    QStringList m_failures;
};

} // namespace gallery
