#pragma once

// Internal: not installed, not part of the API.
//
// The icon kinds shared by the styled dialog, the bulletin and the balloon. Each
// widget declares its own enumeration with these values; they all meet here as int.

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QString>

class QLabel;

namespace vantorix::detail {

/// Resource path of the 16 x 16 image for an icon kind, or an empty string for
/// NoIcon (0) and for any value outside 1 to 6.
VANTORIXINFO_TESTS_EXPORT QString IconPathForKind(int kind);

/// The spoken word for an icon kind's severity (信息, 警告, 错误, 等待, 成功, 关闭),
/// or an empty string for NoIcon and any value outside 1 to 6.
QString SeverityWordForKind(int kind);

/// Puts the image at @p path into @p label, scaled to the label's size in device
/// pixels (from the path's "@2x" image when the label's device pixel ratio is above
/// 1 and that image exists), or clears the label when @p path is empty. A path that does not
/// resolve leaves an empty picture, silently. @p label must not be null.
VANTORIXINFO_TESTS_EXPORT void LoadIconIntoLabel(QLabel& label, const QString& path);

} // namespace vantorix::detail
