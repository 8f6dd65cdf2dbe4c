#pragma once

#include <QJsonObject>
#include <QString>

class AlertView;
class QObject;

// The update prompt of the start-up synchronisation: "有新的版本可用" with
// "版本:V<version>\n<desc>" of the reply's latest version.
//  - app < min, a forced update: the single button "立即更新"; any tap opens the download page.
//  - otherwise: "下次提醒" (cancel, closes) and "立即更新" (opens the download page).
// The download page is latest["download_url"], handed to the system only when it is an http or
// https link. The alert never blocks: it shows and this returns.
namespace QDUpdatePrompt {

inline constexpr char kTitle[] = "有新的版本可用";
inline constexpr char kUpdateButton[] = "立即更新";
inline constexpr char kLaterButton[] = "下次提醒";

QString message(const QJsonObject &latest);
bool isForced(qint32 app, qint32 min);
AlertView *show(const QJsonObject &latest, qint32 app, qint32 min, QObject *context);
// Opens the download page; false (and nothing opened) unless it is an http(s) link.
bool openDownloadPage(const QJsonObject &latest);

} // namespace QDUpdatePrompt
