#pragma once

#include "kit/list/sxviewmodel.h"

#include <QString>

// The board's list view model as far as the topic screen needs it so far: the channel whose
// topics it lists (none for a topic opened from a link or the home banner). The board's lists,
// likes and replies come with the board itself.
class QDTopicViewModel final : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicViewModel)
    Q_PROPERTY(QString channelId MEMBER channelId)
public:
    using SXViewModel::SXViewModel;

    QString channelId;
};
