#include "kit/list/runningrequest.h"

#include <QNetworkReply>

QObject *RunningRequest::begin()
{
    cancel();
    m_context = new QObject(m_owner);
    return m_context;
}

void RunningRequest::finished()
{
    m_operation.clear();
    // The completion runs inside the context's call; delete it after the call returns.
    if (m_context)
        m_context->deleteLater();
    m_context.clear();
}

void RunningRequest::cancel()
{
    delete m_context.data();
    m_context.clear();
    if (SXNetOperation *operation = m_operation.data()) {
        m_operation.clear();
        operation->abort();
    }
}
