#pragma once

#include "kit/list/sxviewmodel.h"

// The home banner's recommendations ("recommends"), with the whole list as a disk snapshot under
// "QDIndexRecommendViewModel" so the banner shows its last pages at once on the next launch.
// A failed request keeps the items and the snapshot and reports its error text.
class QDIndexRecommendViewModel final : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDIndexRecommendViewModel)
public:
    explicit QDIndexRecommendViewModel(QObject *parent = nullptr);

    void loadData(LoadComplete complete) override;
    void loadCache(CacheComplete complete) override;
    int sizeForDiskCache() const override { return int(objs().size()); }
};
