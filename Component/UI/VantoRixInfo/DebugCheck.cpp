#include "DebugCheck_p.h"

#include <HadroDevService/DebugMessageMgr.h>

#include <string>

namespace vantorix::detail {

void ReportMissing(const char* file, int line, const char* function, const wchar_t* message,
                   const wchar_t* date)
{
    hadro::DebugMessageMgr::GetDebugMessageMgr()->ShowDebugWarn(
        std::string(file), line, std::string(function), std::wstring(message),
        std::wstring(kDebugAuthor), std::wstring(date));
}

} // namespace vantorix::detail
