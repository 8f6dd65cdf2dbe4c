/*
 * Shows one conversation row: an avatar with an unread badge, a title, a one-line summary and a
 * right-aligned date. Fonts and colours start from class-wide defaults. The date's text width
 * decides how much room the title gets, so the layout is redone whenever the date text or its font
 * changes, as well as on resize. The host supplies the summary and date through
 * `setLatestMessage`, apart from the model.
 */
#include "chat/kit/conversation/lumoconversationcell.h"

#include "chat/kit/cells/classstyle.h"
#include "chat/kit/emotion/lumoemotionescape.h"
#include "chat/kit/views/avatarpicture.h"
#include "chat/kit/views/lumoimageview.h"

#include <QLabel>

namespace {

constexpr int kMargin = 10;

QFont systemFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

// Defaults are set once per class and read only in the constructor.
const QMetaObject *styleClass()
{
    const QMetaObject *cls = &LumoConversationCell::staticMetaObject;
    ClassStyle::initialiseOnce(cls, [cls] {
        ClassStyle::set(cls, "titleLabelFont", systemFont(17));
        ClassStyle::set(cls, "titleLabelColor", QColor(Qt::black));
        ClassStyle::set(cls, "detailLabelFont", systemFont(15));
        ClassStyle::set(cls, "detailLabelColor", QColor(Qt::lightGray));
        ClassStyle::set(cls, "timeLabelFont", systemFont(13));
        ClassStyle::set(cls, "timeLabelColor", QColor(Qt::black));
    });
    return cls;
}

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Ids and texts come from the chat server: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// HexArgb keeps the alpha, so translucent colours survive the style sheet.
void colourLabel(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

} // namespace

LumoConversationCell::LumoConversationCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(TableViewCell::Style::Default, reuseIdentifier, parent)
    , m_avatarView(new LumoImageView(this))
    , m_detailLabel(plainLabel(this))
    , m_timeLabel(plainLabel(this))
    , m_titleLabel(plainLabel(this))
{
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QMetaObject *cls = styleClass();
    // The constructor reads the defaults through the same setters a host would use, so each stored
    // field and its label stay in step.
    const auto font = [cls](const char *key) { return ClassStyle::value(cls, key).value<QFont>(); };
    const auto colour
        = [cls](const char *key) { return ClassStyle::value(cls, key).value<QColor>(); };
    setTitleLabelFont(font("titleLabelFont"));
    setTitleLabelColor(colour("titleLabelColor"));
    setDetailLabelFont(font("detailLabelFont"));
    setDetailLabelColor(colour("detailLabelColor"));
    setTimeLabelFont(font("timeLabelFont"));
    setTimeLabelColor(colour("timeLabelColor"));
}

LumoConversationCell::~LumoConversationCell() = default;

QString LumoConversationCell::cellIdentifierWithModel(const IConversationModel *)
{
    return QStringLiteral("LumoConversationCell");
}

qreal LumoConversationCell::cellHeightWithModel(const IConversationModel *)
{
    return kRowHeight;
}

void LumoConversationCell::setModel(const ConversationModelPtr &model)
{
    m_model = model;
    if (!model)
        return;
    const ConversationInfo &conversation = model->conversation();
    const QString title = model->title();
    // Without a title, the row shows the conversation id.
    m_titleLabel->setText(title.isEmpty() ? conversation.conversationId : title);
    // Filled even while hidden, so that showing it later never shows an earlier row's picture.
    fillAvatar(m_avatarView, model->avatarURLPath(), model->avatarImage());
    // A zero count hides the badge. Any other count is both set and shown, so a reused cell never
    // keeps a previous row's badge.
    if (conversation.unreadCount != 0) {
        m_avatarView->setShowBadge(true);
        m_avatarView->setBadge(conversation.unreadCount);
    } else {
        m_avatarView->setShowBadge(false);
    }
}

void LumoConversationCell::setLatestMessage(const QString &title, const QString &time)
{
    // The escape is measured in the detail font, which must already be set.
    const EmotionText text = LumoEmotionEscape::sharedInstance()->attStringFromTextForChatting(
        title, &m_detailLabelFont);
    // One line: inline pictures stand as their names.
    m_detailLabel->setText(text.plainText());
    // Only a changed date needs a relayout, because its width drives the title's width.
    if (m_timeLabel->text() != time) {
        m_timeLabel->setText(time);
        layoutContent();
    }
}

void LumoConversationCell::setShowAvatar(bool show)
{
    if (show == m_showAvatar)
        return;
    m_showAvatar = show;
    m_avatarView->setVisible(show);
    layoutContent();
}

void LumoConversationCell::setTitleLabelFont(const QFont &font)
{
    m_titleLabelFont = font;
    m_titleLabel->setFont(font);
}

void LumoConversationCell::setTitleLabelColor(const QColor &color)
{
    m_titleLabelColor = color;
    colourLabel(m_titleLabel, color);
}

void LumoConversationCell::setDetailLabelFont(const QFont &font)
{
    m_detailLabelFont = font;
    m_detailLabel->setFont(font);
}

void LumoConversationCell::setDetailLabelColor(const QColor &color)
{
    m_detailLabelColor = color;
    colourLabel(m_detailLabel, color);
}

void LumoConversationCell::setTimeLabelFont(const QFont &font)
{
    m_timeLabelFont = font;
    m_timeLabel->setFont(font);
    // A new font changes the date's width and so the title's room.
    layoutContent();
}

void LumoConversationCell::setTimeLabelColor(const QColor &color)
{
    m_timeLabelColor = color;
    colourLabel(m_timeLabel, color);
}

void LumoConversationCell::setSelected(bool selected)
{
    TableViewCell::setSelected(selected);
    // On selection a badge's background becomes transparent; on highlight it turns red.
    if (m_avatarView->badge() != 0)
        m_avatarView->setBadgeBackgroudColor(Qt::transparent);
}

void LumoConversationCell::setHighlighted(bool highlighted)
{
    TableViewCell::setHighlighted(highlighted);
    if (m_avatarView->badge() != 0)
        m_avatarView->setBadgeBackgroudColor(Qt::red);
}

void LumoConversationCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    layoutContent();
}

void LumoConversationCell::layoutContent()
{
    const int w = width();
    const int h = height();
    // 50 - 2*10 = 30-point avatar; the title and summary start at 50 when it shows.
    const int side = h - 2 * kMargin;
    m_avatarView->setGeometry(kMargin, kMargin, side, side);
    const int left = m_showAvatar ? kMargin + side + kMargin : kMargin;
    // The date is as wide as its text; the title gives way to it.
    const int timeWidth = m_timeLabel->text().isEmpty()
        ? 0
        : m_timeLabel->fontMetrics().horizontalAdvance(m_timeLabel->text()) + 2;
    // With width 320 and a 72-wide date: 320 - 10 - 72 = 238, leaving the title 238 - 10 - 50 =
    // 178.
    const int timeLeft = w - kMargin - timeWidth;
    m_timeLabel->setGeometry(timeLeft, kMargin, timeWidth, h / 2);
    m_titleLabel->setGeometry(
        left, kMargin, std::max(0, timeLeft - kMargin - left), h / 2 - kMargin);
    // The summary spans the lower half to the right margin: from y 25 with height 50 - 10 - 25 =
    // 15 in a 50 row.
    m_detailLabel->setGeometry(left, h / 2, std::max(0, w - kMargin - left), h - kMargin - h / 2);
}
