#include "platform/download/downloadtask.h"

#include "platform/download/contentrange.h"
#include "platform/download/downloadtexts.h"

#include "platform/core/safenumbers.h"
#include "platform/core/softassert.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr qint64 kChunk = 256 * 1024;

} // namespace

DownloadTask::DownloadTask(QNetworkAccessManager *network, const QUrl &url, const QString &filePath,
    const Options &options, QObject *context, Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_url(url)
    , m_filePath(filePath)
    , m_options(options)
    , m_context(context)
    , m_handlers(std::move(handlers))
    , m_file(filePath)
    , m_disk(m_options.diskSpace, QFileInfo(filePath).absolutePath())
{
    // A receiver that goes away takes its callbacks with it; the partial file stays for later.
    if (context)
        connect(context, &QObject::destroyed, this, [this] { cancel(false); });
    m_trailingReport.setSingleShot(true);
    connect(&m_trailingReport, &QTimer::timeout, this, [this] { report(false); });
}

DownloadTask::~DownloadTask()
{
    if (!m_done) {
        m_done = true;
        dropReply();
        m_file.close();
    }
}

bool DownloadTask::prepare()
{
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        logDetail(QStringLiteral("invalid URL %1").arg(m_url.toString()));
        failLater({DownloadError::Kind::InvalidUrl, 0, DownloadTexts::invalidUrl()});
        return false;
    }
    // The file is there from the start (empty when new), so the transfer reads as running while
    // it waits for its turn; it holds no descriptor until then.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    if (!m_file.open(QIODevice::ReadWrite)) {
        failToOpen();
        return false;
    }
    m_file.close();
    return true;
}

void DownloadTask::run()
{
    if (m_done)
        return;
    // Unbuffered: every chunk reaches the kernel when written, so a killed process leaves a
    // file whose length is exactly what arrived, and a resume asks for the right bytes.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        failToOpen();
        return;
    }
    m_offset = m_received = quint64(m_file.size());
    m_file.seek(qint64(m_offset));
    if (m_offset > 0)
        m_validator = ResumeValidator::read(m_filePath);
    m_buffer.resize(kChunk);
    sendRequest();
}

void DownloadTask::failToOpen()
{
    logDetail(QStringLiteral("cannot open the file: %1").arg(m_file.errorString()));
    failLater({DownloadError::Kind::File, int(m_file.error()), DownloadTexts::fileNotCreated()});
}

void DownloadTask::failLater(const DownloadError &error)
{
    // Never inside the call that started or ran the transfer: its caller has not yet kept the
    // handle.
    QMetaObject::invokeMethod(
        this, [this, error] { fail(error); }, Qt::QueuedConnection);
}

void DownloadTask::logDetail(const QString &detail) const
{
    qCWarning(lcZhitu, "download into %s: %s", qPrintable(QFileInfo(m_filePath).fileName()),
        qPrintable(detail));
}

void DownloadTask::sendRequest()
{
    QNetworkRequest request(m_url);
    request.setTransferTimeout(int(m_options.timeout.count()));
    // Bytes on disk must be the server's bytes: no transparent decompression, or a resumed
    // range would not line up with the file.
    request.setRawHeader("Accept-Encoding", "identity");
    // Only bytes of the same version may be appended: without a validator the file starts over
    // (the whole file comes back and replaces it), and with one a changed file does as well.
    if (m_offset > 0 && m_validator) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
        request.setRawHeader("If-Range", m_validator->value);
    }
    m_headersChecked = false;
    m_sessionBytes = 0;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadTask::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadTask::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadTask::onFinished);
    m_sessionTimer.start();
}

void DownloadTask::onMetaData()
{
    checkHeaders();
}

