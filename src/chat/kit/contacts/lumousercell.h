#pragma once

#include "chat/kit/contacts/iusermodel.h"
#include "platform/ui/table/indexpath.h"
#include "platform/ui/table/tableviewcell.h"

#include <QColor>
#include <QFont>
#include <QPointer>

#include <chrono>
#include <optional>

class LumoImageView;
class QLabel;

// Told of a long press on a contact row.
class LumoUserCellDelegate
{
public:
    virtual ~LumoUserCellDelegate() = default;
    virtual void cellLongPressAtIndexPath(const IndexPath &) { }
};

// A row of the contact list: the avatar and the contact's name (its nickname, else its user
// name) on at most two lines. Every row is 50 high. The title's font and colour are class-wide
// (ClassStyle under this class: 18, black).
//
// A press held still for half a second on the row is reported once, as it begins, to the
// delegate with the row's `indexPath` (both set by the host); the release then selects nothing.
class LumoUserCell : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoUserCell)
public:
    static constexpr qreal kRowHeight = 50;
    static constexpr std::chrono::milliseconds kLongPressDuration {500};
    static constexpr int kLongPressMovement = 10; // points a held finger may wander

    explicit LumoUserCell(const QString &reuseIdentifier = cellIdentifierWithModel(nullptr),
        QWidget *parent = nullptr);
    ~LumoUserCell() override;

    static QString cellIdentifierWithModel(const IUserModel *model);
    static qreal cellHeightWithModel(const IUserModel *model);

    const UserModelPtr &model() const { return m_model; }
    void setModel(const UserModelPtr &model);

    bool showAvatar() const { return m_showAvatar; }
    void setShowAvatar(bool show);

    // Not owned.
    LumoUserCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoUserCellDelegate *delegate) { m_delegate = delegate; }
    std::optional<IndexPath> indexPath() const { return m_indexPath; }
    void setIndexPath(const std::optional<IndexPath> &path) { m_indexPath = path; }

    LumoImageView *avatarView() const { return m_avatarView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QFont titleLabelFont() const { return m_titleLabelFont; }
    void setTitleLabelFont(const QFont &font);
    QColor titleLabelColor() const { return m_titleLabelColor; }
    void setTitleLabelColor(const QColor &color);

    // A badge the host set on the avatar turns red on selection and highlight.
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutContent();
    // The press has been held long enough.
    void headerLongPress();

    bool m_showAvatar = true;
    LumoUserCellDelegate *m_delegate = nullptr;
    LumoImageView *m_avatarView;
    QLabel *m_titleLabel;
    UserModelPtr m_model;
    std::optional<IndexPath> m_indexPath;
    QFont m_titleLabelFont;
    QColor m_titleLabelColor;

    // Presses reach the table's viewport (the cell's parent), which the cell watches.
    QPointer<QWidget> m_watched;
    QPoint m_pressPos;
    quint64 m_press = 0; // bumped by every press, move away and release
};
