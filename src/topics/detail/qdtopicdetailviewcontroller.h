#pragma once

#include "api/model/board.h"
#include "shell/screens/qdviewcontroller.h"
#include "topics/detail/qdtopicviewmodel.h"

#include <QPointer>
#include <QSharedPointer>

class QLabel;

// The topic screen ("详情"). For now it shows the topic it is given as plain text: its title and
// its text. Opened by registry name with the inputs "topic" and, optionally, "viewModel"; without
// one it makes its own board view model, with no channel.
class QDTopicDetailViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTopicDetailViewController)
    Q_PROPERTY(QSharedPointer<QDTopic> topic READ topic WRITE setTopic)
    Q_PROPERTY(QDTopicViewModel *viewModel READ viewModel WRITE setViewModel)
public:
    explicit QDTopicDetailViewController(QWidget *parent = nullptr);
    ~QDTopicDetailViewController() override;

    QSharedPointer<QDTopic> topic() const { return m_topic; }
    void setTopic(const QSharedPointer<QDTopic> &topic) { m_topic = topic; }
    // Not owned when set from outside; the screen's own otherwise.
    QDTopicViewModel *viewModel() const;
    void setViewModel(QDTopicViewModel *viewModel) { m_viewModel = viewModel; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }

protected:
    void viewDidLoad() override;

private:
    QSharedPointer<QDTopic> m_topic;
    mutable QPointer<QDTopicViewModel> m_viewModel;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
};
