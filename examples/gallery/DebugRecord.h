#pragma once

#include <QString>

namespace gallery {

/// One developer warning of the library, as the "hadro.debug" category carries it.
struct DebugRecord
{
    QString file;
    int line = 0;
    QString function;
    QString message;
    QString author;
    QString date;
    /// False when the record's text did not split into the six fields; the whole
    /// text is then in message.
    bool wellFormed = true;
};

} // namespace gallery
