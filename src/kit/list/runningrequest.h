#pragma once

#include "kit/net/sxnet.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

// The one request a paged list has running. Starting another, or cancelling, aborts the running
// one and drops its answer: each request gets its own context object, and deleting that context
// drops the completion bound to it.
class RunningRequest final
{
    Q_DISABLE_COPY_MOVE(RunningRequest)
public:
    explicit RunningRequest(QObject *owner)
        : m_owner(owner)
    { }
    ~RunningRequest() { cancel(); }

    // Cancels the running request and answers the context to bind the next one to.
    QObject *begin();
    // Keeps the operation so cancel() can abort it.
    void started(SXNetOperation *operation) { m_operation = operation; }
    // Said by the completion: the request is over, nothing to abort or drop.
    void finished();
    void cancel();
    bool isRunning() const { return !m_context.isNull(); }

private:
    QObject *m_owner;
    QPointer<QObject> m_context;
    QPointer<SXNetOperation> m_operation;
};
