#include "DebugCheck_p.h"

#include <HadroDevService/DebugMessageMgr.h>

#include <QCoreApplication>
#include <QThread>

#include <string>

namespace vantorix::detail {

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void ReportMissing(const char* file, int line, const char* function, const wchar_t* message,
                   const wchar_t* date)
{
    hadro::DebugMessageMgr::GetDebugMessageMgr()->ShowDebugWarn(
        std::string(file), line, std::string(function), std::wstring(message),
        std::wstring(kDebugAuthor), std::wstring(date));
}

} // namespace vantorix::detail
