/*
 * Lays out and sizes the rows of the learner's comment list, and maps a row back to its topic id.
 * heightForContent measures the wrapped comment text at the width the label will have, and
 * resizeEvent later places that label at the same margins, top and bottom gap. Both read kMargin,
 * kContentTop and kBottomGap, so the measured height matches the drawn label only while those
 * constants move together. buildCellObjes puts every model object into a single section as a
 * _MyCommentCell row.
 */
#include "topics/mine/qdmycommentlistviewcontroller.h"

#include "api/model/board.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kMargin = 12;
constexpr qreal kContentTop = 52;
constexpr qreal kBottomGap = 8;

} // namespace

qreal _MyCommentCell::heightForContent(const SXContent &content, qreal limitWidth, const QVariant &)
{
    const auto post = qSharedPointerObjectCast<QDPost>(content);
    // A non-post or a comment with no text gets the fixed row height.
    if (!post || post->content.isEmpty())
        return kRowHeight;
    // Built once, on the first call, from the detail font; the content label uses the same font
    // size, so changing one needs the other.
    static const QFontMetricsF metrics(::Style::font(::Style::kDetailFontSize));
    // The 1e6 height only makes a box tall enough that the width is the one limit on wrapping.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, limitWidth - 2 * kMargin, 1e6),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, post->content);
    // Text that wraps to three 20 px lines gives 52 + 60 + 8 = 120, which is above 88, so the row
    // is 120; a short comment stays at 88.
    return std::max(kRowHeight, std::ceil(kContentTop + box.height() + kBottomGap));
}

void _MyCommentCell::onInitialize()
{
    setShowBottomLine(true);
    setOriginBackgroundColor(Qt::white);
    m_internalView = new QWidget(this);
    m_titleLabel = makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor(), true);
    m_timeLabel = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    m_contentLabel = makeCellLabel(this, ::Style::kDetailFontSize, ::Style::textColor());
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void _MyCommentCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto post = qSharedPointerObjectCast<QDPost>(content);
    m_titleLabel->setText(post ? post->title : QString());
    m_timeLabel->setText(post ? post->timestamp : QString());
    m_contentLabel->setText(post ? post->content : QString());
}

void _MyCommentCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int w = width();
    m_internalView->setGeometry(rect());
    // Lowered so the plain background widget stays behind the labels.
    m_internalView->lower();
    m_titleLabel->setGeometry(kMargin, 10, w - 2 * kMargin, 22);
    m_timeLabel->setGeometry(kMargin, 34, w - 2 * kMargin, 16);
    m_contentLabel->setGeometry(
        kMargin, kContentTop, w - 2 * kMargin, height() - kContentTop - kBottomGap);
}

SXCellSections QDMyCommentListViewController::buildCellObjes(const ATCModelList &objs)
{
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    for (const ATCModelPtr &obj : objs)
        rows.append(SXCellObjMake<_MyCommentCell>(obj));
    return {rows};
}

QString QDMyCommentListViewController::topicIdAt(int row)
{
    // value() gives a null pointer for a row out of range, so the cast fails and the id comes back
    // empty.
    const auto post = qSharedPointerObjectCast<QDPost>(itemViewModel()->objs().value(row));
    return post ? post->id : QString();
}
