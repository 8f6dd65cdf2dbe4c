#pragma once

#include "kit/list/sxtableviewcell.h"
#include "topics/mine/myitemlistviewcontroller.h"

class QLabel;
class QPushButton;

// One followed topic: its title and the unfollow button, tagged with the row.
class _markListCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_markListCell)
public:
    static constexpr qreal kRowHeight = 50;

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }
    void setContent(const SXContent &content, const QVariant &ext) override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *unMarkButton() const { return m_unMarkButton; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_unMarkButton = nullptr;
};

// The hub's third child: the learner's followed topics, each with an unfollow button; an
// unfollow loads the list again from its first page.
class QDMyMakListViewController final : public MyItemListViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyMakListViewController)
public:
    using MyItemListViewController::MyItemListViewController;

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void sxtableView(SXTableView *table, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &objs) override;
    // The unfollow button of row `row`.
    void onTapUnmark(int row);

signals:
    void unmarkFinished(bool ok);

protected:
    CursorPagedViewModel *makeViewModel() override { return new _MyMarkViewModel(this); }
    QString topicIdAt(int row) override;
};
