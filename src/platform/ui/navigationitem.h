#pragma once

#include "platform/ui/barbuttonitem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// What a screen shows in the navigation bar while it is on top: its title, the buttons at the
// left and right, and whether the back button shows. The item owns the buttons given to it.
class NavigationItem final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
public:
    explicit NavigationItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // A left item replaces the back button. nullptr removes it (the old one is deleted).
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    // Right items, the first one outermost (at the right edge).
    QList<BarButtonItem *> rightBarButtonItems() const;
    BarButtonItem *rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem *item);
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // Text of the back button shown on the screen pushed after this one; empty means "返回".
    QString backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString &title);

signals:
    void changed();

private:
    void adopt(BarButtonItem *item);
    void release(BarButtonItem *item);

    QString m_title;
    QPointer<BarButtonItem> m_left;
    QList<QPointer<BarButtonItem>> m_right;
    bool m_hidesBackButton = false;
    QString m_backButtonTitle;
};
