#pragma once

#include <QSharedPointer>
#include <QVariantMap>

class QDChapter;

// A chapter as the download list keeps it: its fields by server name, as texts, numbers and
// lists only (the list is a property-list file).
QVariantMap chapterFields(const QDChapter &chapter);
// The chapter model of such fields (a chapter of the download list).
QSharedPointer<QDChapter> chapterFromFields(const QVariantMap &fields);
