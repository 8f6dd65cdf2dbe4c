#pragma once

#include <QImage>
#include <QLabel>
#include <QMargins>

// A text label with an optional tag picture drawn inside it (a level badge beside a name). The
// picture is as high as the label less the top and bottom insets and keeps its proportions. With
// type 0 it stands at the left inset and the text is right-aligned; with any other type the text
// is left-aligned and the picture stands at the right inset. Without a picture only the text
// shows. The label's size hint is the text's width plus the picture's width plus the left and
// right insets, so a layout gives it room for both.
class XTagLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XTagLabel)
    Q_PROPERTY(int labelType READ labelType WRITE setLabelType)
public:
    explicit XTagLabel(QWidget *parent = nullptr);

    int labelType() const { return m_labelType; }
    void setLabelType(int type);
    QImage tagImage() const { return m_tagImage; }
    void setTagImage(const QImage &image);
    // Margins of the picture inside the label; they take effect at the next layout.
    QMargins imageInset() const { return m_imageInset; }
    void setImageInset(const QMargins &insets) { m_imageInset = insets; }
    // Hides QLabel::setText so that a new text lays the label out again.
    void setText(const QString &text);

    // The picture's view, made on first use (nullptr before).
    QWidget *imageView() const { return m_imageView; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    QSize scaledImageSize() const;

    int m_labelType = 0;
    QImage m_tagImage;
    QMargins m_imageInset;
    QWidget *m_imageView = nullptr;
};

// The user centre's name line: a tag label (the level badge follows the name).
class _UserNameLabel final : public XTagLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_UserNameLabel)
public:
    using XTagLabel::XTagLabel;
};
