#pragma once

#include "kit/model/sxmodel.h"

// Base of the server models. On top of the kit's fill: URL properties of a class with a
// resource-server root are that root joined directly to the server's path, and date properties
// also accept epoch milliseconds (cut to whole seconds). Dates as text are "yyyy-MM-dd HH:mm:ss"
// in the system time zone.
class QDModel : public SXModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDModel)
public:
    Q_INVOKABLE QDModel();
    ~QDModel() override;

    QString dateFormat() const override;
    // The root (no trailing "/") that URL properties are relative to; null for none.
    virtual QString urlPrefix() const;

protected:
    void didConvert(const QJsonObject &json, const zt::model::ModelTable &table) override;
};

ZT_REGISTER_MODEL(QDModel)
