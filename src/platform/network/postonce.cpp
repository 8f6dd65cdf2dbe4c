#include "platform/network/postonce.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstring>

namespace {

// A body that can be read from the start once: once reading has begun it cannot go back, and
// Qt's attempt to rewind it for a second sending fails (QNetworkReply::ContentReSendError).
// Random access (not sequential) so Qt neither buffers it nor needs it in one piece.
class OnceReadBody final : public QIODevice
{
public:
    explicit OnceReadBody(QByteArray body)
        : m_body(std::move(body))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_body.size(); }
    bool seek(qint64 to) override
    {
        if (m_begun && to != pos())
            return false;
        return QIODevice::seek(to);
    }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_begun = true;
        const qint64 from = pos();
        const qint64 count = qBound<qint64>(0, m_body.size() - from, maxSize);
        if (count > 0)
            std::memcpy(data, m_body.constData() + from, size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_body;
    bool m_begun = false;
};

} // namespace

namespace PostOnce {

QNetworkReply *post(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray body)
{
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *device = new OnceReadBody(std::move(body));
    QNetworkReply *reply = manager->post(request, device);
    device->setParent(reply);
    return reply;
}

bool closedBeforeReply(const QNetworkReply *reply)
{
    return reply && reply->error() == QNetworkReply::ContentReSendError;
}

} // namespace PostOnce
