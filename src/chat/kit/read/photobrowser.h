#pragma once

#include "platform/ui/viewcontroller.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <optional>

class PhotoView;
class QLabel;
class QTimer;
class QToolButton;

// One picture of the photo browser: a picture in hand, or where to read it (a file, or a web
// address that the web image loader fetches).
struct BrowserPhoto
{
    QImage image;
    QUrl url;

    static BrowserPhoto withImage(const QImage &image) { return {image, {}}; }
    static BrowserPhoto withUrl(const QUrl &url) { return {{}, url}; }
};

// A full-screen browser of pictures, one at a time in a zoomable PhotoView, with the number
// ("2 / 5") as its title, previous and next arrows, an action button that saves the picture,
// and "完成" to close. A tap shows or hides the controls; unless they always show, they hide
// by themselves a moment after the last touch. Its pictures come from the owner's counts and
// pictures (the data source), read again by reloadData(). It has no grid of thumbnails and no
// selection.
class PhotoBrowser final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoBrowser)
public:
    using Count = std::function<int()>;
    using PhotoAt = std::function<std::optional<BrowserPhoto>(int index)>;
    PhotoBrowser(Count count, PhotoAt photoAt, QWidget *parent = nullptr);
    ~PhotoBrowser() override;

    void setDisplayActionButton(bool shown) { m_displayActionButton = shown; }
    void setDisplayNavArrows(bool shown) { m_displayNavArrows = shown; }
    void setAlwaysShowControls(bool always) { m_alwaysShowControls = always; }
    void setZoomPhotosToFill(bool fill) { m_zoomPhotosToFill = fill; }
    void setCurrentPhotoIndex(int index);

    int currentIndex() const { return m_index; }
    int photoCount() const { return m_count ? m_count() : 0; }
    bool areControlsHidden() const { return m_controlsHidden; }
    PhotoView *photoView() const { return m_photoView; }
    QImage currentImage() const { return m_current; }

    // Reads the count again and shows the current picture (the first after a change of pictures).
    void reloadData();
    void showNextPhoto();
    void showPreviousPhoto();
    void setControlsHidden(bool hidden);
    // Writes the current picture into the learner's pictures folder; the file, empty on failure.
    QString saveCurrentPhoto(const QString &folder) const;

signals:
    // The picture on screen is ready (loaded or failed to load) at `index`.
    void photoShown(int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPhoto(int index);
    void setCurrentImage(const QImage &image, quint64 ticket);
    void zoomToFill();
    void updateControls();
    void layoutControls();
    void touched();
    void performAction();

    Count m_count;
    PhotoAt m_photoAt;
    bool m_displayActionButton = false;
    bool m_displayNavArrows = false;
    bool m_alwaysShowControls = false;
    bool m_zoomPhotosToFill = false;
    int m_index = 0;
    quint64 m_ticket = 0; // the picture being loaded; older loads are dropped
    QImage m_current;
    bool m_controlsHidden = false;

    PhotoView *m_photoView = nullptr;
    QWidget *m_toolbar = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_failure = nullptr;
    QTimer *m_hideTimer = nullptr;
};
