#pragma once

#include "kit/list/sxtableviewcontroller.h"
#include "kit/model/sxmodel.h"

// A screen to try the list framework by hand: 10,000 sample rows, pull-to-refresh and
// load-more (100 rows a page, five pages), registered as "kit-gallery"; its "媒体" button opens
// the picture and paging widgets (registered too, as "kit-gallery-media").
void registerKitGallery();

class KitGallerySample final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
public:
    Q_INVOKABLE KitGallerySample() = default;
    int index = 0;
    QString title;
    QString detail;
};
ZT_REGISTER_MODEL(KitGallerySample)

class KitGalleryViewModel final : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KitGalleryViewModel)
public:
    static constexpr int kFirstPageRows = 10'000;
    static constexpr int kPageRows = 100;
    static constexpr int kMorePages = 5;
    static constexpr std::chrono::milliseconds kLatency {600}; // what a server reply might take

    explicit KitGalleryViewModel(QObject *parent = nullptr);

    void loadData(LoadComplete complete) override;
    void loadMore(LoadComplete complete) override;
    void loadCache(CacheComplete complete) override;
    bool hasMore() const override;
    int sizeForDiskCache() const override { return 20; }

private:
    ATCModelList makeRows(int from, int count) const;
    int m_refreshes = 0;
    int m_pagesLoaded = 0;
};

class KitGalleryCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KitGalleryCell)
public:
    using SXTableViewCell::SXTableViewCell;
    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;
};

class KitGalleryViewController final : public SXTableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KitGalleryViewController)
public:
    explicit KitGalleryViewController(QWidget *parent = nullptr);

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void loadData() override;
};
