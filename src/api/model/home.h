#pragma once

#include "api/model/qdmodel.h"

// The entries of the home and discovery pages: recommendations, module tiles, reading tiles.

// One recommendation of the home page ("list" of "recommends").
class QDIndexRecommendItem final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString image_url MEMBER image_url)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint64 type MEMBER type)
public:
    Q_INVOKABLE QDIndexRecommendItem() = default;

    enum Type : qint64 { MicroCourse = 1, Topic = 2 };

    QString id; // of the thing recommended
    QString image_url; // banner picture
    QString title;
    qint64 type = 0; // 1 a micro-course ("weike_info"), 2 a topic ("topic_info")

    QString urlPrefix() const override;
};
ZT_REGISTER_MODEL(QDIndexRecommendItem)

// One tile of the home grid or the discovery page, from the cached module list or set by hand.
class QDCommonChannel final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString image_url MEMBER image_url)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString show_weike MEMBER show_weike)
    Q_PROPERTY(QString storyboardID MEMBER storyboardID)
    Q_PROPERTY(QString FChannelId MEMBER FChannelId)
    Q_PROPERTY(QString back_url MEMBER back_url)
public:
    Q_INVOKABLE QDCommonChannel() = default;

    QString id;
    QString name;
    QString image_url; // a picture address, or the name of one of the app's pictures
    QString desc;
    QString show_weike;
    QString storyboardID; // the screen the tile opens
    QString FChannelId;
    QString back_url; // name of the background picture
};
ZT_REGISTER_MODEL(QDCommonChannel)

// One tile of the home page's reading area ("reading_area" of the module list, or set by hand).
class QDReadModel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(qint64 valid_till MEMBER valid_till)
    Q_PROPERTY(QString back_url MEMBER back_url)
    Q_PROPERTY(QString storyboardID MEMBER storyboardID)
public:
    Q_INVOKABLE QDReadModel() = default;

    QString title;
    QString url; // the page address, or a picture name for the fixed tiles
    qint64 valid_till = 0;
    QString back_url;
    QString storyboardID;
};
ZT_REGISTER_MODEL(QDReadModel)
