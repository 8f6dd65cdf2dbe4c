/*
 * Turns the modules object into the ordered list of grid entries and answers the layout and
 * display questions about them. entries() mixes fixed channels, built here from a name, a picture
 * and a storyboardID, with server areas filled from the modules and given the app's own picture.
 * append drops the areas the modules lack. titleOf and imageNameOf read either kind of entry.
 * pictureNames runs entries() over every area key for both account kinds to list each picture a
 * tile can need.
 */
#include "learning/home/qdhomemodules.h"

#include "api/model/home.h"
#include "kit/categories/keypath.h"
#include "kit/model/sxmodel.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace QDHomeModules {

namespace {

// Only the name, picture and storyboardID are set here; every other field of a fixed entry keeps
// its default.
QSharedPointer<QDCommonChannel> fixed(
    const QString &name, const QString &image, const QString &storyboardID)
{
    auto channel = QSharedPointer<QDCommonChannel>::create();
    channel->name = name;
    channel->image_url = image;
    channel->storyboardID = storyboardID;
    return channel;
}

// A server area as a tile with the app's picture, or null when the modules lack it.
QSharedPointer<QDCommonChannel> area(
    const QJsonObject &modules, QStringView key, const QString &image)
{
    auto channel = SXModel::fillObj<QDCommonChannel>(modules.value(key));
    if (channel)
        channel->image_url = image;
    return channel;
}

QSharedPointer<QDReadModel> reading(const QJsonObject &modules, const QString &storyboardID)
{
    // The reading area keeps the server's fields but always shows home_read.png and opens the
    // storyboardID it is given.
    auto read = SXModel::fillObj<QDReadModel>(modules.value(u"reading_area"));
    if (read) {
        read->url = u"home_read.png"_s;
        read->storyboardID = storyboardID;
    }
    return read;
}

void append(ATCModelList &list, const ATCModelPtr &entry)
{
    if (entry)
        list.append(entry);
}

} // namespace

ATCModelList entries(const QJsonValue &modules, bool hasInternalUser)
{
    // toObject gives an empty object for any value that is not an object, so every area then drops
    // out and only the fixed entries remain.
    const QJsonObject areas = modules.toObject();
    // weike, find, feed and the study area are made once, because both account kinds show them,
    // each in its own place in the order.
    const auto weike
        = fixed(u"微课视频"_s, u"home_weike"_s, u"QDMicroCourseChannelsViewController"_s);
    const auto find = fixed(u"发现"_s, u"home_find"_s, u"QDDiscoveryViewController"_s);
    const auto feed = fixed(u"意见反馈"_s, u"home_feed"_s, u"feed"_s);
    const auto study = area(areas, u"study_area", u"home_study"_s);

    ATCModelList list;
    if (hasInternalUser) {
        auto train = fixed(u"培训任务"_s, u"home_train"_s, u"QDTrainViewController"_s);
        train->desc = u"在这里你可以完成培训任务"_s;
        append(list, train);
        append(list, fixed(u"最近下载"_s, u"home_down"_s, u"down"_s));
        append(list, weike);
        append(list, area(areas, u"teacher_area", u"home_teacher"_s));
        append(list, find);
        append(list, reading(areas, u"read"_s));
        append(list, study);
        append(list, feed);
    } else {
        append(list, area(areas, u"news_area", u"home_news"_s));
        append(list, weike);
        append(list, study);
        append(list, reading(areas, u"QDWebViewController"_s));
        append(list, feed);
        append(list, find);
    }
    return list;
}

int tileHeight(const QSizeF &screen, bool hasInternalUser)
{
    const double width = screen.width();
    const double height = screen.height();
    // On a 375 by 667 screen the header takes about 160.7 points, which leaves 432.3 below the 74
    // points of bars. That makes a guest tile 144 high and an internal-account tile 108 high, both
    // truncated.
    if (height <= 500)
        return 120;
    // The header's share of the width, in single precision as the layout computes it.
    const double header = width * double(3.0f / 7.0f);
    if (hasInternalUser)
        return height > 600 ? int(std::trunc((height - 74 - header) / 4)) : 120;
    return int(std::trunc((height - 74 - header) / 3));
}

QString titleOf(const ATCModel &entry)
{
    if (const auto *read = qobject_cast<const QDReadModel *>(&entry))
        return read->title;
    if (const auto *channel = qobject_cast<const QDCommonChannel *>(&entry))
        return channel->name;
    return {};
}

QString imageNameOf(const ATCModel &entry)
{
    if (const auto *read = qobject_cast<const QDReadModel *>(&entry))
        return read->url;
    if (const auto *channel = qobject_cast<const QDCommonChannel *>(&entry))
        return channel->image_url;
    return {};
}

QStringList pictureNames()
{
    // Every area present, with and without an internal account: all tiles there can be.
    QJsonObject all;
    // Each area key gets an empty object so that area() and reading() have a value to fill from.
    for (const char *key : {"study_area", "teacher_area", "news_area", "reading_area"})
        all.insert(QLatin1String(key), QJsonObject());
    QStringList names;
    for (bool internal : {true, false}) {
        for (const ATCModelPtr &entry : entries(all, internal)) {
            const QString name = imageNameOf(*entry);
            // Each name is kept once, in the order it is first met.
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

} // namespace QDHomeModules
