// A small host for the accessibility-bus check (atspi_check.py): a window with a
// bulletin in it, then a styled question. It ends itself, so a client that never
// answers cannot keep it running.

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("atspi host"));
    window.resize(640, 360);
    window.show();

    QTimer::singleShot(300, &window, [&window] {
        vantorix::LumoBulletin::SingleShot(L"磁盘空间不足", vantorix::LumoBulletin::Warning, 60000,
                                           &window);
    });
    QTimer::singleShot(1200, &window, [&window] {
        vantorix::LumoMessageDialog* dialog = vantorix::LumoMessageDialog::Get(&window);
        if (!dialog)
            return;
        dialog->Show(L"是否保存修改？", vantorix::LumoMessageDialog::Warning,
                     vantorix::LumoMessageDialog::BtnYes | vantorix::LumoMessageDialog::BtnNo
                         | vantorix::LumoMessageDialog::BtnCancel);
    });
    // Stops even with the question still open: quit() ends its loop too.
    QTimer::singleShot(30000, &app, [] {
        std::fprintf(stderr, "atspi_host: timed out\n");
        QApplication::exit(3);
    });
    return app.exec();
}
