#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// Posts a new topic the way the servers take it: the pictures first, one at a time in the order
// they were added (index 1..n, all under one topic id the app makes up, a lower-case UUID), then
// "add_topic" with that id. A picture that fails does not stop the chain.
//
// When "add_topic" fails, the same posting can send again: it keeps the topic id and uploads
// only the pictures that have not arrived yet.
class TopicPosting final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopicPosting)
public:
    struct Picture
    {
        int key = 0; // what tells the pictures apart across sends
        QImage image;
    };

    explicit TopicPosting(QObject *parent = nullptr);
    ~TopicPosting() override;

    void post(const QString &text, const QList<Picture> &pictures, const QString &moduleId,
        const QString &moduleName);
    bool isRunning() const { return m_running; }
    // Empty until the first post.
    QString topicId() const { return m_topicId; }

signals:
    // `missingPictures`: how many of the pictures never arrived.
    void finished(bool created, const QString &errorText, int missingPictures);

private:
    void uploadFrom(int position);
    void create();

    QString m_topicId;
    QSet<int> m_accepted;
    QList<Picture> m_pictures;
    QString m_text;
    QString m_moduleId;
    QString m_moduleName;
    bool m_running = false;
};
