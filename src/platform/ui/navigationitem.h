#pragma once

#include "platform/ui/barbuttonitem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// What a screen shows in the navigation bar while it is on top: its title, the buttons at the
// left and right, and whether the back button shows. The item owns the buttons given to it.
//
// As on the phone's bar since its seventh system, an item that shows a custom view sits 11
// points closer to the screen edge than a plain one: setting one (or a list that starts with
// one) puts a fixed space of -11 points before it, unless autoAddSpace is switched off.
class NavigationItem final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
public:
    explicit NavigationItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Left items replace the back button, the first one outermost (at the left edge). nullptr
    // or an empty list removes them (items no longer set are deleted).
    QList<BarButtonItem *> leftBarButtonItems() const { return present(m_left); }
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);
    // The first left item that is not a fixed space.
    BarButtonItem *leftBarButtonItem() const { return firstButton(m_left); }
    void setLeftBarButtonItem(BarButtonItem *item);
    // Right items, the first one outermost (at the right edge).
    QList<BarButtonItem *> rightBarButtonItems() const { return present(m_right); }
    BarButtonItem *rightBarButtonItem() const { return firstButton(m_right); }
    void setRightBarButtonItem(BarButtonItem *item);
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);

    // Whether setting a custom-view item adds the spacer before it (true unless switched off).
    bool autoAddSpace() const { return m_autoAddSpace; }
    void setAutoAddSpace(bool add) { m_autoAddSpace = add; }
    bool needAddSpace() const { return m_autoAddSpace; }
    // A new fixed space of kSpacerWidth points.
    static BarButtonItem *spacer();
    static constexpr int kSpacerWidth = -11;

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // Text of the back button shown on the screen pushed after this one; empty means "返回".
    QString backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString &title);

signals:
    void changed();

private:
    using Items = QList<QPointer<BarButtonItem>>;
    static QList<BarButtonItem *> present(const Items &items);
    static BarButtonItem *firstButton(const Items &items);
    // Stores `items`, after the spacer when a custom view leads them.
    void replace(Items &side, const QList<BarButtonItem *> &items);
    void adopt(BarButtonItem *item);
    void release(BarButtonItem *item);

    QString m_title;
    Items m_left;
    Items m_right;
    bool m_autoAddSpace = true;
    bool m_hidesBackButton = false;
    QString m_backButtonTitle;
};
