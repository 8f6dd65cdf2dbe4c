#pragma once

#include <QWidget>

class MicroSummaryModel;
class QLabel;
class QPushButton;
class XButton;

// The information segment of the micro-course page: the name, "N次播放", the tag, "讲师：",
// "时长：" and "简介：" lines, all shown as plain text. It does not scroll.
class MicroCourseInfoView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroCourseInfoView)
public:
    explicit MicroCourseInfoView(QWidget *parent = nullptr);

    void fill(const MicroSummaryModel &summary);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *playTimeCountLabel() const { return m_playTimeCountLabel; }
    QLabel *tagLabel() const { return m_tagLabel; }
    QLabel *teacherLabel() const { return m_teacherLabel; }
    QLabel *videoTimeLongLabel() const { return m_videoTimeLongLabel; }
    QLabel *detailLabel() const { return m_detailLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
    QLabel *m_playTimeCountLabel;
    QLabel *m_tagLabel;
    QLabel *m_teacherLabel;
    QLabel *m_videoTimeLongLabel;
    QLabel *m_detailLabel;
};

// The bar along the bottom of the page: the like count ("已赞:N次", in blue), the like button and
// the share button.
class MicroCourseBottomBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroCourseBottomBar)
public:
    static constexpr int kHeight = 44;

    explicit MicroCourseBottomBar(QWidget *parent = nullptr);

    QLabel *likeLabel() const { return m_likeLabel; }
    XButton *likeButton() const { return m_likeButton; }
    QPushButton *shareButton() const { return m_shareButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_likeLabel;
    XButton *m_likeButton;
    QPushButton *m_shareButton;
};
