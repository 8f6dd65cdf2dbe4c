#pragma once

#include "platform/download/diskbudget.h"
#include "platform/download/downloaderror.h"
#include "platform/download/resumevalidator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct DownloadProgress
{
    quint64 receivedLength = 0; // bytes of the file on disk, earlier runs included
    quint64 totalLength = 0; // bytes of the whole file, 0 while unknown
    qint64 remainingSeconds = -1; // -1 while no rate is known
    double progress = 0; // received / total, 0 while the total is unknown
};

// One resumable transfer into one file: the handle that ResumableDownloader hands out. It
// holds its file open only while it runs (a transfer waiting for its turn holds nothing). It
// appends to what is already on disk (asking for "bytes=N-" of the version of the file that the
// partial bytes came from), streams every chunk straight to the file and reports on the thread
// it lives on, through callbacks bound to a context object. It never takes more than the server
// declared (a partial reply no more than its range), and stops before the disk would fall below
// its reserve, whatever the reply declared.
class DownloadTask final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadTask)
public:
    using ProgressHandler = std::function<void(DownloadTask *, const DownloadProgress &)>;
    using ErrorHandler = std::function<void(DownloadTask *, const DownloadError &)>;
    using CompletionHandler = std::function<void(DownloadTask *, bool finished)>;

    struct Handlers
    {
        ProgressHandler progress;
        ErrorHandler error;
        CompletionHandler completion;
    };
    struct Options
    {
        std::chrono::milliseconds timeout {30'000};
        std::chrono::milliseconds progressInterval {100}; // at most 10 reports a second
        DiskBudget::Reader diskSpace = DiskBudget::read;
    };

    DownloadTask(QNetworkAccessManager *network, const QUrl &url, const QString &filePath,
        const Options &options, QObject *context, Handlers handlers, QObject *parent = nullptr);
    ~DownloadTask() override;

    QUrl url() const { return m_url; }
    QString filePath() const { return m_filePath; }
    bool isDone() const { return m_done; }

    // Checks the URL and creates the folder and the file (empty when new) without keeping it
    // open. False when the transfer cannot be made; its failure is reported after the call.
    bool prepare();
    // Opens the file and sends the request: the downloader calls it when the transfer's turn
    // comes. Failures are reported after the call.
    void run();
    // Stops without further callbacks, keeping or deleting the file. Only a failed deletion
    // is reported (error, then completion with finished = false).
    void cancel(bool removeFile);

signals:
    // Emitted once when the transfer has ended for any reason (the downloader's bookkeeping).
    void ended();

private:
    void failToOpen();
    void failLater(const DownloadError &error);
    // The system's own words on a failure, for the log; the learner reads a DownloadError text.
    void logDetail(const QString &detail) const;
    void sendRequest();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    bool checkHeaders(); // false when the transfer was ended or restarted
    void restartFromZero();
    // Keeps the validator of the reply that the file now starts with.
    void keepValidator();
    void writeAvailable();
    // Writes one chunk whole; false (after failing the transfer) when the file refuses it.
    bool writeChunk(const char *data, qint64 size);
    // Whether the bytes still expected fit above the disk's reserve; fails the transfer if not.
    bool checkRoomForTheRest();
    void report(bool force);
    void fail(const DownloadError &error);
    void succeed();
    // Stops the transfer and closes the file the first time; false once it is done already.
    bool stopOnce();
    // The error, then the failed completion, while the context lives.
    void reportFailure(const DownloadError &error);
    void end();
    void dropReply();

    QNetworkAccessManager *m_network;
    QUrl m_url;
    QString m_filePath;
    Options m_options;
    QPointer<QObject> m_context;
    Handlers m_handlers;

    QFile m_file;
    DiskBudget m_disk;
    QPointer<QNetworkReply> m_reply;
    quint64 m_offset = 0; // length of the file when the request went out
    quint64 m_received = 0; // bytes of the file now
    quint64 m_total = 0;
    // The file's length at which this reply must end: past it the server sends more than it
    // declared. None while the reply declared nothing.
    std::optional<quint64> m_end;
    quint64 m_sessionBytes = 0;
    // The version of the file that the bytes on disk belong to; a resume needs one.
    std::optional<ResumeValidator> m_validator;
    bool m_headersChecked = false;
    bool m_restarted = false;
    bool m_done = false;
    QElapsedTimer m_sessionTimer;
    QElapsedTimer m_lastReport;
    QTimer m_trailingReport; // reports what a throttled report held back
    QByteArray m_buffer;
};
