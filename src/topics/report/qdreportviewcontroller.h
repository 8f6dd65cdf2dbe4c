#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QList>
#include <QString>

class QAbstractButton;
class BarButtonItem;

// The board's report screen ("举报"): the learner picks one of the fixed reasons (a checkmark
// marks it) and taps "提交". The report of the content (its kind and id, given as the inputs
// "contentType" and "contentId") goes to the server with the reason's text; on success "举报成功"
// shows and the screen closes, on failure the error shows and the screen stays. Without a
// chosen reason "提交" does nothing.
class QDReportViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDReportViewController)
    Q_PROPERTY(qulonglong contentType READ contentType WRITE setContentType)
    Q_PROPERTY(QString contentId READ contentId WRITE setContentId)
public:
    static constexpr char kSucceeded[] = "举报成功";

    explicit QDReportViewController(QWidget *parent = nullptr);
    ~QDReportViewController() override;

    // The kind of the reported object: 3 for a micro-course comment.
    qulonglong contentType() const { return m_contentType; }
    void setContentType(qulonglong type) { m_contentType = type; }
    QString contentId() const { return m_contentId; }
    void setContentId(const QString &id) { m_contentId = id; }

    static QStringList reasons();
    // The chosen reason's text, empty while none is chosen.
    QString reason() const { return m_reason; }
    const QList<QAbstractButton *> &reasonRows() const { return m_rows; }
    BarButtonItem *submitItem() const { return m_submit; }

    void submit();

signals:
    void reportFinished(bool ok);

protected:
    void viewDidLoad() override;

private:
    void choose(int row);

    qulonglong m_contentType = 0;
    QString m_contentId;
    QString m_reason;
    QList<QAbstractButton *> m_rows;
    BarButtonItem *m_submit = nullptr;
    bool m_sending = false;
};
