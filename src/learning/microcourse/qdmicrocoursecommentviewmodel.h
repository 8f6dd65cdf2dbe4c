#pragma once

#include "kit/list/runningrequest.h"
#include "kit/list/sxviewmodel.h"

#include <QList>
#include <QSharedPointer>

class QDMIcroCourseCommentModel;

// The comments on one micro-course, in the server's order, 15 a page ("weike_comment_list"),
// each page asked for before the time mark of the last comment loaded. Also sends a new
// comment for the micro-course page.
class QDMicroCourseCommentViewModel final : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseCommentViewModel)
public:
    static constexpr int kPageSize = 15;

    using PageComplete
        = std::function<void(const QList<QSharedPointer<QDMIcroCourseCommentModel>> &page,
            const std::optional<SXError> &error)>;
    // (accepted, the learner's error text when not).
    using PostComplete = std::function<void(bool ok, const QString &errorText)>;

    explicit QDMicroCourseCommentViewModel(QObject *parent = nullptr);

    QString courseId() const { return m_courseId; }
    void setCourseId(const QString &courseId) { m_courseId = courseId; }
    // The "before_ts" of the next page; empty when no page told one.
    QString mark() const { return m_mark; }

    // Sends "comment_weike"; `complete` runs once, on the main thread, whatever the outcome.
    static void postComment(
        const QString &text, const QString &courseId, QObject *context, PostComplete complete);

    // Cancels the running request, then asks for the page before `mark` ("" for the first).
    void loadPageByOffset(const QString &mark, PageComplete complete);
    // A failure leaves the loaded comments as they were and hands the error on.
    void loadData(LoadComplete complete) override;
    void loadMore(LoadComplete complete) override;
    void loadCache(CacheComplete complete) override;
    bool hasMore() const override { return m_hasMore; }
    void cancelCurrentLoad() override { m_request.cancel(); }
    bool isRequestRunning() const { return m_request.isRunning(); }

    QString keySuffixForDiskCache() const override { return m_courseId; }
    int sizeForDiskCache() const override { return int(objs().size()); }

    QSharedPointer<QDMIcroCourseCommentModel> commentAt(int index) const;

private:
    QString m_courseId;
    QString m_mark;
    bool m_hasMore = false;
    RunningRequest m_request {this};
};