bool DownloadTask::checkHeaders()
{
    if (m_done)
        return false;
    if (m_headersChecked)
        return true;
    const QVariant statusAttr = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        return true; // nothing from the server yet
    const int status = statusAttr.toInt();
    if (status >= 300 && status < 400)
        return true; // a redirect on its way
    m_headersChecked = true;

    const ContentRange range = ContentRange::parse(m_reply->rawHeader("Content-Range"));
    if (status == 416 && m_offset > 0 && range.valid && range.total >= 0) {
        // Asked for the bytes after the end: the file on disk is already whole (a run that
        // ended before it could record so), or longer than the server's and not this file.
        if (quint64(range.total) == m_offset) {
            m_total = m_offset;
            succeed();
            return false;
        }
        if (quint64(range.total) < m_offset) {
            restartFromZero();
            return false;
        }
    }
    if (status >= 400) {
        fail({DownloadError::Kind::HttpStatus, status, DownloadTexts::httpStatus(status)});
        return false;
    }

    const QVariant lengthHeader = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 contentLength = lengthHeader.isValid() ? lengthHeader.toLongLong() : -1;
    if (status == 206) {
        // Append only when the server sends exactly the bytes that follow the file on disk, of
        // the version they belong to: the reply must name the validator that was sent (a server
        // may ignore "If-Range").
        if (!range.valid || range.first != qint64(m_offset) || !m_validator
            || !m_validator->isNamedBy(
                m_reply->rawHeader("ETag"), m_reply->rawHeader("Last-Modified"))) {
            restartFromZero();
            return false;
        }
        // The reply carries its range and no more; without a total, the range's end is the
        // end of the file.
        m_end = quint64(range.last) + 1;
        m_total = range.total >= 0 ? quint64(range.total) : *m_end;
    } else {
        // Any other success is the whole file from its first byte: start the file over.
        if (m_offset > 0) {
            m_file.resize(0);
            m_file.seek(0);
            m_offset = m_received = 0;
        }
        m_total = contentLength >= 0 ? quint64(contentLength) : 0;
        m_end.reset();
        if (contentLength >= 0)
            m_end = quint64(contentLength);
        keepValidator();
        if (m_done)
            return false;
    }
    return checkRoomForTheRest();
}

bool DownloadTask::checkRoomForTheRest()
{
    // A reply of unknown length is checked as its bytes arrive.
    if (!m_end || *m_end <= m_received)
        return true;
    switch (m_disk.check(*m_end - m_received)) {
    case DiskBudget::Room::Enough:
        return true;
    case DiskBudget::Room::NoSpace:
    case DiskBudget::Room::BelowReserve:
        fail({DownloadError::Kind::NoDiskSpace, 0, DownloadTexts::noRoom()});
        return false;
    }
    return true;
}

void DownloadTask::restartFromZero()
{
    if (m_restarted) {
        // The server sent a mismatched range even without being asked for one.
        fail({DownloadError::Kind::Transport, 0, DownloadTexts::connectionLost()});
        return;
    }
    m_restarted = true;
    dropReply();
    m_file.resize(0);
    m_file.seek(0);
    m_offset = m_received = m_total = 0;
    m_end.reset();
    m_validator.reset();
    sendRequest();
}

void DownloadTask::keepValidator()
{
    // On disk before the first byte: a run killed mid-transfer leaves bytes and their version.
    m_validator = ResumeValidator::fromHeaders(
        m_reply->rawHeader("ETag"), m_reply->rawHeader("Last-Modified"));
    if (!ResumeValidator::write(m_filePath, m_validator)) {
        logDetail(QStringLiteral("cannot write %1").arg(ResumeValidator::pathFor(m_filePath)));
        fail({DownloadError::Kind::File, 0, DownloadTexts::versionNotSaved()});
    }
}

void DownloadTask::onReadyRead()
{
    if (!checkHeaders() || !m_headersChecked)
        return;
    writeAvailable();
}

void DownloadTask::writeAvailable()
{
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_buffer.data(), m_buffer.size());
        if (n <= 0)
            break;
        if (m_end && m_received + quint64(n) > *m_end) {
            // More than the server declared: none of this reply's bytes are kept, so a later
            // resume asks again from where the file stood.
            m_file.resize(qint64(m_offset));
            m_received = m_offset;
            fail({DownloadError::Kind::Oversized, 0, DownloadTexts::oversized()});
            return;
        }
        if (!m_disk.take(quint64(n))) {
            fail({DownloadError::Kind::NoDiskSpace, 0, DownloadTexts::noRoom()});
            return;
        }
        if (!writeChunk(m_buffer.constData(), n))
            return;
    }
    report(false);
}

