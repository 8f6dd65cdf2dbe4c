#pragma once

#include "chat/kit/cells/messagecellgeometry.h"
#include "chat/kit/model/imessagemodel.h"
#include "platform/ui/table/tableviewcell.h"

#include <QPointer>

class ActivityIndicatorView;
class ImageView;
class LumoBubbleView;
class LumoMessageCell;
class QLabel;
class QToolButton;

// What a message row reports; every call has a default that does nothing.
class LumoMessageCellDelegate
{
public:
    virtual ~LumoMessageCellDelegate() = default;
    // A tap on the bubble of a picture, video, location, voice or file (never a plain text).
    virtual void messageCellSelected(const MessageModelPtr &) { }
    virtual void statusButtonSelcted(const MessageModelPtr &, LumoMessageCell *) { }
    virtual void avatarViewSelcted(const MessageModelPtr &) { }
};

// A message row: the bubble for the message kind, the avatar and, beside a sent message, its
// delivery state. Kind and direction are fixed when the cell is made (they are part of the
// reuse identifier); setModel() only changes the content.
//
// Style values are class-wide (ClassStyle), looked up for the cell's own class, and reach a
// cell when it is first shown.
class LumoMessageCell : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoMessageCell)
public:
    LumoMessageCell(
        const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent = nullptr);
    ~LumoMessageCell() override;

    MessageModelPtr model() const { return m_model; }
    virtual void setModel(const MessageModelPtr &model);
    LumoMessageCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoMessageCellDelegate *delegate) { m_delegate = delegate; }

    static QString cellIdentifierWithModel(const IMessageModel &model);
    // The message part of the row, measured once per model with `cls`'s style values.
    static double cellHeightWithModel(IMessageModel &model, const QMetaObject *cls);
    static BubbleInsets bubbleInsets(const QMetaObject *cls);
    // Where pictures may come from (the upload host by default); the chat screen may narrow it.
    static bool isFetchableAddress(const QUrl &url);

    LumoBubbleView *bubbleView() const { return m_bubbleView; }
    ImageView *avatarView() const { return m_avatarView; }
    QToolButton *statusButton() const { return m_statusButton; }
    ActivityIndicatorView *activity() const { return m_activity; }
    QLabel *hasRead() const { return m_hasRead; }
    BodyKind kind() const { return m_kind; }
    bool isSender() const { return m_isSender; }

    // Looks the class-wide values up for this cell's class and hands them to the views (the
    // cell does it itself when first shown).
    void applyStyle();

protected:
    // A cell class may draw its own bubble content: it answers true here and fills the bubble
    // in the three calls below instead of the per-kind work.
    virtual bool isCustomBubbleView(const IMessageModel &) const { return false; }
    virtual void setCustomBubbleView(const IMessageModel &) { }
    virtual void setCustomModel(const IMessageModel &) { }
    virtual void updateCustomBubbleViewMargin(const QMarginsF &, const IMessageModel &) { }

    // Sets up the bubble for the kind; called once, by the class that is made (not from the
    // base constructor, so an override is seen).
    void buildBubble();
    void setBubbleMargin(const QMarginsF &margin);
    void showPicture(ImageView *view, const QImage &image, const QString &address,
        const QString &placeholderName);
    QVariant style(const char *key) const;

    void showEvent(QShowEvent *event) override;
    // Taps reach the table's viewport (which scrolls on drags): the cell watches it for a
    // press and release without a drag on its bubble or avatar.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bubbleTapped();
    void avatarTapped();
    // Starts the decode of the row's picture when the model has none yet and its file does;
    // the view shows nothing until the picture arrives. False when there is no file to read.
    bool loadRowPicture(ImageView *view, const MessageModelPtr &model);

    MessageModelPtr m_model;
    LumoMessageCellDelegate *m_delegate = nullptr;
    BodyKind m_kind;
    bool m_isSender;
    bool m_styled = false;
    bool m_bubbleBuilt = false;
    LumoBubbleView *m_bubbleView = nullptr;
    ImageView *m_avatarView = nullptr;
    QToolButton *m_statusButton = nullptr;
    ActivityIndicatorView *m_activity = nullptr;
    QLabel *m_hasRead = nullptr;
    QPointer<QWidget> m_watchedViewport;
    QPoint m_pressPos;
    bool m_pressed = false;
};
