/*
 * Builds and shows the update alert from the reply's latest-version object. message() composes its
 * text and isForced() chooses between the one-button and two-button alert. Both alerts' update
 * action goes through openDownloadPage(), which checks the link before the system URL opener sees
 * it.
 */
#include "learning/home/qdupdateprompt.h"

#include "learning/home/qdstartupsync.h"
#include "platform/services/services.h"
#include "platform/services/urlopener.h"
#include "platform/ui/alertview.h"

#include <QDebug>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace QDUpdatePrompt {

QString message(const QJsonObject &latest)
{
    // A missing "version" or "desc" gives empty text in its place; the message is still shown.
    return u"版本:V"_s + QDStartupSync::valueText(latest.value(u"version")) + u'\n'
        + QDStartupSync::valueText(latest.value(u"desc"));
}

bool isForced(qint32 app, qint32 min)
{
    // Equal builds are not forced, so app 130 with min 130 gets the two-button alert.
    return app < min;
}

AlertView *show(const QJsonObject &latest, qint32 app, qint32 min, QObject *context)
{
    const QString title = QString::fromUtf8(kTitle);
    const QString update = QString::fromUtf8(kUpdateButton);
    if (isForced(app, min)) {
        return AlertView::showAlert(title, message(latest), QString(), {update}, context,
            [latest](int) { openDownloadPage(latest); });
    }
    return AlertView::showAlert(title, message(latest), QString::fromUtf8(kLaterButton), {update},
        context, [latest](int index) {
            // Index 0 is the later button, passed as the cancel title; any other index is the
            // update button.
            if (index != 0)
                openDownloadPage(latest);
        });
}

bool openDownloadPage(const QJsonObject &latest)
{
    // The link comes from the server: only a web page goes to the system, never a file or
    // another app's scheme.
    const QUrl url(QDStartupSync::valueText(latest.value(u"download_url")), QUrl::StrictMode);
    // The scheme is lower-cased, so "HTTPS" passes; a link without a host, such as "http:foo", is
    // refused.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        qWarning("update prompt: the download link is not a web address; nothing opened");
        return false;
    }
    return Services::urlOpener().openUrl(url);
}

} // namespace QDUpdatePrompt
