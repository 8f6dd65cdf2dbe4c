#include "learning/download/chapterfields.h"

#include "api/model/course.h"

#include <QJsonObject>

QVariantMap chapterFields(const QDChapter &chapter)
{
    QVariantList slides;
    for (const QJsonValue &slide : chapter.slides)
        slides.append(slide.toVariant());
    return {
        {QStringLiteral("id"), chapter.id},
        {QStringLiteral("course_id"), chapter.course_id},
        {QStringLiteral("sequence"), chapter.sequence},
        {QStringLiteral("title"), chapter.title},
        {QStringLiteral("duration"), chapter.duration},
        {QStringLiteral("video"), chapter.video.toString(QUrl::FullyEncoded)},
        {QStringLiteral("slides"), slides},
    };
}

QSharedPointer<QDChapter> chapterFromFields(const QVariantMap &fields)
{
    auto chapter = SXModel::fillObj<QDChapter>(QJsonObject::fromVariantMap(fields));
    return chapter ? chapter : QSharedPointer<QDChapter>::create();
}
