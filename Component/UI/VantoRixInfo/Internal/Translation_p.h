#pragma once

// Internal: not installed, not part of the API.
//
// Every caption and spoken text of the library goes through here. The Chinese text
// is the source; a catalogue installed on the application (InstallTranslations(), or
// the host's own) gives it in another language. Debug messages never do: they are
// what a developer searches for.

#include <QCoreApplication>
#include <QString>

namespace vantorix::detail {

/// @p source (UTF-8, marked with QT_TRANSLATE_NOOP(@p context, ...) where it is
/// defined) in the application's language. The context is the class the text belongs
/// to, spelled "vantorix::ClassName".
inline QString Tr(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

} // namespace vantorix::detail
