#pragma once

#include "api/model/board.h"
#include "kit/list/runningrequest.h"
#include "kit/list/sxviewmodel.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

// The topics of one board channel, newest first, paged by the last topic's time stamp
// ("before_ts"), with the first page kept on disk per channel. It also carries the like and
// reply requests of a topic: a success raises the count on the topic object that the list, its
// cells and an open topic page all share.
//
// At most one page request and one like request run; a new one cancels the one before.
class QDTopicViewModel : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicViewModel)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId)
public:
    using TopicList = QList<QSharedPointer<QDTopic>>;
    using PageComplete
        = std::function<void(const TopicList &page, const std::optional<SXError> &error)>;
    using LikeComplete = std::function<void(bool ok)>;
    using ReplyComplete = std::function<void(bool ok, const QString &errorText)>;

    explicit QDTopicViewModel(QObject *parent = nullptr);
    ~QDTopicViewModel() override;

    QString channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId) { m_channelId = channelId; }
    // The module the editor posts to: the channel; a board has no module name.
    QString FModuleId() const { return m_channelId; }
    QString FModule() const { return {}; }
    // The next page's "before_ts".
    QString offsetStr() const { return m_offsetStr; }

    void loadCache(CacheComplete complete) override;
    void loadData(LoadComplete complete) override;
    void loadMore(LoadComplete complete) override;
    // Cancels the page request that runs and asks for the page before `cursor` (the first page
    // for an empty one).
    virtual void loadPageByOffset(const QString &cursor, PageComplete complete);

    void like(const QString &topicId, LikeComplete complete);
    void postComment(const QString &topicId, const QString &content, ReplyComplete complete);

    void cancelCurrentLoad() override;
    bool isLoadRunning() const { return m_operation.isRunning(); }
    // The server tells no end: a load-more past the last page answers an empty page.
    bool hasMore() const override { return true; }

    QString keySuffixForDiskCache() const override { return m_channelId; }
    int sizeForDiskCache() const override { return int(objs().size()); }

    // The first held topic with `topicId`, or null.
    QSharedPointer<QDTopic> topicWithId(const QString &topicId) const;

protected:
    // Cancels the page request that runs; the next one binds its answer to the context given.
    RunningRequest &pageRequest() { return m_operation; }
    static std::optional<SXError> errorFor(const QString &errorText);

private:
    static QString cursorOf(const ATCModelList &objs);

    QString m_channelId;
    QString m_offsetStr;
    RunningRequest m_operation {this};
    RunningRequest m_likeoperation {this};
};
