/*
 * Posts a topic as a chain of asynchronous calls: post() stores the inputs and makes a topic id
 * once, uploadFrom() sends one picture, and each reply starts the next upload, and create() sends
 * the topic after the last picture. m_running blocks a second post while a chain is running.
 * m_accepted and m_topicId outlast a send, so a later post() reuses the id and skips pictures
 * already accepted.
 */
#include "topics/post/topicposting.h"

#include "api/net/qdmapinet.h"
#include "api/net/qdnet.h"

#include <QUuid>

TopicPosting::TopicPosting(QObject *parent)
    : QObject(parent)
{ }

TopicPosting::~TopicPosting() = default;

void TopicPosting::post(const QString &text, const QList<Picture> &pictures,
    const QString &moduleId, const QString &moduleName)
{
    // A post while a chain is running is dropped.
    if (m_running)
        return;
    m_running = true;
    // The id is made only once, so every later send goes under the same topic.
    if (m_topicId.isEmpty())
        m_topicId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    m_text = text;
    m_pictures = pictures;
    m_moduleId = moduleId;
    m_moduleName = moduleName;
    uploadFrom(0);
}

void TopicPosting::uploadFrom(int position)
{
    // Skipped pictures keep their list positions, so the index sent is always position + 1: with
    // three pictures and the first one accepted, uploadFrom(0) uploads position 1 as index 2.
    while (position < m_pictures.size() && m_accepted.contains(m_pictures.at(position).key))
        ++position;
    if (position >= m_pictures.size()) {
        create();
        return;
    }
    const Picture &picture = m_pictures.at(position);
    QDNet::pubTopicImage(picture.image, m_topicId, position + 1, m_moduleId, m_moduleName, m_text,
        this, [this, position, key = picture.key](SXNetOperation *, bool ok, const QString &) {
            if (ok)
                m_accepted.insert(key);
            // The chain goes on after a failed upload as well.
            uploadFrom(position + 1);
        });
}

void TopicPosting::create()
{
    QDMapiNet::pubTopic(m_text, m_topicId, m_moduleId, m_moduleName, this,
        [this](SXNetOperation *, bool ok, const QString &errorText) {
            m_running = false;
            // Counts pictures whose key was never accepted in any send.
            int missing = 0;
            for (const Picture &picture : std::as_const(m_pictures))
                missing += m_accepted.contains(picture.key) ? 0 : 1;
            emit finished(ok, errorText, missing);
        });
}
