// The movie side of the chat screen: a picked or recorded movie becomes an MPEG-4 file in the
// chat data folder, off the main thread and with its progress on show, and is then sent.

#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "platform/core/softassert.h"
#include "platform/ui/hintindicator.h"
#include "platform/video/movieconverter.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QRandomGenerator>

namespace {

QString convertingText(int percent)
{
    return QStringLiteral("正在转换视频 %1%\n轻点取消").arg(percent);
}

// A tap on the conversion's HUD cancels it; the filter goes with the HUD.
class TapToCancel final : public QObject
{
public:
    TapToCancel(HintIndicator *hud, MovieConverter *converter)
        : QObject(hud)
        , m_converter(converter)
    {
        hud->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_converter)
            m_converter->cancel(); // cancelled() takes the HUD away
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<MovieConverter> m_converter;
};

} // namespace

MovieConverter *LumoMessageViewController::movieConverter()
{
    if (!m_movieConverter)
        m_movieConverter = new MovieConverter(this); // stops with the screen
    return m_movieConverter;
}

void LumoMessageViewController::didFinishPickingMovie(const QUrl &picked, bool pickedFileIsOurs)
{
    const QString source = picked.toLocalFile();
    const QString target = QStringLiteral("%1/%2%3.mp4")
                               .arg(LMCDDeviceManager::dataPath())
                               .arg(QDateTime::currentSecsSinceEpoch())
                               .arg(QRandomGenerator::global()->bounded(100000));
    MovieConverter *converter = movieConverter();
    // A movie still converting is given up for the newer one.
    converter->disconnect(this);
    hideHud(this);

    HintIndicator *progress = showHudInView(this, this, convertingText(0));
    if (progress)
        new TapToCancel(progress, converter);
    const QPointer<HintIndicator> guardedProgress(progress);
    connect(converter, &MovieConverter::progressChanged, this, [guardedProgress](int percent) {
        if (guardedProgress)
            guardedProgress->setText(convertingText(percent));
    });
    // Also on the screen's way out, when its cancel is heard: nothing here needs the screen.
    auto ended = [this, converter, source, pickedFileIsOurs, guardedProgress] {
        converter->disconnect(this);
        if (guardedProgress)
            guardedProgress->dismiss();
        // Only a capture the app made itself goes; a file the learner picked stays where it is.
        if (pickedFileIsOurs && QFile::exists(source) && !QFile::remove(source))
            qCWarning(lcZhitu) << "failed to remove file" << source;
    };
    connect(converter, &MovieConverter::cancelled, this, ended);
    connect(converter, &MovieConverter::finished, this,
        [this, ended, target](bool converted, const QString &error) {
            ended();
            if (!converted) {
                showHint(error);
                return;
            }
            sendVideoMessageWithURL(QUrl::fromLocalFile(target));
        });
    converter->start(source, target);
}
