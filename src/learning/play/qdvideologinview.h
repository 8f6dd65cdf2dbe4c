#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

// What the player shows beneath the video until the first frames arrive: the player logo with
// a spinner turning over it and the text "正在缓冲....", or the failure text the player sets.
class QDVideoLoginView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDVideoLoginView)
public:
    static constexpr QSize kContentSize {180, 66};
    static constexpr int kSpinnerSide = 54;

    explicit QDVideoLoginView(QWidget *parent = nullptr);

    QLabel *titleLable() const { return m_title; }
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect contentRect() const;

    QLabel *m_title;
    QImage m_logo;
    QImage m_spinner;
    qreal m_angle = 0;
    QVariantAnimation *m_spin;
};
