#pragma once

#include "chat/kit/conversation/iconversationmodel.h"
#include "platform/ui/table/tableviewcell.h"

#include <QColor>
#include <QFont>

class LumoImageView;
class QLabel;

// A row of the conversation list: the avatar with the unread count on its badge, the title, the
// latest message below it and its date at the right. Every row is 60 high.
//
// Fonts and colours are class-wide (ClassStyle under this class): titles 17 black, latest
// messages 15 light grey, dates 13 black. A new cell takes them; a setter on one cell changes
// that cell at once.
class LumoConversationCell : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoConversationCell)
public:
    static constexpr qreal kRowHeight = 60;

    explicit LumoConversationCell(const QString &reuseIdentifier = cellIdentifierWithModel(nullptr),
        QWidget *parent = nullptr);
    ~LumoConversationCell() override;

    // The model does not change either.
    static QString cellIdentifierWithModel(const IConversationModel *model);
    static qreal cellHeightWithModel(const IConversationModel *model);

    const ConversationModelPtr &model() const { return m_model; }
    // Shows the model's title (its conversation id when empty), its avatar and unread count.
    void setModel(const ConversationModelPtr &model);

    bool showAvatar() const { return m_showAvatar; }
    // Without the avatar the title and the latest message start at the left edge.
    void setShowAvatar(bool show);

    LumoImageView *avatarView() const { return m_avatarView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *detailLabel() const { return m_detailLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }

    QFont titleLabelFont() const { return m_titleLabelFont; }
    void setTitleLabelFont(const QFont &font);
    QColor titleLabelColor() const { return m_titleLabelColor; }
    void setTitleLabelColor(const QColor &color);
    QFont detailLabelFont() const { return m_detailLabelFont; }
    void setDetailLabelFont(const QFont &font);
    QColor detailLabelColor() const { return m_detailLabelColor; }
    void setDetailLabelColor(const QColor &color);
    QFont timeLabelFont() const { return m_timeLabelFont; }
    void setTimeLabelFont(const QFont &font);
    QColor timeLabelColor() const { return m_timeLabelColor; }
    void setTimeLabelColor(const QColor &color);

    // The latest message's text (emoji codes as emoji) and its date, as the list gives them.
    void setLatestMessage(const QString &title, const QString &time);

    // An unread badge turns clear on selection and red on highlight.
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    bool m_showAvatar = true;
    LumoImageView *m_avatarView;
    QLabel *m_detailLabel;
    QLabel *m_timeLabel;
    QLabel *m_titleLabel;
    ConversationModelPtr m_model;
    QFont m_titleLabelFont;
    QColor m_titleLabelColor;
    QFont m_detailLabelFont;
    QColor m_detailLabelColor;
    QFont m_timeLabelFont;
    QColor m_timeLabelColor;
};
