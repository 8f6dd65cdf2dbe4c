#pragma once

#include "platform/ui/viewcontroller.h"

#include <QUrl>

class QToolButton;
class VideoPlayer;
class VideoView;

// A chat video full screen: it plays from the start when it shows, on black, until "完成"
// takes it away. The player exists while the screen is on view.
class MoviePlayerScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoviePlayerScreen)
public:
    explicit MoviePlayerScreen(const QUrl &file, QWidget *parent = nullptr);
    ~MoviePlayerScreen() override;

    QUrl file() const { return m_file; }
    VideoPlayer *player() const { return m_player; }
    QToolButton *doneButton() const { return m_done; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QUrl m_file;
    VideoView *m_view = nullptr;
    VideoPlayer *m_player = nullptr;
    QToolButton *m_done = nullptr;
};
