#pragma once

#include <QWidget>

class QLabel;

// What shows instead when the video cannot be played: the play picture and a short text.
class VideoErrorView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoErrorView)
public:
    VideoErrorView(const QString &text, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_picture;
    QLabel *m_text;
};
