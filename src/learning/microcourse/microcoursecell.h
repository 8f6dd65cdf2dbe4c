#pragma once

#include "kit/list/sxtableviewcell.h"

#include <QSharedPointer>

class MicroCourseListModel;
class QLabel;
class XButton;

// One micro-course of a channel list (`_MicroCourseCell`): the picture across the row, the name
// and the tag over its lower edge, "播放N次" and the like button with the like count. The like
// button reports "onTapLike" to the list.
class _MicroCourseCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_MicroCourseCell)
public:
    using SXTableViewCell::SXTableViewCell;

    // Two thirds of the table's width.
    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;

    QSharedPointer<MicroCourseListModel> course() const;
    QLabel *picImageView() const { return m_picImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *courseNameLabel() const { return m_courseNameLabel; }
    QLabel *payCountLabel() const { return m_payCountLabel; }
    XButton *likeButton() const { return m_likeButton; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_picImageView = nullptr;
    QWidget *m_shade = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_courseNameLabel = nullptr;
    QLabel *m_payCountLabel = nullptr;
    XButton *m_likeButton = nullptr;
};

// The closing row of a list that has nothing more to load (reuse identifier "no_more").
class _MicroCourseNoMoreCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_MicroCourseNoMoreCell)
public:
    static constexpr qreal kRowHeight = 40;
    static QString reuseIdentifier() { return QStringLiteral("no_more"); }

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label = nullptr;
};
