#pragma once

#include "api/model/board.h"
#include "kit/list/sxtableviewcell.h"

#include <QList>

class QLabel;

// The content row of a topic: the writer's avatar, name and level, the time, the pinned tag,
// the title, the text and one row of pictures. Every text is shown as plain text.
class QDTopicCell : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicCell)
public:
    using SXTableViewCell::SXTableViewCell;

    // 86 with a title (60 without), plus the text's height in the 17-pixel system font at
    // width - 20 and a gap, plus a row of pictures a third of (width - 40) high and a gap.
    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    // The wrapped height of a topic's text at `width`, as the text label lays it out.
    static qreal contentHeight(const QString &content, qreal width);

    void setContent(const SXContent &content, const QVariant &ext) override;
    void prepareForReuse() override;

    // Picture view `index`, made (with those before it) when missing.
    QLabel *imageViewForIndex(int index);
    const QList<QLabel *> &imageViewArr() const { return m_imageViewArr; }

    QLabel *avatorImageView() const { return m_avatorImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *levelLabel() const { return m_levelLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *tagLable() const { return m_tagLable; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *detailLabel() const { return m_detailLabel; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;
    void layoutSubviews();

private:
    QSharedPointer<QDTopic> m_topic;
    QLabel *m_avatorImageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_levelLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_tagLable = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QList<QLabel *> m_imageViewArr;
};
