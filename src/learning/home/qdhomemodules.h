#pragma once

#include "kit/model/atcmodel.h"

#include <QJsonValue>
#include <QSizeF>

// The entries of the home page's grid, made from the cached "modules" of the start-up
// synchronisation plus fixed entries. Each is a QDCommonChannel (a server area, or a fixed entry
// without id) or a QDReadModel (the reading area); server areas take the app's own picture.
//
// With a bound internal account: "培训任务", "最近下载", "微课视频", the teacher area, "发现",
// the reading area, the study area, "意见反馈". Without one: the news area, "微课视频", the
// study area, the reading area, "意见反馈", "发现". Areas missing from the modules are left out;
// a value that is no object counts as no modules at all.
namespace QDHomeModules {

ATCModelList entries(const QJsonValue &modules, bool hasInternalUser);

// The height of one tile on a screen of `screen` points: a quarter (internal account) or a third
// (guest) of what is left below the bars and the header, which takes 3/7 of the width; 120 on a
// short screen and for an internal account on one up to 600 points high.
int tileHeight(const QSizeF &screen, bool hasInternalUser);

// The text a tile shows and the name of its picture.
QString titleOf(const ATCModel &entry);
QString imageNameOf(const ATCModel &entry);
// The names of every picture a tile may show, whatever the modules hold.
QStringList pictureNames();

} // namespace QDHomeModules
