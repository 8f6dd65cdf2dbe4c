#pragma once

#include "shell/screens/qdviewcontroller.h"

class QLabel;

// The text of one message ("消息详情页面"), shown as plain text.
class QDMyMessageDetailViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyMessageDetailViewController)
public:
    explicit QDMyMessageDetailViewController(QWidget *parent = nullptr);

    QString contentText() const { return m_contentText; }
    // Read when the view loads.
    void setContentText(const QString &text) { m_contentText = text; }
    QLabel *textLabel() const { return m_textLabel; }

protected:
    void viewDidLoad() override;

private:
    QString m_contentText;
    QLabel *m_textLabel = nullptr;
};
