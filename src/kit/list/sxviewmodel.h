#pragma once

#include "kit/list/sxerror.h"
#include "kit/model/atcmodel.h"

#include <QObject>

#include <functional>
#include <optional>

class DiskCache;

// Base of every list's view model: the list's objects, first and next pages through
// completions, whether more pages exist, and a snapshot of the first objects in the disk cache
// so a list shows its last content at once on the next launch.
//
// Subclasses send their requests in loadData()/loadMore() (with the view model as the
// request's context, so a closed list drops late replies), set objs and call synCacheToDisk().
// Every completion runs exactly once, on the main thread.
class SXViewModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXViewModel)
public:
    // On success the objects are the list now held in objs and the error is empty.
    using LoadComplete
        = std::function<void(const ATCModelList &objects, const std::optional<SXError> &error)>;
    using CacheComplete = std::function<void(const ATCModelList &objects)>;

    explicit SXViewModel(QObject *parent = nullptr);
    ~SXViewModel() override;

    ATCModelList objs() const { return m_objs; }
    void setObjs(const ATCModelList &objs) { m_objs = objs; }
    // Adds a page after the objects held, without copying them.
    void appendObjs(const ATCModelList &more) { m_objs.append(more); }

    // The shared disk cache unless another was set (not owned; it must outlive the model).
    DiskCache &fileCache() const;
    void setFileCache(DiskCache *cache) { m_fileCache = cache; }

    // Declared for subclasses; the kit never sets them.
    bool isLoading() const { return m_isLoading; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isLoadMore() const { return m_isLoadMore; }

    // The kit's loads finish at once with no objects and no error.
    virtual void loadData(LoadComplete complete);
    virtual void loadMore(LoadComplete complete);
    virtual void loadPage(int page, LoadComplete complete);
    // The kit answers at once with nothing and leaves objs alone; subclasses with a snapshot
    // call loadCacheFromDisk().
    virtual void loadCache(CacheComplete complete);
    virtual bool hasMore() const { return !m_objs.isEmpty(); }
    virtual void cancelCurrentLoad() { }

    // Writes the first sizeForDiskCache() objects under keyForDiskCache() (0 removes the
    // snapshot, a negative size leaves it alone).
    void synCacheToDisk();
    // The key of the snapshot and of the list's refresh stamp: the class name, followed by "_"
    // and keySuffixForDiskCache() when a list of this class has one.
    virtual QString keyForDiskCache() const;
    // What tells two lists of the same class apart (a channel id, say); empty by default.
    virtual QString keySuffixForDiskCache() const { return {}; }
    virtual int sizeForDiskCache() const { return 0; }

    static SXError parseError(const QVariantMap &userInfo);

protected:
    // The cache completion of subclasses with a snapshot: objs becomes the snapshot (empty
    // when it is missing, expired or unreadable), then `complete` gets it.
    void loadCacheFromDisk(const CacheComplete &complete);

    bool m_isLoading = false;
    bool m_isRefreshing = false;
    bool m_isLoadMore = false;

private:
    ATCModelList m_objs;
    DiskCache *m_fileCache = nullptr;
};
