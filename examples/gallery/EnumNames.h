#pragma once

// Small helpers over the library's registered enumerations, so that the demos
// show "ResultOk" rather than 2 and fill their choosers from the enumeration
// itself instead of repeating the member names.

#include <QComboBox>
#include <QMetaEnum>
#include <QString>

namespace gallery {

/// The member name of @p value in the registered enumeration E, or the number
/// when E has no member of that value.
template <typename E> QString EnumKey(int value)
{
    const char* key = QMetaEnum::fromType<E>().valueToKey(value);
    return key ? QString::fromLatin1(key) : QString::number(value);
}

/// Fills @p combo with the members of E (item data: the value), optionally
/// followed by one value outside the enumeration.
template <typename E>
void FillEnumCombo(QComboBox* combo, int outOfRange, bool addOutOfRange = true)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i)
        combo->addItem(QString::fromLatin1(meta.key(i)), meta.value(i));
    if (addOutOfRange)
        combo->addItem(QStringLiteral("%1 (not a member)").arg(outOfRange), outOfRange);
}

} // namespace gallery
