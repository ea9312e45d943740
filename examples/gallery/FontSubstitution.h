#pragma once

#include <QString>

namespace gallery {

/// The family every widget of the library asks for.
inline constexpr char kWidgetFontFamily[] = "Microsoft YaHei";

/**
 * Makes the widgets' font family resolve on machines that lack it.
 *
 * When "Microsoft YaHei" is not installed, the first installed CJK family of a
 * short list (WenQuanYi Micro Hei first) is registered as its substitute with
 * QFont::insertSubstitution, so that Chinese captions render instead of boxes.
 * Call it once after the QApplication exists and before the first widget.
 *
 * @return the family that now renders "Microsoft YaHei" text: the family itself
 *         when installed, the substitute, or an empty string when none was found.
 */
QString InstallFontSubstitution();

} // namespace gallery
