// The gallery: an interactive host for every widget of VantoRixInfo, and with
// "--screenshots DIR" a renderer of their pictures that needs no display.
// "--compare A B" compares two such folders (a Qt 5 and a Qt 6 build's).

#include "DebugRecordLog.h"
#include "FontSubstitution.h"
#include "MainWindow.h"
#include "ScreenshotComparison.h"
#include "ScreenshotRenderer.h"
#include "TextlessStyle.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

struct Options
{
    bool screenshots = false;
    bool noText = false;
    QString directory;
    QStringList compare;
    bool platformGiven = false;
    bool help = false;
};

Options ParseOptions(int argc, char* argv[])
{
    // Read before QApplication exists: the platform has to be chosen first.
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--screenshots") == 0) {
            options.screenshots = true;
            if (i + 1 < argc)
                options.directory = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strncmp(arg, "--screenshots=", 14) == 0) {
            options.screenshots = true;
            options.directory = QString::fromLocal8Bit(arg + 14);
        } else if (std::strcmp(arg, "--no-text") == 0) {
            options.noText = true;
        } else if (std::strcmp(arg, "--compare") == 0) {
            for (int k = 0; k < 2 && i + 1 < argc; ++k)
                options.compare << QString::fromLocal8Bit(argv[++i]);
            if (options.compare.size() < 2)
                options.compare = QStringList {QString()};
        } else if (std::strcmp(arg, "-platform") == 0 || std::strcmp(arg, "--platform") == 0
                   || std::strncmp(arg, "-platform=", 10) == 0) {
            options.platformGiven = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        }
    }
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        options.platformGiven = true;
    return options;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    const Options options = ParseOptions(argc, argv);
    if (options.help) {
        std::printf("usage: vantorix-gallery [--screenshots DIR [--no-text]] [Qt options]\n"
                    "       vantorix-gallery --compare DIR_A DIR_B\n"
                    "  --screenshots DIR  write a PNG of every widget into DIR and exit\n"
                    "  --no-text          draw no text in them (to compare Qt 5 with Qt 6)\n"
                    "  --compare A B      compare the pictures of two folders pixel for pixel;\n"
                    "                     exit code 1 when any differs\n");
        return 0;
    }
    if (!options.compare.isEmpty()) {
        if (options.compare.size() != 2) {
            std::fprintf(stderr, "vantorix-gallery: --compare needs two folders\n");
            return 2;
        }
        return gallery::CompareScreenshots(options.compare.at(0), options.compare.at(1)) == 0 ? 0
                                                                                              : 1;
    }
    if (options.screenshots && options.directory.isEmpty()) {
        std::fprintf(stderr, "vantorix-gallery: --screenshots needs a folder\n");
        return 2;
    }
    if (options.screenshots && !HasDisplay() && !options.platformGiven)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantorix-gallery"));

    // Installed before the first widget, so that no debug check is missed.
    gallery::DebugRecordLog debugLog;
    const QString substituteFont = gallery::InstallFontSubstitution();
    if (options.screenshots && options.noText)
        gallery::TextlessStyle::Install();

    if (options.screenshots) {
        // So that a reader of the output knows which lines are no fault.
        std::fprintf(stderr,
                     "vantorix-gallery: expected below: one hadro.debug record (the "
                     "gallery picture provokes a debug check on purpose)%s\n",
                     QGuiApplication::platformName() == QLatin1String("offscreen")
                         ? ", and the offscreen platform's \"does not support "
                           "propagateSizeHints()\" notices (it cannot pass window size "
                           "limits on)"
                         : "");
        gallery::ScreenshotRenderer renderer(options.directory, &debugLog, substituteFont);
        const bool ok = renderer.Run();
        for (const QString& file : renderer.Written())
            std::printf("wrote %s\n", qPrintable(file));
        for (const QString& failure : renderer.Failures())
            std::fprintf(stderr, "vantorix-gallery: %s\n", qPrintable(failure));
        return ok ? 0 : 1;
    }

    gallery::MainWindow window(&debugLog, substituteFont);
    window.show();
    return QApplication::exec();
}
