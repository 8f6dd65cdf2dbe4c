#pragma once

#include "chat/kit/cells/lumomessagecell.h"

// The message row the list makes: the avatar at the outer side, an empty name line above the
// bubble, the bubble picture of the direction and, for a sent message, its delivery state.
class LumoBaseMessageCell : public LumoMessageCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoBaseMessageCell)
public:
    LumoBaseMessageCell(
        const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent = nullptr);
    ~LumoBaseMessageCell() override;

    void setModel(const MessageModelPtr &model) override;
    QLabel *nameLabel() const { return m_nameLabel; }

    // The row height for a cell of class `cls` (this class or a subclass).
    static double cellHeightWithModel(IMessageModel &model, const QMetaObject *cls);
    // Sets the defaults of this class for `cls` the first time it is used (a subclass with no
    // defaults of its own gets these for itself, so values set for this class do not reach it).
    static void ensureClassDefaults(const QMetaObject *cls);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void layoutCell();

private:
    void showDeliveryState();
    QLabel *m_nameLabel;
};
