#pragma once

#include <QWidget>

class QLineEdit;

// A transparent area that takes the keyboard away from whatever field has it when touched:
// a hidden field takes the focus and gives it up at once.
class SXCancelPan final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXCancelPan)
public:
    explicit SXCancelPan(QWidget *parent = nullptr);

    QLineEdit *holder() const { return m_holder; }
    void onTap();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *m_holder;
};
