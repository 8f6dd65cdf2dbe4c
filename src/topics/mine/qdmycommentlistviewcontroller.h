#pragma once

#include "kit/list/sxtableviewcell.h"
#include "topics/mine/myitemlistviewcontroller.h"

class QLabel;

// One of the learner's comments: the topic's title, the time and the comment's text.
class _MyCommentCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_MyCommentCell)
public:
    // The height of a one-line comment; longer comments grow the row by their wrapped lines.
    static constexpr qreal kRowHeight = 88;

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &);
    void setContent(const SXContent &content, const QVariant &ext) override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QWidget *internalView() const { return m_internalView; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QWidget *m_internalView = nullptr;
};

// The hub's second child: the learner's comments, each leading to its topic.
class QDMyCommentListViewController final : public MyItemListViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyCommentListViewController)
public:
    using MyItemListViewController::MyItemListViewController;

    SXCellSections buildCellObjes(const ATCModelList &objs) override;

protected:
    CursorPagedViewModel *makeViewModel() override { return new _MyCommentViewModel(this); }
    QString topicIdAt(int row) override;
};
