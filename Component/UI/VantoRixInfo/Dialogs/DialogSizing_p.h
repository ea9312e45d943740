#pragma once

// Internal: not installed, not part of the API.
//
// Sizing of the two message dialogs: the window takes the size its layout asks for
// (at a width the host fixed, the height that width needs), never less than the
// layout's minimum and never more than the available area of its screen.

#include <QSize>

#include <functional>

class QWidget;

namespace vantorix::detail {

/// Size of the available area of the screen @p window shows on (its parent's
/// screen for a dialog with a parent), or an unbounded size without any screen.
QSize AvailableScreenSize(const QWidget& window);

/// Sizes @p window for its content. A positive dimension of @p fixed is the one the
/// host fixed; it is fixed again at the size used, which grows to the layout's
/// minimum width (so the buttons never overlap) and shrinks to the screen. When the
/// content does not fit the result, @p makeScrollable is called once; it returns
/// whether it changed the content (then the size is worked out again).
void FitToContent(QWidget& window, const QSize& fixed, const std::function<bool()>& makeScrollable);

} // namespace vantorix::detail
