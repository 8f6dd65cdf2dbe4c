#pragma once

#include "api/model/qdmodel.h"

// One platform the learner's account may switch to.
class XUserPlatform final : public QDModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XUserPlatform)
    Q_PROPERTY(qint64 if_open MEMBER if_open)
    Q_PROPERTY(QString platform_id MEMBER platform_id)
    Q_PROPERTY(QString platform_name MEMBER platform_name)
public:
    Q_INVOKABLE XUserPlatform() = default;

    qint64 if_open = 0;
    QString platform_id; // sent by "switch_platform"
    QString platform_name; // shown in the profile screen
};

ZT_REGISTER_MODEL(XUserPlatform)
