#pragma once

#include "kit/list/runningrequest.h"
#include "kit/list/sxviewmodel.h"

#include <functional>

// A list of the learner's own board items, paged by the last item's time stamp: the first page
// replaces the list, a later non-empty page is added to it, a failed page changes nothing. One
// page request runs at a time; a new one cancels it. No snapshot is kept.
class CursorPagedViewModel : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CursorPagedViewModel)
public:
    using PageComplete = std::function<void(const ATCModelList &page, const QString &errorText)>;

    using SXViewModel::SXViewModel;

    void loadData(LoadComplete complete) override;
    void loadMore(LoadComplete complete) override;
    void cancelCurrentLoad() override { m_operation.cancel(); }
    bool hasMore() const override { return true; }
    QString offsetStr() const { return m_offsetStr; }

protected:
    // Sends the request of one page (an empty cursor asks for the first) bound to `context`.
    virtual void requestPage(const QString &cursor, QObject *context, PageComplete complete) = 0;
    // The cursor after `objs` (the last item's time stamp as a rule).
    virtual QString cursorAfter(const ATCModelList &objs) const = 0;

private:
    void loadPageAfter(const QString &cursor, bool first, LoadComplete complete);

    QString m_offsetStr;
    RunningRequest m_operation {this};
};

// The learner's comments ("my_comments"): the first page with rl_flag 1, later ones with 0. An
// item without a time stamp moves the cursor to now ("yyyy-MM-ddHH:mm:ss").
class _MyCommentViewModel final : public CursorPagedViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_MyCommentViewModel)
public:
    using CursorPagedViewModel::CursorPagedViewModel;

protected:
    void requestPage(const QString &cursor, QObject *context, PageComplete complete) override;
    QString cursorAfter(const ATCModelList &objs) const override;
};

// The learner's followed topics ("my_follow", 25 a page).
class _MyMarkViewModel final : public CursorPagedViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_MyMarkViewModel)
public:
    using CursorPagedViewModel::CursorPagedViewModel;

protected:
    void requestPage(const QString &cursor, QObject *context, PageComplete complete) override;
    QString cursorAfter(const ATCModelList &objs) const override;
};
