#pragma once

#include "kit/model/sxmodel.h"

// The learner's identity at the instant-messaging service ("chat_info" of the start-up
// synchronisation). Archived under its own keys "name", "pass" and "cs_name".
class ChantModel final : public SXModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChantModel)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString pass MEMBER pass)
    Q_PROPERTY(QString cs_name MEMBER cs_name)
public:
    Q_INVOKABLE ChantModel() = default;

    QStringList secretCodingProperty() const override { return {QStringLiteral("pass")}; }
    void encodeWithCoder(QCborMap &coder) const override;
    void setWithCoder(const QCborMap &coder) override;

    QString name; // user name at the messaging service
    QString pass; // password there, as the server sends it; never shown or logged
    QString cs_name; // the customer-service account the feedback chat talks to
};

ZT_REGISTER_MODEL(ChantModel)
