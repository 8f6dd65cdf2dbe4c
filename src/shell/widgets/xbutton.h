#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QPixmap>
#include <QStringList>

#include <functional>

// The app's image button: a picture per state (normal, selected, highlighted) drawn with its
// proportions kept, and an optional title to the right of it, the pair centred as the phone's
// buttons lay them out. Insets move the picture and the title from their places.
class XButton : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XButton)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    explicit XButton(QWidget *parent = nullptr);

    // With one to three bundled image names: normal, selected, highlighted; names beyond the
    // third are ignored and an empty list changes nothing.
    void setImageWithNames(const QStringList &names);

    enum class State { Normal, Selected, Highlighted };
    QPixmap image(State state) const;
    void setImage(State state, const QPixmap &image);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QMargins imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMargins &insets);
    QMargins titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMargins &insets);

    // The navigation back button: "back_normal" with `title`, `action` on a click while
    // `context` lives; 80 x 40 at first, then sized to fit its content.
    static XButton *backButton(
        const QString &title, QObject *context, std::function<void()> action);

    QSize sizeHint() const override;
    // Where a picture whose natural place is `place` is drawn once the image insets apply.
    QRect imageRectFor(const QRect &place) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap currentImage() const;
    QSize imageSize() const;

    QPixmap m_images[3];
    bool m_selected = false;
    QMargins m_imageInsets;
    QMargins m_titleInsets;
};
