#pragma once

#include <QObject>

#include <functional>

class BarButtonItem;
class QWidget;

// A bar button item around a custom view: item() wraps barCustomView() (a plain button in the
// kit; subclasses give their own) with the action.
class SXBarItem : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXBarItem)
public:
    SXBarItem(QObject *context, std::function<void()> action, QObject *parent = nullptr);

    BarButtonItem *item(); // made on first access, owned by whoever shows it

protected:
    virtual QWidget *barCustomView();

private:
    QObject *m_context;
    std::function<void()> m_action;
    BarButtonItem *m_item = nullptr;
};