bool DownloadTask::writeChunk(const char *data, qint64 size)
{
    // A short write is retried for the rest: the call that writes nothing says why.
    while (size > 0) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0) {
            if (m_file.error() == QFileDevice::ResourceError)
                fail({DownloadError::Kind::NoDiskSpace, int(m_file.error()),
                    DownloadTexts::noRoom()});
            else {
                logDetail(QStringLiteral("write failed: %1").arg(m_file.errorString()));
                fail({DownloadError::Kind::File, int(m_file.error()),
                    DownloadTexts::fileNotWritten()});
            }
            return false;
        }
        data += written;
        size -= written;
        m_received += quint64(written);
        m_sessionBytes += quint64(written);
    }
    return true;
}

void DownloadTask::report(bool final)
{
    // The report of exactly 1 belongs to the end of a transfer that completed; the
    // intermediate ones are throttled.
    if (!final) {
        if (m_total > 0 && m_received >= m_total)
            return;
        const qint64 since = m_lastReport.isValid() ? m_lastReport.elapsed() : -1;
        if (since >= 0 && since < m_options.progressInterval.count()) {
            // Held back, not lost: when the data pauses, the last bytes are still reported.
            if (!m_trailingReport.isActive())
                m_trailingReport.start(int(m_options.progressInterval.count() - since));
            return;
        }
    }
    m_trailingReport.stop();
    m_lastReport.start();
    DownloadProgress p;
    p.receivedLength = m_received;
    p.totalLength = m_total;
    p.progress = final ? 1.0 : (m_total > 0 ? double(m_received) / double(m_total) : 0.0);
    if (final || (m_total > 0 && m_received >= m_total)) {
        p.remainingSeconds = 0;
    } else if (m_total > 0 && m_sessionBytes > 0 && m_sessionTimer.elapsed() > 0) {
        const double rate = double(m_sessionBytes) * 1000.0 / double(m_sessionTimer.elapsed());
        p.remainingSeconds = truncatedInteger(double(m_total - m_received) / rate);
    }
    if (m_handlers.progress && m_context)
        m_handlers.progress(this, p);
}

void DownloadTask::onFinished()
{
    if (m_done)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        if (!checkHeaders())
            return; // an HTTP status that ended the transfer
        logDetail(m_reply->errorString());
        fail({DownloadError::Kind::Transport, int(m_reply->error()),
            DownloadTexts::transport(m_reply->error())});
        return;
    }
    if (!checkHeaders())
        return;
    writeAvailable();
    if (m_done)
        return;
    if (m_total > 0 && m_received < m_total) {
        fail({DownloadError::Kind::Transport, 0, DownloadTexts::connectionLost()});
        return;
    }
    // Without a Content-Length, a clean end of the body is the end of the file.
    if (m_total == 0)
        m_total = m_received;
    succeed();
}

bool DownloadTask::stopOnce()
{
    if (m_done)
        return false;
    m_done = true;
    dropReply();
    m_file.close();
    return true;
}

void DownloadTask::reportFailure(const DownloadError &error)
{
    if (!m_context)
        return;
    if (m_handlers.error)
        m_handlers.error(this, error);
    // The error handler may have closed the screen that listens.
    if (m_handlers.completion && m_context)
        m_handlers.completion(this, false);
}

void DownloadTask::fail(const DownloadError &error)
{
    if (!stopOnce())
        return;
    reportFailure(error);
    end();
}

void DownloadTask::succeed()
{
    if (!stopOnce())
        return;
    m_received = m_total;
    report(true);
    if (m_handlers.completion && m_context)
        m_handlers.completion(this, true);
    end();
}

void DownloadTask::cancel(bool removeFile)
{
    if (!stopOnce())
        return;
    if (removeFile) {
        ResumeValidator::write(m_filePath, std::nullopt);
        QFile file(m_filePath);
        if (QFileInfo::exists(m_filePath) && !file.remove()) {
            logDetail(QStringLiteral("cannot remove the file: %1").arg(file.errorString()));
            reportFailure(
                {DownloadError::Kind::File, int(file.error()), DownloadTexts::fileNotRemoved()});
        }
    }
    end();
}

void DownloadTask::end()
{
    m_trailingReport.stop();
    emit ended();
    deleteLater();
}

void DownloadTask::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}
