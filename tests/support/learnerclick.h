#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// A click as the learner makes it: at the middle of `widget` on screen, through its window, so
// it lands on whatever takes clicks there (a widget that lets clicks through passes it on).
// QTest::mouseClick(widget) would hand the click to `widget` itself.
inline void clickAsLearner(QWidget *widget)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    QVERIFY(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}
