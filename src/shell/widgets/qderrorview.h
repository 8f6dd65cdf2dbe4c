#pragma once

#include <QWidget>

class QLabel;

// The full-size placeholder of an empty or failed list: the picture "no_data" (80 x 80,
// centred, 30 points above the middle) over one line of grey text. Touches pass through it to
// the screen below, so pull-to-refresh still works. The text is shown as plain text: it is
// often a server's error message.
class QDErrorView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDErrorView)
    Q_PROPERTY(QString msg READ msg WRITE setMsg)
public:
    static constexpr int kImageSide = 80;
    static constexpr int kImageRaise = 30;
    static constexpr int kLabelHeight = 20;

    explicit QDErrorView(QWidget *parent = nullptr);

    QString msg() const { return m_msg; }
    void setMsg(const QString &msg);

    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_msg;
    QLabel *m_picture;
    QLabel *m_label;
};

// The placeholder with its fixed text, for a course that cannot play on a phone.
class ShowErroView final : public QDErrorView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShowErroView)
public:
    explicit ShowErroView(QWidget *parent = nullptr);
};
