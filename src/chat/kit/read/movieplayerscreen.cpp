/*
 * Plays one chat video file full screen on black, with a done button at the top right. A fresh
 * player is made each time the screen appears and deleted when it starts to disappear, so every
 * showing plays the file from its beginning.
 */
#include "chat/kit/read/movieplayerscreen.h"

#include "platform/video/videoplayer.h"
#include "platform/video/videoview.h"

#include <QToolButton>

MoviePlayerScreen::MoviePlayerScreen(const QUrl &file, QWidget *parent)
    : ViewController(parent)
    , m_file(file)
{ }

MoviePlayerScreen::~MoviePlayerScreen() = default;

void MoviePlayerScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    m_view = new VideoView(this);
    m_done = new QToolButton(this);
    m_done->setText(QStringLiteral("完成"));
    m_done->setStyleSheet(QStringLiteral("color: white; background: transparent; padding: 8px;"));
    connect(m_done, &QToolButton::clicked, this, [this] { dismissViewController(true); });
}

void MoviePlayerScreen::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Stops a second player being made when the screen appears again without having disappeared.
    if (m_player)
        return;
    m_player = VideoPlayer::create(this);
    m_player->setVideoView(m_view);
    m_player->setMedia(m_file);
    m_player->play();
}

void MoviePlayerScreen::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    delete m_player; // stops it
    m_player = nullptr;
}

void MoviePlayerScreen::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the subviews.
    if (m_view)
        m_view->setGeometry(rect());
    if (m_done)
        m_done->setGeometry(width() - 70, 20, 60, 40);
}
