#pragma once

#include "platform/ui/viewcontroller.h"

class QButtonGroup;
class QStackedWidget;

// A screen to try the kit's picture and paging widgets by hand, registered as
// "kit-gallery-media" and opened from the list gallery's "媒体" button: a GIF picture that
// opens its large preview, a zoomable photo, progress rings, a column view and a paging view,
// one section at a time.
class KitMediaGalleryViewController final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KitMediaGalleryViewController)
public:
    enum Section { Gif, Photo, Rings, Columns, Paging, SectionCount };

    explicit KitMediaGalleryViewController(QWidget *parent = nullptr);

    void showSection(int section);
    int currentSection() const;
    QWidget *sectionView(int section) const;

protected:
    void viewDidLoad() override;

private:
    QWidget *makeGifSection();
    QWidget *makePhotoSection();
    QWidget *makeRingsSection();
    QWidget *makeColumnsSection();
    QWidget *makePagingSection();

    QStackedWidget *m_sections = nullptr;
    QButtonGroup *m_tabs = nullptr;
};

void registerKitMediaGallery();
