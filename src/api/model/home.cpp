/*
 * Defines the three home-page models; recommendation pictures are joined to the second resource
 * server.
 */
#include "api/model/home.h"

#include "api/serverroots.h"

QString QDIndexRecommendItem::urlPrefix() const
{
    return ServerRoots::secondResourceServer();
}

ZT_DEFINE_MODEL(QDIndexRecommendItem)
ZT_DEFINE_MODEL(QDCommonChannel)
ZT_DEFINE_MODEL(QDReadModel)
