#pragma once

#include "api/model/qdmodel.h"
#include "api/model/xuserplatform.h"

#include <QColor>
#include <QJsonArray>

// The learner's account as the account endpoints answer it under "user_info", with its bound
// internal (training) account in tabUserUserInfo.
class XUser final : public QDModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XUser)
    Q_PROPERTY(QString avatar_url MEMBER avatar_url)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(bool is_internal MEMBER is_internal)
    Q_PROPERTY(qint64 level MEMBER level)
    Q_PROPERTY(QString mobile MEMBER mobile)
    Q_PROPERTY(QString nick_name MEMBER nick_name)
    Q_PROPERTY(QString sex MEMBER sex)
    Q_PROPERTY(QString signature MEMBER signature)
    Q_PROPERTY(bool need_update MEMBER need_update)
    Q_PROPERTY(QString login_name MEMBER login_name)
    Q_PROPERTY(qint64 user_version MEMBER user_version)
    Q_PROPERTY(QList<QSharedPointer<XUserPlatform>> platform_ids MEMBER platform_ids)
    Q_PROPERTY(QString current_platform MEMBER current_platform)
    Q_PROPERTY(qint64 FLevelValue MEMBER FLevelValue)
    Q_PROPERTY(QString FLevelName MEMBER FLevelName)
    Q_PROPERTY(QJsonArray list MEMBER list)
    Q_PROPERTY(QString base_id MEMBER base_id)
    Q_PROPERTY(QString base_name MEMBER base_name)
    Q_PROPERTY(QString org_id MEMBER org_id)
    Q_PROPERTY(QString org_name MEMBER org_name)
    Q_PROPERTY(QString org_path MEMBER org_path)
    Q_PROPERTY(QString platform_id MEMBER platform_id)
    Q_PROPERTY(QString sign_name MEMBER sign_name)
    Q_PROPERTY(QJsonArray oauth_list MEMBER oauth_list)
    Q_PROPERTY(QSharedPointer<XUser> tabUserUserInfo MEMBER tabUserUserInfo)
public:
    Q_INVOKABLE XUser() = default;

    QString urlPrefix() const override; // the resource server (no field of XUser is a URL)

    // Valid only with a non-empty id.
    bool verify() const { return !id.isEmpty(); }
    // The bound internal (training) account.
    QSharedPointer<XUser> internalUser() const { return tabUserUserInfo; }
    // The colour of the level badge.
    QColor levelColor() const;

    QString avatar_url;
    QString email;
    QString id;
    bool is_internal = false;
    qint64 level = 0;
    QString mobile;
    QString nick_name;
    QString sex; // "M" or "F"
    QString signature;
    bool need_update = false; // the account must choose its name first
    QString login_name;
    qint64 user_version = 0;
    QList<QSharedPointer<XUserPlatform>> platform_ids;
    QString current_platform;
    qint64 FLevelValue = 0;
    QString FLevelName;
    QJsonArray list;
    QString base_id;
    QString base_name;
    QString org_id;
    QString org_name;
    QString org_path;
    QString platform_id;
    QString sign_name;
    QJsonArray oauth_list;
    QSharedPointer<XUser> tabUserUserInfo;
};

ZT_REGISTER_MODEL(XUser)
