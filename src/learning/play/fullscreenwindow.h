#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// A player's video shown full screen on the desktop: a black top-level window (a window child of
// `owner`, so it never outlives it) that takes the player's parts in, stacked as given, and gives
// each back to its own parent, with its frame and visibility, in giveBack(). The player lays the
// parts out on resized(). Esc or closing the window asks the player to leave full screen; a
// press that no part took is reported as tapped().
class FullScreenWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FullScreenWindow)
public:
    FullScreenWindow(const QList<QWidget *> &parts, QWidget *owner);
    ~FullScreenWindow() override;

    // Shows the window full screen and gives it the keyboard.
    void open();
    // Returns every part still alive to where it came from; the window is empty afterwards.
    void giveBack();

signals:
    void resized();
    void exitRequested();
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Part
    {
        QPointer<QWidget> widget;
        QPointer<QWidget> parent;
        QRect geometry;
    };
    QList<Part> m_parts;
};
