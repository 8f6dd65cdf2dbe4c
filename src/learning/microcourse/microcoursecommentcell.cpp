/*
 * Fills one comment row. onInitialize builds the avatar, labels and two buttons once; setContent
 * casts the generic content to a comment model and copies its author, time, text, vote count and
 * vote state into them; prepareForReuse puts the like button back to unliked before reuse;
 * resizeEvent places everything from the row size. Each button click goes out through respond with
 * the button itself as the only argument.
 */
#include "learning/microcourse/microcoursecommentcell.h"

#include "api/model/microcourse.h"
#include "kit/cache/sximagecache.h"
#include "learning/microcourse/coursepicture.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"
#include "shell/widgets/xbutton.h"

#include <QLabel>
#include <QPalette>

namespace {

constexpr int kMargin = 10;
constexpr int kAvatarSide = 40;
constexpr int kUpFontSize = 10;

} // namespace

QString _QDMicroCourseCommentCell::upTitle(qint64 votes)
{
    return votes == 0 ? QStringLiteral("赞") : QString::number(votes) + QStringLiteral("赞");
}

void _QDMicroCourseCommentCell::onInitialize()
{
    setShowBottomLine(true);
    setOriginBackgroundColor(Qt::white);
    m_avatorView = new QLabel(this);
    m_avatorView->setScaledContents(true);
    m_nameLabel = makeCellLabel(this, ::Style::kDetailFontSize, ::Style::textColor(), true);
    m_timeLable = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    m_contentLabel = makeCellLabel(this, ::Style::kDetailFontSize, ::Style::textColor());
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_upButton = new XButton(this);
    m_upButton->setFont(::Style::font(kUpFontSize));
    connect(m_upButton, &XButton::clicked, this,
        [this] { respond("onTapUp", {QVariant::fromValue<QObject *>(m_upButton)}); });
    m_moreButton = new XButton(this);
    m_moreButton->setText(QStringLiteral("···"));
    connect(m_moreButton, &XButton::clicked, this,
        [this] { respond("onTapMore", {QVariant::fromValue<QObject *>(m_moreButton)}); });
    // Gives the like button its grey text before any content arrives.
    showUpSelected(false);
}

void _QDMicroCourseCommentCell::showUpSelected(bool selected)
{
    // Light grey in the normal state, red when liked.
    m_upButton->setSelected(selected);
    // Only ButtonText changes; every other palette role of the button is kept.
    QPalette palette = m_upButton->palette();
    palette.setColor(QPalette::ButtonText, selected ? QColor(Qt::red) : QColor(Qt::lightGray));
    m_upButton->setPalette(palette);
}

void _QDMicroCourseCommentCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    // The cast is null when the content is not a comment model; every field below then falls back
    // to empty text, 0 votes and unliked.
    const auto comment = qSharedPointerObjectCast<QDMIcroCourseCommentModel>(content);
    const auto author = comment ? comment->author : nullptr;
    setCoursePicture(m_avatorView, author ? author->avatar_url : QString(),
        SXImageCache::imageNamed(QStringLiteral("user_default_avatar")));
    m_nameLabel->setText(author ? author->name : QString());
    m_timeLable->setText(comment ? comment->timestamp : QString());
    m_contentLabel->setText(comment ? comment->content : QString());
    m_upButton->setText(upTitle(comment ? comment->votes : 0));
    showUpSelected(comment && comment->has_voted);
}

void _QDMicroCourseCommentCell::prepareForReuse()
{
    // Base reset first, then the liked colour is cleared so a reused row never shows another
    // comment's like.
    SXTableViewCell::prepareForReuse();
    showUpSelected(false);
}

QSharedPointer<QDMIcroCourseCommentModel> _QDMicroCourseCommentCell::comment() const
{
    // Cast anew on each call, so it follows whatever setContent last stored and is null for other
    // content.
    return qSharedPointerObjectCast<QDMIcroCourseCommentModel>(content());
}

void _QDMicroCourseCommentCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int w = width();
    m_avatorView->setGeometry(kMargin, kMargin, kAvatarSide, kAvatarSide);
    // left = 2 × 10 + 40 = 60: the text column starts after the avatar with a margin on each side.
    const int left = 2 * kMargin + kAvatarSide;
    // 100 pixels stay free on the right for the buttons: at width 375 the name runs 60..275, the
    // up button 279..329 and the more button 331..367.
    m_nameLabel->setGeometry(left, kMargin, w - left - 100, 20);
    m_timeLable->setGeometry(left, kMargin + 22, w - left - 100, 18);
    m_upButton->setGeometry(w - 96, kMargin, 50, 24);
    m_moreButton->setGeometry(w - 44, kMargin, 36, 24);
    // Text starts 44 below the top margin, under the name (20) and time (22 + 18); a 108-high row
    // leaves it 44 pixels.
    m_contentLabel->setGeometry(
        left, kMargin + 44, w - left - kMargin, height() - kMargin * 2 - 44);
}
