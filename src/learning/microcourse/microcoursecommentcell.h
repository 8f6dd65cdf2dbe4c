#pragma once

#include "kit/list/sxtableviewcell.h"

#include <QSharedPointer>

class QDMIcroCourseCommentModel;
class QLabel;
class XButton;

// One comment on a micro-course (`_QDMicroCourseCommentCell`, reuse identifier "cell"): the
// writer's avatar and name, the time, the text, the like button ("N赞", or "赞" without likes)
// and the "more" button that reports the comment. The buttons report "onTapUp" and "onTapMore".
class _QDMicroCourseCommentCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDMicroCourseCommentCell)
public:
    static constexpr qreal kRowHeight = 108;
    static QString reuseIdentifier() { return QStringLiteral("cell"); }

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }
    void setContent(const SXContent &content, const QVariant &ext) override;
    void prepareForReuse() override;

    // "N赞", or "赞" for a comment nobody liked.
    static QString upTitle(qint64 votes);

    QSharedPointer<QDMIcroCourseCommentModel> comment() const;
    QLabel *avatorView() const { return m_avatorView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLable() const { return m_timeLable; }
    QLabel *contentLabel() const { return m_contentLabel; }
    XButton *upButton() const { return m_upButton; }
    XButton *moreButton() const { return m_moreButton; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showUpSelected(bool selected);

    QLabel *m_avatorView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLable = nullptr;
    QLabel *m_contentLabel = nullptr;
    XButton *m_upButton = nullptr;
    XButton *m_moreButton = nullptr;
};
