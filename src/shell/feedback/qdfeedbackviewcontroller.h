#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QJsonValue>

#include <optional>

class PlaceholderTextView;
struct SXNetError;

// The written feedback form ("意见反馈"): a message and a contact (telephone, e-mail or QQ),
// posted to "feedback" with device facts and the device's newest position. Only a reply whose
// "ret" is present and 0 counts as sent ("反馈成功", then the screen pops); every failure shows
// its error text and keeps what the learner typed.
class QDFeedBackViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDFeedBackViewController)
public:
    static constexpr char kMessagePlaceholder[]
        = "如果遇到问题，请留下您的宝贵意见和联系方式，我们会及时与您联系，排查解决。";
    static constexpr char kContactPlaceholder[] = "请输入 手机／邮箱／QQ";
    static constexpr char kContactHint[] = "请输入手机／邮箱／QQ";
    static constexpr char kSuccess[] = "反馈成功";
    static constexpr char kNoFix[] = "0.000000/0.000000";

    explicit QDFeedBackViewController(QWidget *parent = nullptr);

    PlaceholderTextView *textView() const { return m_textView; }
    PlaceholderTextView *inuptTextView() const { return m_inuptTextView; }
    QWidget *lineView() const { return m_lineView; }
    // "longitude/latitude" of the newest fix, "0.000000/0.000000" until one arrives.
    QString geoLocation() const { return m_geoLocation; }

    // The send action.
    void onTapSend();

    // Whether a feedback reply means the server took the feedback: no transport error and a
    // JSON object whose "ret" is present and reads as the integer 0.
    static bool isAccepted(const QJsonValue &reply, const std::optional<SXNetError> &error);

signals:
    void feedbackFinished(bool ok);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void onReply(const QJsonValue &reply, const std::optional<SXNetError> &error);

    PlaceholderTextView *m_textView = nullptr;
    PlaceholderTextView *m_inuptTextView = nullptr;
    QWidget *m_lineView = nullptr;
    QString m_geoLocation = QString::fromLatin1(kNoFix);
};
