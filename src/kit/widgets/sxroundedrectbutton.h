#pragma once

#include "kit/widgets/sxasynactionbutton.h"

// The kit's styled rounded button: teal (0x20C8AF) with a white title, light grey (0xEEEEEE)
// with a grey (0x666666) title when selected; bold 13-point title, corner radius 2, a thin
// black border at alpha 0.14.
class SXRoundedRectButton : public SXAsynActionButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXRoundedRectButton)
public:
    explicit SXRoundedRectButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
