#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QUrl>

// The course picture at the top of the course screen, filling its frame (cropped, never
// stretched), with a play sign over it: a tap plays the course preview.
class CoursePictureButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoursePictureButton)
public:
    explicit CoursePictureButton(QWidget *parent = nullptr);

    QUrl pictureUrl() const { return m_url; }
    void setPictureUrl(const QUrl &url);
    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
    QImage m_picture;
    QImage m_playSign;
    quint64 m_ticket = 0;
};
