#pragma once

#include <QAbstractButton>
#include <QColor>

class ActivityIndicatorView;
class QVariantAnimation;

// A button that can swap its title for a spinner while an action runs. Selecting or disabling
// it ends the loading look.
class SXAsynActionButton : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXAsynActionButton)
public:
    static constexpr int kFadeMs = 250;

    explicit SXAsynActionButton(QWidget *parent = nullptr);

    ActivityIndicatorView *indicator(); // made on first access
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    // Selecting (and disabling, whichever way) also ends the loading look.
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    // The title's opacity now (1 normally, 0 while loading once the fade ends).
    qreal titleOpacity() const { return m_titleOpacity; }

    // Per-state looks; the kit's button is white on nothing.
    void setTitleColor(const QColor &normal, const QColor &selected = {});
    void setBackgroundColors(const QColor &normal, const QColor &selected = {});

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    QColor m_titleColor = Qt::white;
    QColor m_selectedTitleColor;
    QColor m_backgroundColor;
    QColor m_selectedBackgroundColor;

private:
    ActivityIndicatorView *m_indicator = nullptr;
    QVariantAnimation *m_fade;
    qreal m_titleOpacity = 1;
    bool m_loading = false;
};
