#pragma once

#include "api/model/board.h"
#include "kit/list/sxtableviewcell.h"

#include <QAbstractButton>
#include <QImage>
#include <QMargins>

// A footer action: a small icon left of a count (or a word), centred; its title turns orange
// while selected.
class _QDFeedActionButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDFeedActionButton)
public:
    static constexpr int kIconBox = 18;

    explicit _QDFeedActionButton(QWidget *parent = nullptr);

    void setImages(const QString &normal, const QString &selected = {});
    void setImageEdgeInsets(const QMargins &insets) { m_insets = insets; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QColor titleColor() const;
    // Where the icon goes in a button of the current size.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect titleRect() const;

    QImage m_normal;
    QImage m_selectedImage;
    QMargins m_insets;
    bool m_selected = false;
};

// The footer row of a topic: views, replies ("评论" while there are none), likes ("赞" while
// there are none; selected once liked) and "分享". Taps go to the delegate as "onWatch",
// "onReply", "onUp" (only while not liked) and "onShare", with the button.
class QDTopicFooterCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicFooterCell)
public:
    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &, qreal, const QVariant &);
    void setContent(const SXContent &content, const QVariant &ext) override;

    // The titles the buttons show for a count.
    static QString replyTitle(qint64 comments);
    static QString upTitle(qint64 votes);

    _QDFeedActionButton *watchButton() const { return m_watchButton; }
    _QDFeedActionButton *replyButton() const { return m_replyButton; }
    _QDFeedActionButton *upButton() const { return m_upButton; }
    _QDFeedActionButton *shareButton() const { return m_shareButton; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    _QDFeedActionButton *addButton(const QByteArray &action);

    _QDFeedActionButton *m_watchButton = nullptr;
    _QDFeedActionButton *m_replyButton = nullptr;
    _QDFeedActionButton *m_upButton = nullptr;
    _QDFeedActionButton *m_shareButton = nullptr;
};
