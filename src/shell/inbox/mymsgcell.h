#pragma once

#include "kit/list/sxtableviewcell.h"

class QLabel;

// One row of the inbox (reuse identifier "_MyMsgCell"): a read dot, the title, the time and
// the message text, each server text shown as plain text. The dot is grey for a read message
// (have_read 1) and red for any other value.
class MyMsgCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyMsgCell)
public:
    static constexpr qreal kRowHeight = 70;
    static QString reuseIdentifier() { return QStringLiteral("_MyMsgCell"); }
    static QColor readDotColor() { return QColor(0xbb, 0xbb, 0xbb); }
    static QColor unreadDotColor() { return QColor(0xff, 0x3b, 0x30); }

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;

    QString viewdId() const { return m_viewdId; }
    QWidget *viewdDotView() const { return m_viewdDotView; }
    QColor dotColor() const { return m_dotColor; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *msgLabel() const { return m_msgLabel; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setDotColor(const QColor &color);

    QString m_viewdId;
    QWidget *m_viewdDotView = nullptr;
    QColor m_dotColor;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_msgLabel = nullptr;
};
