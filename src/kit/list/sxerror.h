#pragma once

#include <QString>
#include <QVariantMap>

// Why a list load failed. `message` is the display text the server clients word for the
// learner; domain and code identify the failure for code that tells them apart.
struct SXError
{
    QString domain;
    int code = 0;
    QString message;
    QVariantMap userInfo;
};
