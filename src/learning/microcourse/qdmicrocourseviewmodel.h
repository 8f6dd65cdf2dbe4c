#pragma once

#include "kit/list/runningrequest.h"
#include "kit/list/sxviewmodel.h"

#include <QList>
#include <QSharedPointer>

class QDPublicCourse;

// The micro-courses of one channel as the older server pages its public courses
// ("public_course", 15 a page, each page after the "FAddTime" of the one before). The channel
// list fills objs from "weike_list" itself; this model pages when a list asks it to.
class QDMicroCourseViewModel final : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseViewModel)
public:
    static constexpr int kPageSize = 15;

    using PageComplete = std::function<void(
        const QList<QSharedPointer<QDPublicCourse>> &page, const std::optional<SXError> &error)>;

    explicit QDMicroCourseViewModel(const QString &courseId = {}, QObject *parent = nullptr);

    QString course_id() const { return m_courseId; }
    void setCourse_id(const QString &courseId) { m_courseId = courseId; }
    // The "start" of the next page: the last loaded course's "FAddTime".
    QString mark() const { return m_mark; }

    // Cancels the running request, then asks for the page after `mark` ("" for the first).
    void loadPageByOffset(const QString &mark, PageComplete complete);
    void loadData(LoadComplete complete) override;
    // Without a mark there is no next page to ask for (asking with "" would repeat the first).
    void loadMore(LoadComplete complete) override;
    void loadCache(CacheComplete complete) override;
    bool hasMore() const override { return m_hasMore; }
    void cancelCurrentLoad() override { m_request.cancel(); }
    bool isRequestRunning() const { return m_request.isRunning(); }

    QString keySuffixForDiskCache() const override { return m_courseId; }
    int sizeForDiskCache() const override { return int(objs().size()); }

private:
    static QString markOf(const ATCModelList &objs);

    QString m_courseId;
    QString m_mark;
    bool m_hasMore = false;
    RunningRequest m_request {this};
};
