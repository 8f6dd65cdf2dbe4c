#pragma once

#include "platform/ui/table/collectionview.h"
#include "shell/screens/qdviewcontroller.h"

#include <QList>
#include <QSharedPointer>

class MicroCourseChannel;

// The micro-course channels ("微课频道") as a grid of pictures, two to a line; a tile opens the
// channel's micro-courses. The channels are asked for once per visit of the screen.
class QDMicroCourseChannelsViewController final : public QDViewController,
                                                  private CollectionViewDataSource,
                                                  private CollectionViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseChannelsViewController)
public:
    // A touched tile's background (alpha first), back to white this long after the touch.
    static constexpr char kHighlightColor[] = "#99eeeeee";
    static constexpr std::chrono::milliseconds kUnhighlightDelay {100};

    explicit QDMicroCourseChannelsViewController(QWidget *parent = nullptr);
    ~QDMicroCourseChannelsViewController() override;

    CollectionView *channelsCollectionView() const { return m_channelsCollectionView; }
    QList<QSharedPointer<MicroCourseChannel>> channels() const { return m_channels; }

signals:
    void channelsLoaded(bool ok);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadChannels();
    void openChannel(const QSharedPointer<MicroCourseChannel> &channel);

    // CollectionViewDataSource / CollectionViewDelegate
    int numberOfItems(CollectionView *view, int section) override;
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    QSizeF sizeForItem(CollectionView *view, const IndexPath &path) override;
    void didSelectItem(CollectionView *view, const IndexPath &path) override;
    void didHighlightItem(CollectionView *view, const IndexPath &path) override;
    void didUnhighlightItem(CollectionView *view, const IndexPath &path) override;

    CollectionView *m_channelsCollectionView = nullptr;
    QList<QSharedPointer<MicroCourseChannel>> m_channels;
};
