/*
 * Supplies the banner's recommended items. loadCache reads the disk snapshot through the base
 * class. loadData requests the list from the network: on success it replaces the objects and
 * writes the snapshot; on failure it keeps both and builds an error.
 */
#include "learning/home/banner/qdindexrecommendviewmodel.h"

#include "api/model/home.h"
#include "api/net/qdmapinet.h"

QDIndexRecommendViewModel::QDIndexRecommendViewModel(QObject *parent)
    : SXViewModel(parent)
{ }

void QDIndexRecommendViewModel::loadCache(CacheComplete complete)
{
    loadCacheFromDisk(complete);
}

void QDIndexRecommendViewModel::loadData(LoadComplete complete)
{
    QDMapiNet::recommendsListComplete(this,
        [this, complete = std::move(complete)](SXNetOperation *,
            const QList<QSharedPointer<QDIndexRecommendItem>> &items, const QString &errorText) {
            std::optional<SXError> error;
            // Success is tested as a null error text, so an empty but non-null text counts as a
            // failure.
            if (errorText.isNull()) {
                ATCModelList received;
                received.reserve(items.size());
                for (const auto &item : items)
                    received << item;
                setObjs(received);
                synCacheToDisk(); // an empty list removes the snapshot
            } else {
                // The pages shown stay, and so does their snapshot, until a request succeeds.
                error = SXError {QStringLiteral("QDMapiNet"), -1, errorText, {}};
            }
            if (complete)
                complete(objs(), error);
        });
}
