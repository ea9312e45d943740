#include "TitleBar.h"

namespace vantorix {

TitleBar::TitleBar(QWidget* parent)
    : QFrame(parent)
{
    setFixedHeight(32);
}

TitleBar::~TitleBar() = default;

void TitleBar::SetMinBoxVisible(bool) {}
void TitleBar::SetMaxBoxVisible(bool) {}
void TitleBar::SetCloseBoxVisible(bool) {}

} // namespace vantorix
