// A host that knows the library only through its installed package: it includes
// every public header and drives each widget once. Exit code 0 means all went well;
// each failure has a code of its own.
#include <HadroDevService/DebugMessageMgr.h>
#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixElementUI/WidgetUtils.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>
#include <VantoRixInfo/Preferences.h>

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

static_assert(QT_VERSION_MAJOR == EXPECTED_QT_MAJOR, "the package brought the wrong Qt major");

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget root;
    QWidget child(&root);
    if (vantorix::WidgetUtils::GetRootWidget(&child) != &root)
        return 1;

    vantorix::BaseDialog dialog(&root);
    if (!(dialog.windowFlags() & Qt::FramelessWindowHint))
        return 2;
    auto* button = new QPushButton(QStringLiteral("x"));
    dialog.AddBottomButton(button);
    if (button->parentWidget() != &dialog)
        return 3;

    // The static question answers through the exported class: press OK once the
    // dialog runs; a second timer ends it if that never happens.
    QTimer::singleShot(0, &root, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OkButton")))
                ok->click();
        }
    });
    QTimer::singleShot(5000, &root, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    if (vantorix::MessageDialog::Show(&root, QStringLiteral("t"), QStringLiteral("m"),
                                      vantorix::MessageDialog::BtnOk)
        != vantorix::MessageDialog::ResultOk)
        return 4;

    vantorix::LumoMessageDialog* question = vantorix::LumoMessageDialog::Get(&root);
    if (!question || question->parentWidget() != &root
        || question->ConfigDialogSize(300, 0) != question)
        return 5;

    vantorix::LumoBulletin::SingleShot(L"ready", vantorix::LumoBulletin::Info, 0, &root);
    if (root.findChildren<vantorix::LumoBulletin*>().size() != 1)
        return 6;

    auto* ballon = new vantorix::CustomBallon(&child);
    const QString key = ballon->Key();
    if (vantorix::CustomBallon::Get(key) != ballon || ballon->parentWidget() != &root)
        return 7;
    vantorix::CustomBallon::Destroy(key);
    if (vantorix::CustomBallon::Get(key) || !root.findChildren<vantorix::CustomBallon*>().isEmpty())
        return 8;

    // The image collection is registered by loading the library, with no call.
    if (QPixmap(QStringLiteral(":/images/Announcement/Info/16x16.png")).size() != QSize(16, 16))
        return 9;

    // The caption catalogues are built into the installed library too.
    if (!vantorix::InstallTranslations(QLocale(QLocale::English)))
        return 10;
    vantorix::LumoMessageDialog* english = vantorix::LumoMessageDialog::Get(&root);
    auto* ok = english ? english->findChild<QPushButton*>(QStringLiteral("ButtonOk")) : nullptr;
    if (!ok || ok->text() != QLatin1String("OK"))
        return 11;
    vantorix::SetMotion(vantorix::Motion::Off);
    vantorix::SetAppearance(vantorix::Appearance::FollowPalette);
    if (vantorix::CurrentMotion() != vantorix::Motion::Off
        || vantorix::CurrentAppearance() != vantorix::Appearance::FollowPalette)
        return 12;
    return 0;
}
