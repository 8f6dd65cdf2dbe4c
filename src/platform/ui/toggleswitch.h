#pragma once

#include <QAbstractButton>

// An on/off switch as phones draw it: a rounded track, green when on, with a white knob. It is
// a checkable button: a click flips it and emits toggled(); setChecked() emits it too, so
// screens that only react to the learner listen to clicked().
class ToggleSwitch final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleSwitch)
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {51, 31}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
