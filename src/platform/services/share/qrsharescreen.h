#pragma once

#include "platform/services/share/qrcode.h"
#include "platform/ui/viewcontroller.h"

#include <QUrl>

// The share client's screen for the WeChat targets on a desktop: the link as a QR code that the
// learner scans with WeChat on the phone, the link as text, and a button that copies it.
// Presented over the sharing screen inside a navigation controller; "关闭" ends it.
class QrShareScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrShareScreen)
public:
    // `timeline`: to WeChat Moments rather than to a chat.
    QrShareScreen(const QUrl &link, const QString &text, bool timeline, QWidget *parent = nullptr);

    QUrl link() const { return m_link; }
    const QrCode &code() const { return m_code; }
    void copyLink();

protected:
    void viewDidLoad() override;

private:
    QUrl m_link;
    QString m_text;
    bool m_timeline = false;
    QrCode m_code;
};
