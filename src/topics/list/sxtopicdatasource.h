#pragma once

#include "kit/list/sxtableviewdatasource.h"

// The board's data source: a separator under each topic's content row, edge to edge, and none
// under its footer.
class SXTopicDataSource final : public SXTableViewDataSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXTopicDataSource)
public:
    using SXTableViewDataSource::SXTableViewDataSource;

protected:
    void onCreateCell(SXTableView *table, SXTableViewCell *cell, const IndexPath &path) override;
};
