#pragma once

#include <QWidget>

class QVariantAnimation;

// A small spinning indicator, white or grey, centred in its bounds; hidden while stopped
// unless told otherwise.
class ActivityIndicatorView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityIndicatorView)
public:
    enum class Style { White, Gray };

    explicit ActivityIndicatorView(Style style, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QVariantAnimation *m_spin;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};
