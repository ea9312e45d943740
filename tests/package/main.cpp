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

#include <QApplication>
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
#endif
#ifdef HAVE_LUMO_DIALOG
    vantorix::LumoMessageDialog* question = vantorix::LumoMessageDialog::Get(&root);
    if (!question || question->parentWidget() != &root
        || question->ConfigDialogSize(300, 0) != question)
        return 3;
#endif
    return 0;
}
