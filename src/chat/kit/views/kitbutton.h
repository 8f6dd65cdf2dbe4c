#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QMarginsF>

// A phone-style custom button of the chat kit: an optional fill colour, a picture per state
// (normal, pressed, selected; a missing one falls back to normal) and an optional title. The
// picture and the title each sit in the button's rectangle less their own insets, so a title can
// be placed under a picture. Only its owner changes its selected state; a click does not.
class KitButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KitButton)
public:
    enum class State { Normal, Highlighted, Selected };

    explicit KitButton(QWidget *parent = nullptr);

    void setImage(const QImage &image, State state = State::Normal);
    QImage image(State state) const;
    // The picture drawn now.
    QImage currentImage() const;
    void setImageInsets(const QMarginsF &insets)
    {
        m_imageInsets = insets;
        update();
    }
    QMarginsF imageInsets() const { return m_imageInsets; }
    // Whether the picture keeps its aspect inside its rectangle (else it is drawn at its size,
    // centred, and shrunk only when it does not fit).
    void setImageAspectFit(bool fit)
    {
        m_aspectFit = fit;
        update();
    }

    void setTitleColor(const QColor &color)
    {
        m_titleColor = color;
        update();
    }
    QColor titleColor() const { return m_titleColor; }
    void setTitleInsets(const QMarginsF &insets)
    {
        m_titleInsets = insets;
        update();
    }
    QMarginsF titleInsets() const { return m_titleInsets; }
    void setBackgroundColor(const QColor &color)
    {
        m_background = color;
        update();
    }
    QColor backgroundColor() const { return m_background; }
    void setBorder(qreal width, const QColor &color);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_images[3];
    QMarginsF m_imageInsets;
    QMarginsF m_titleInsets;
    QColor m_titleColor = Qt::white;
    QColor m_background = Qt::transparent;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
    bool m_aspectFit = false;
    bool m_selected = false;
};
