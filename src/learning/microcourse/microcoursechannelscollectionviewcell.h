#pragma once

#include "platform/ui/table/collectionview.h"

#include <QSharedPointer>

class MicroCourseChannel;
class QLabel;

// One tile of the micro-course channels (reuse identifier "MicroCourseCellId"): the channel's
// picture, its name below it and a line along the bottom.
class MicroCourseChannelsCollectionViewCell final : public CollectionViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroCourseChannelsCollectionViewCell)
public:
    static constexpr char kReuseIdentifier[] = "MicroCourseCellId";

    explicit MicroCourseChannelsCollectionViewCell(QWidget *parent = nullptr);

    QSharedPointer<MicroCourseChannel> channel() const { return m_channel; }
    void setChannel(const QSharedPointer<MicroCourseChannel> &channel);

    QLabel *channelImageView() const { return m_channelImageView; }
    QLabel *channelTitleLabel() const { return m_channelTitleLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSharedPointer<MicroCourseChannel> m_channel;
    QLabel *m_channelImageView;
    QLabel *m_channelTitleLabel;
};
