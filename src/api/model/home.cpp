#include "api/model/home.h"

#include "api/serverroots.h"

QString QDIndexRecommendItem::urlPrefix() const
{
    return ServerRoots::secondResourceServer();
}
