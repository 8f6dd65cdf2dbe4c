#include "learning/download/downloadnetworkgate.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/settingswrite.h"
#include "platform/services/services.h"
#include "platform/ui/alertview.h"
#include "platform/ui/progresshud.h"

#include <QSettings>

namespace {

const QString kAllowMobileDownloadKey = QStringLiteral("kAllowMobileNetworkDownload");

} // namespace

DownloadNetworkGate::DownloadNetworkGate(QObject *screen)
    : QObject(screen)
{ }

DownloadNetworkGate::~DownloadNetworkGate()
{
    cancel();
}

bool DownloadNetworkGate::allowsMobileNetworkDownload()
{
    return AppDirs::settings()->value(kAllowMobileDownloadKey, false).toBool();
}

void DownloadNetworkGate::ask(std::function<void()> go)
{
    const quint64 question = ++m_question;
    m_go = std::move(go);
    m_waiting = true;
    Reachability &monitor = Services::reachability();
    monitor.setStatusHandler(
        this, [this, question](Reachability::Status status) { answer(question, status); });
    monitor.startMonitoring();
}

void DownloadNetworkGate::cancel()
{
    if (!std::exchange(m_waiting, false))
        return;
    m_go = {};
    Services::reachability().stopMonitoring();
}

void DownloadNetworkGate::answer(quint64 question, Reachability::Status status)
{
    if (question != m_question || !m_waiting)
        return;
    if (status == Reachability::Status::Unknown) {
        Clock::singleShot(kUndeterminedWait, this,
            [this, question] { answer(question, Reachability::Status::ReachableViaWWAN); });
        return;
    }
    m_waiting = false;
    const std::function<void()> go = std::exchange(m_go, {});
    switch (status) {
    case Reachability::Status::Unknown:
    case Reachability::Status::NotReachable:
        ProgressHUD::showInfoWithStatus(QStringLiteral("无可用网络"));
        return;
    case Reachability::Status::ReachableViaWWAN:
        if (!allowsMobileNetworkDownload()) {
            AlertView::showAlert(QStringLiteral("提示"),
                QStringLiteral("当前网络为2G/3G/4G，是否确定开启允许下载!"), QStringLiteral("取消"),
                {QStringLiteral("确定")}, this, [go](int button) {
                    if (button != 1)
                        return;
                    // The answer goes for later downloads too; one the disk refused is no
                    // answer, and the learner hears why nothing starts.
                    if (!SettingsWrite::set(kAllowMobileDownloadKey, true)) {
                        ProgressHUD::showErrorWithStatus(SettingsWrite::refusedText());
                        return;
                    }
                    if (go)
                        go();
                });
            return;
        }
        break;
    case Reachability::Status::ReachableViaWiFi:
    case Reachability::Status::ReachableViaOther:
        break;
    }
    if (go)
        go();
}
