#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

class QDButton;
class QPushButton;

// What the sharing panel tells its host. Every call is optional: a host overrides the ones it
// answers, and a tap on a target whose call it does not answer does nothing.
class ShareViewMenuDelegate
{
public:
    virtual ~ShareViewMenuDelegate() = default;

    virtual void shareSinClick() { }
    virtual void shareWinXinClick() { }
    virtual void shareWinXinFrinedClick() { }
    virtual void shareQQClick() { }
    virtual void shareQQZoneClick() { }
    virtual void shareMessagedClick() { }
    virtual void shareCloseClick() { }
};

// The sharing panel: a dimmed upper area and a white bottom panel with six share targets in two
// rows of three and "取消". It only reports taps to its delegate; the host shares through the
// share client and removes the panel.
//
// The panel fills the area its host gives it (the whole screen or a list's bounds) and lays
// itself out in that area, so "取消" is always inside it. A press on the dimmed area reaches no
// control of the panel and goes on to the host, which may close the panel on it.
class ShareViewMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareViewMenu)
public:
    static constexpr int kPanelHeight = 250;
    static constexpr int kButtonSide = 90;
    static constexpr int kRowPitch = 100;
    static constexpr int kTopMargin = 10;
    static constexpr int kCancelGap = 8;
    static constexpr int kCancelHeight = 33;

    explicit ShareViewMenu(const QRect &frame, QWidget *parent = nullptr);
    ~ShareViewMenu() override;

    // Not owned: the host, which owns the panel, outlives it. Null: taps do nothing.
    void setDelegate(ShareViewMenuDelegate *delegate) { m_delegate = delegate; }
    ShareViewMenuDelegate *delegate() const { return m_delegate; }

    // Kept for hosts that want them; the panel itself never reads them.
    QString shareName() const { return m_shareName; }
    void setShareName(const QString &name) { m_shareName = name; }
    QByteArray data() const { return m_data; }
    void setData(const QByteArray &data) { m_data = data; }

    // The six targets in panel order: 新浪, 微信, 微信朋友, QQ, QQ空间, 邮件.
    const QList<QDButton *> &btnArray() const { return m_btnArray; }
    QPushButton *closeButton() const { return m_closeButton; }
    QWidget *bgImageView() const { return m_bgImageView; }
    QWidget *bgView() const { return m_bgView; }

    // The gap between the columns at panel width `width`: three columns, four equal gaps.
    static double columnGap(int width) { return (width - 3.0 * kButtonSide) / 4.0; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutSubviews();
    void tapped(int target);

    QWidget *m_bgImageView;
    QWidget *m_bgView;
    QList<QDButton *> m_btnArray;
    QPushButton *m_closeButton;
    ShareViewMenuDelegate *m_delegate = nullptr;
    QString m_shareName;
    QByteArray m_data;
};
