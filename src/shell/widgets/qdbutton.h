#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button with its picture above its title: the picture (proportions kept) takes the top
// 70 % of the button, the title, centred in a 15-point black font, the rest. It never shows a
// pressed look.
class QDButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDButton)
public:
    static constexpr double kImageShare = 0.7;

    explicit QDButton(QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    // A bundled image by name.
    void setImageNamed(const QString &name);

    QRect imageRectForContentRect(const QRect &content) const;
    QRect titleRectForContentRect(const QRect &content) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
};
