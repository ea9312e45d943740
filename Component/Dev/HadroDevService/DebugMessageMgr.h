#pragma once

#include <HadroDevService/HadroDevServiceExport.h>

#include <QLoggingCategory>

#include <string>

namespace hadro {

/// Logging category of every developer warning: "hadro.debug".
/// Hosts silence or redirect it like any Qt category, for example with
/// QT_LOGGING_RULES="hadro.debug=false".
HADRODEVSERVICE_EXPORT const QLoggingCategory& lcDebug();

/**
 * Receives the developer warnings of the product family's libraries.
 *
 * Each ShowDebugWarn() becomes exactly one warning record in the category
 * "hadro.debug" whose text is file, line, function, message, author and date,
 * joined by one TAB each.
 */
class HADRODEVSERVICE_EXPORT DebugMessageMgr
{
public:
    /// The process-wide service; never null.
    static const DebugMessageMgr* GetDebugMessageMgr();

    /// Records one warning. Never throws.
    void ShowDebugWarn(const std::string& file, int line, const std::string& function,
                       const std::wstring& message, const std::wstring& author,
                       const std::wstring& date) const;

private:
    DebugMessageMgr() = default;
};

} // namespace hadro
