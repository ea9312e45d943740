#pragma once

#include <VantoRixElementUI/VantoRixElementUIExport.h>

#include <QFrame>

namespace vantorix {

/// Title bar of the frameless dialogs.
class VANTORIXELEMENTUI_EXPORT TitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    void SetMinBoxVisible(bool visible);
    void SetMaxBoxVisible(bool visible);
    void SetCloseBoxVisible(bool visible);
};

} // namespace vantorix
