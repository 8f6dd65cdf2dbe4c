#pragma once

#include "kit/model/sxmodel.h"

// One message of the inbox ("list" of "message_list").
class MyMessagelistModel final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString published_at MEMBER published_at)
    Q_PROPERTY(qint64 have_read MEMBER have_read)
public:
    Q_INVOKABLE MyMessagelistModel() = default;

    QString id; // "message_id" of "message_read"
    QString title;
    QString content;
    QString published_at; // as shown
    qint64 have_read = 0; // 1 read; any other value unread

    bool isRead() const { return have_read == 1; }
};
ZT_REGISTER_MODEL(MyMessagelistModel)
