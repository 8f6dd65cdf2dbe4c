/*
 * Drives the hold-to-talk overlay. The constructor lays out a grey background, a picture label and
 * a hint label, then copies the class-wide defaults. The record-button handlers switch the hint
 * between the up-cancel text and the loosen-cancel text on red. They also start or stop a 50 ms
 * timer whose tick maps the recorder's voice meter onto one of the pictures.
 */
#include "chat/kit/voice/lumorecordview.h"

#include "chat/kit/kitresources.h"
#include "chat/kit/voice/lmcddevicemanager.h"

#include <QLabel>
#include <QTimer>

namespace {
struct Defaults
{
    QStringList images;
    QString upCancel;
    QString loosenCancel;
    bool filled = false;
};

// Filled on first use, so a static setter called before any view first gets the built-in values
// and then overrides them; a later call never refills.
Defaults &defaults()
{
    static Defaults d;
    if (!d.filled) {
        d.filled = true;
        for (int i = 1; i <= 20; ++i) {
            // Twenty names with a three-digit, zero-padded number: 1 becomes 001 and 20 becomes
            // 020.
            d.images << QStringLiteral("LumoUIResource.bundle/VoiceSearchFeedback%1")
                            .arg(i, 3, 10, QLatin1Char('0'));
        }
        d.upCancel = kitText("message.toolBar.record.upCancel");
        d.loosenCancel = kitText("message.toolBar.record.loosenCancel");
    }
    return d;
}

constexpr int kTickMs = 50;
} // namespace

void LumoRecordView::setDefaultVoiceMessageAnimationImages(const QStringList &imageNames)
{
    defaults().images = imageNames;
}

void LumoRecordView::setDefaultUpCancelText(const QString &text)
{
    defaults().upCancel = text;
}

void LumoRecordView::setDefaultLoosenCancelText(const QString &text)
{
    defaults().loosenCancel = text;
}

LumoRecordView::LumoRecordView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int w = frame.width(), h = frame.height();
    auto *background = new QWidget(this);
    background->setGeometry(0, 0, w, h);
    background->setStyleSheet(
        QStringLiteral("background-color: rgba(128, 128, 128, 153); border-radius: 5px;"));
    m_image = new QLabel(this);
    m_image->setGeometry(10, 0, w - 20, h - 30);
    m_image->setAlignment(Qt::AlignCenter);
    m_text = new QLabel(this);
    m_text->setGeometry(5, h - 30, w - 10, 25);
    m_text->setAlignment(Qt::AlignCenter);
    QFont font = m_text->font();
    font.setPixelSize(13);
    m_text->setFont(font);
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &LumoRecordView::tick);

    // The defaults are copied here, so changing them later affects only views made afterwards.
    const Defaults &d = defaults();
    m_images = d.images;
    m_loosenCancelText = d.loosenCancel;
    showImage(0);
    setUpCancelText(d.upCancel);
}

void LumoRecordView::setVoiceMessageAnimationImages(const QStringList &imageNames)
{
    m_images = imageNames;
    showImage(0);
}

void LumoRecordView::setUpCancelText(const QString &text)
{
    m_upCancelText = text;
    showHint(text, false);
}

QString LumoRecordView::hintText() const
{
    return m_text->text();
}

bool LumoRecordView::isAnimating() const
{
    return m_timer->isActive();
}

void LumoRecordView::showHint(const QString &text, bool onRed)
{
    m_onRed = onRed;
    m_text->setText(text);
    m_text->setStyleSheet(onRed
            ? QStringLiteral("color: white; background-color: red; border-radius: 5px;")
            : QStringLiteral("color: white; background-color: transparent; border-radius: 5px;"));
}

void LumoRecordView::showImage(int index)
{
    m_shownImage = index;
    // An index past the list, or a picture that fails to load, clears the label; the index is
    // still recorded as shown.
    const QImage image = index < m_images.size() ? kitImage(m_images.at(index)) : QImage();
    if (image.isNull()) {
        m_image->clear();
        return;
    }
    m_image->setPixmap(QPixmap::fromImage(
        image.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void LumoRecordView::tick()
{
    // With no pictures, this leaves the label cleared and the shown index at 0.
    showImage(0);
    if (m_images.isEmpty())
        return;
    const double level = LMCDDeviceManager::sharedInstance()->lmPeekRecorderVoiceMeter();
    const int count = int(m_images.size());
    // The 0..1 meter is scaled by the picture count and capped at the last picture: with 20
    // pictures, 0.5 gives index 10 and 1.0 gives 19 rather than 20.
    showImage(std::min(int(level * count), count - 1));
}

void LumoRecordView::recordButtonTouchDown()
{
    showHint(m_upCancelText, false);
    m_timer->start();
}

void LumoRecordView::recordButtonTouchUpInside()
{
    // Lifting the finger stops the animation but leaves the last picture and hint on screen.
    m_timer->stop();
}

void LumoRecordView::recordButtonTouchUpOutside()
{
    m_timer->stop();
}

void LumoRecordView::recordButtonDragInside()
{
    showHint(m_upCancelText, false);
}

void LumoRecordView::recordButtonDragOutside()
{
    showHint(m_loosenCancelText, true);
}
