#include "DebugMessageMgr.h"

#include <QString>
#include <QStringList>

namespace hadro {

Q_LOGGING_CATEGORY(lcHadroDebug, "hadro.debug")

const QLoggingCategory& lcDebug()
{
    return lcHadroDebug();
}

const DebugMessageMgr* DebugMessageMgr::GetDebugMessageMgr()
{
    // A function-local static: usable from static initialisers and never null.
    static const DebugMessageMgr instance;
    return &instance;
}

void DebugMessageMgr::ShowDebugWarn(const std::string& file, int line, const std::string& function,
                                    const std::wstring& message, const std::wstring& author,
                                    const std::wstring& date) const
{
    const QString record
        = QStringList {QString::fromStdString(file),     QString::number(line),
                       QString::fromStdString(function), QString::fromStdWString(message),
                       QString::fromStdWString(author),  QString::fromStdWString(date)}
              .join(QLatin1Char('\t'));
    qCWarning(lcHadroDebug).noquote() << record;
}

} // namespace hadro
