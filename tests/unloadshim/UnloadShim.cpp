// A plugin of a host that uses the library: loading it loads the library, unloading
// it unloads the library as well. Plain C entry points, so that a host that does not
// link the library can reach it through QLibrary.

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>
#include <VantoRixInfo/Preferences.h>

#include <QString>
#include <QWidget>

#include <cstring>

using namespace vantorix;

extern "C" {

Q_DECL_EXPORT int shim_message_show(QWidget* parent)
{
    return MessageDialog::Show(parent, QStringLiteral("t"), QStringLiteral("m"),
                               MessageDialog::BtnOk);
}

Q_DECL_EXPORT int shim_styled_show(QWidget* parent)
{
    LumoMessageDialog* dialog = LumoMessageDialog::Get(parent);
    return dialog ? dialog->Show(L"m", LumoMessageDialog::Info, LumoMessageDialog::BtnOk) : -1;
}

/// Opens a styled question without blocking; @p answered gets the result and @p data.
Q_DECL_EXPORT QWidget* shim_styled_open(QWidget* parent, void (*answered)(int, void*), void* data)
{
    LumoMessageDialog* dialog = LumoMessageDialog::Get(parent);
    if (!dialog)
        return nullptr;
    dialog->Open(L"m", LumoMessageDialog::Info, LumoMessageDialog::BtnOk, nullptr,
                 [answered, data](LumoMessageDialog::MessageDialogResult result) {
                     answered(int(result), data);
                 });
    return dialog;
}

Q_DECL_EXPORT QWidget* shim_styled_get(QWidget* parent)
{
    return LumoMessageDialog::Get(parent);
}

Q_DECL_EXPORT void shim_set_default_parent(QWidget* parent)
{
    LumoMessageDialog::SetDefaultParent(parent);
}

Q_DECL_EXPORT void shim_bulletin(QWidget* parent, int msec)
{
    LumoBulletin::SingleShot(L"m", LumoBulletin::Info, msec, parent);
}

Q_DECL_EXPORT void shim_set_dock(QWidget* dock)
{
    LumoBulletin::SetDock(dock);
}

/// The new balloon's key is copied into @p key (39 bytes with the NUL).
Q_DECL_EXPORT QWidget* shim_ballon(QWidget* anchor, char* key)
{
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"m");
    ballon->show();
    std::strncpy(key, ballon->Key().toLatin1().constData(), 38);
    key[38] = '\0';
    return ballon;
}

Q_DECL_EXPORT QWidget* shim_ballon_get(const char* key)
{
    return CustomBallon::Get(QString::fromLatin1(key));
}

Q_DECL_EXPORT void shim_ballon_destroy(const char* key)
{
    CustomBallon::Destroy(QString::fromLatin1(key));
}

/// Installs the library's catalogue for @p language (a QLocale::Language).
Q_DECL_EXPORT bool shim_install_translations(int language)
{
    return InstallTranslations(QLocale(static_cast<QLocale::Language>(language)));
}

} // extern "C"

extern "C" {

/// Asks through Open; @p done receives the result as an int.
Q_DECL_EXPORT void shim_message_open(QWidget* parent, void (*done)(int))
{
    MessageDialog::Open(parent, QStringLiteral("t"), QStringLiteral("m"), MessageDialog::BtnOk,
                        nullptr, [done](MessageDialog::MessageDialogResult r) { done(int(r)); });
}

} // extern "C"

extern "C" {

/// Posts @p msec long bulletins under @p count keys to the board of @p host; the
/// board's object.
Q_DECL_EXPORT QObject* shim_board_post(QWidget* host, int count, int msec)
{
    LumoBulletinBoard* board = LumoBulletinBoard::For(host);
    for (int i = 0; board && i < count; ++i)
        board->Post(L"m", LumoBulletin::Info, msec, QStringLiteral("k%1").arg(i));
    return board;
}

} // extern "C"
