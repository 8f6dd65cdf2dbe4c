/*
 * Wraps two QDMapiNet requests for the inbox. loadData replaces the model's objs with the fetched
 * list and reports to its completion. markeViewd reports only a confirmed read. messageAt reads
 * one row back from objs.
 */
#include "shell/inbox/qdmsgviewmodel.h"

#include "api/model/inbox.h"
#include "api/net/qdmapinet.h"

QDMsgViewModel::QDMsgViewModel(QObject *parent)
    : SXViewModel(parent)
{ }

void QDMsgViewModel::loadData(LoadComplete complete)
{
    QDMapiNet::message_listComplete(this,
        [this, complete = std::move(complete)](SXNetOperation *,
            const QList<QSharedPointer<MyMessagelistModel>> &messages, const QString &errorText) {
            ATCModelList objs;
            // A null error text marks success. On failure objs is cleared, so the previous list is
            // not shown beside the error.
            if (errorText.isNull()) {
                objs.reserve(messages.size());
                for (const auto &message : messages)
                    objs << message;
            }
            setObjs(objs);
            std::optional<SXError> error;
            if (!errorText.isNull())
                error = SXError {QStringLiteral("QDMapiNet"), -1, errorText, {}};
            // The completion is optional; objs and the error are set whether or not one was given.
            if (complete)
                complete(objs, error);
        });
}

void QDMsgViewModel::markeViewd(const QString &messageId, std::function<void(bool)> succ)
{
    QDMapiNet::messageViewd(
        messageId, this, [succ = std::move(succ)](SXNetOperation *, bool ok, const QString &) {
            // succ never runs with false, so its caller learns nothing of a failed request.
            if (ok && succ)
                succ(true);
        });
}

QSharedPointer<MyMessagelistModel> QDMsgViewModel::messageAt(int index) const
{
    const ATCModelList list = objs();
    // An index out of range gives a null pointer, and so does an entry that is not a
    // MyMessagelistModel.
    if (index < 0 || index >= list.size())
        return {};
    return qSharedPointerObjectCast<MyMessagelistModel>(list.at(index));
}
