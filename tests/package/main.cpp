// Uses every public header the package installs, then exits with 0 when a
// library symbol and a resource of the collection are reachable.
#include <HadroDevService/DebugMessageMgr.h>
#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixElementUI/WidgetUtils.h>
#include <VantoRixInfo/VantoRixInfoExport.h>
#if __has_include(<VantoRixInfo/Dialogs/MessageDialog.h>)
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>
#define HAVE_DIALOGS 1
#endif
#if __has_include(<VantoRixInfo/Dialogs/LumoMessageDialog.h>)
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#define HAVE_LUMO_DIALOG 1
#endif
#if __has_include(<VantoRixInfo/Bulletins/LumoBulletin.h>)
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#define HAVE_BULLETINS 1
#endif

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget root;
    QWidget child(&root);
    if (vantorix::WidgetUtils::GetRootWidget(&child) != &root)
        return 1;
#ifdef HAVE_DIALOGS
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
#endif
#ifdef HAVE_LUMO_DIALOG
    vantorix::LumoMessageDialog* question = vantorix::LumoMessageDialog::Get(&root);
    if (!question || question->parentWidget() != &root
        || question->ConfigDialogSize(300, 0) != question)
        return 3;
#endif
#ifdef HAVE_BULLETINS
    vantorix::LumoBulletin::SingleShot(L"ready", vantorix::LumoBulletin::Info, 0, &root);
    if (root.findChildren<vantorix::LumoBulletin*>().size() != 1)
        return 4;
#endif
    return 0;
}
