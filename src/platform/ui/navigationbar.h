#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class BarButtonItem;
#include "platform/ui/navigationitem.h"
class QAbstractButton;
class QHBoxLayout;
class QLabel;

// The colours every new navigation bar starts with; the theme sets them once at start-up
// (the phone's appearance settings).
struct NavigationBarAppearance
{
    QColor barTintColor; // background of the bar
    QColor tintColor; // bar button titles and the back arrow
    QColor titleTextColor; // the title
    QImage backgroundImage; // drawn over the bar colour when set
};

// The bar at the top of a navigation controller: the top screen's title in the middle, its left
// item (or the back button) and its right items. It reaches up behind the status bar.
class NavigationBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationBar)
public:
    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    static NavigationBarAppearance &defaultAppearance();

    QColor barTintColor() const { return m_appearance.barTintColor; }
    void setBarTintColor(const QColor &color);
    QColor tintColor() const { return m_appearance.tintColor; }
    void setTintColor(const QColor &color);
    QColor titleTextColor() const { return m_appearance.titleTextColor; }
    void setTitleTextColor(const QColor &color);
    QImage backgroundImage() const { return m_appearance.backgroundImage; }
    void setBackgroundImage(const QImage &image);
    // Content starts below an opaque bar; screens use it for their top inset.
    bool isTranslucent() const { return false; }

    // Shows `item`. A non-empty `backTitle` offers the back button, which shows unless the
    // item has a left item or hides it.
    void setItem(NavigationItem *item, const QString &backTitle);
    NavigationItem *item() const { return m_item; }

    // What shows now (tests and screens read these).
    QString titleText() const;
    QAbstractButton *backButton() const;
    QList<QWidget *> leftWidgets() const;
    QList<QWidget *> rightWidgets() const;

    QSize sizeHint() const override;

signals:
    void backTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void clearSide(QList<QPointer<QWidget>> &widgets);
    QWidget *widgetFor(BarButtonItem *item);
    void layoutContents();
    QSize itemSize(QWidget *w) const;
    void applyColors();

    NavigationBarAppearance m_appearance;
    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    QLabel *m_title;
    QAbstractButton *m_back;
    QList<QPointer<QWidget>> m_left;
    QList<QPointer<QWidget>> m_right;
    // The space (points) a fixed-space item puts before each widget of m_left and m_right.
    QList<int> m_leftGaps;
    QList<int> m_rightGaps;
    QList<QPointer<QWidget>> m_customViews; // borrowed from items; handed back on rebuild
};
