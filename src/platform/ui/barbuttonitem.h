#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// One button of a navigation bar: a title, an image, or a widget of the screen's own (the
// custom view, for example a close button), and the action a tap runs.
class BarButtonItem final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BarButtonItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
public:
    explicit BarButtonItem(const QString &title, QObject *parent = nullptr);
    explicit BarButtonItem(const QIcon &image, QObject *parent = nullptr);
    // The item owns `view` until the bar shows it; the bar hands it back when it stops showing it.
    static BarButtonItem *withCustomView(QWidget *view, QObject *parent = nullptr);
    // A gap of `width` points before the next item; it shows nothing. A negative width moves the
    // items after it that much toward the bar's edge.
    static BarButtonItem *fixedSpace(int width, QObject *parent = nullptr);
    ~BarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    QWidget *customView() const { return m_customView; }
    bool isFixedSpace() const { return m_fixedSpace; }
    int width() const { return m_width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The action a tap runs; dropped when `context` is destroyed first.
    void setAction(QObject *context, std::function<void()> action);
    // What a tap does: runs the action and emits triggered().
    void trigger();

signals:
    void changed();
    void triggered();

private:
    BarButtonItem(QObject *parent, QWidget *customView);

    QString m_title;
    QIcon m_image;
    QPointer<QWidget> m_customView;
    bool m_enabled = true;
    bool m_fixedSpace = false;
    int m_width = 0;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    std::function<void()> m_action;
};
