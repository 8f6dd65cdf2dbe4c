/*
 * Hosts three child lists below a segmented control and swaps them whenever the segment changes.
 * viewDidLoad builds the segment and a content widget, lays them out, then calls onSelect for
 * segment 0. onSelect takes off every current child with takeOff and creates a new one for the
 * chosen index, which show adds and fits into the content widget. The children are held through
 * QPointer, so a deleted child reads as null, and layoutSubviews resizes only the ones still
 * alive.
 */
#include "topics/mine/qdmymediaviewcontroller.h"

#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/style.h"
#include "topics/mine/qdmycommentlistviewcontroller.h"
#include "topics/mine/qdmymaklistviewcontroller.h"
#include "topics/mine/qdmytopicviewcontroller.h"

namespace {

constexpr int kSegmentTop = 8;
constexpr int kSegmentHeight = 29;
constexpr int kSegmentSide = 16;

} // namespace

QDMyMediaViewController::QDMyMediaViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDMyMediaViewController::~QDMyMediaViewController() = default;

void QDMyMediaViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setTitle(QStringLiteral("我的话题"));
    m_segment = new SegmentedControl(
        {QStringLiteral("话题"), QStringLiteral("评论"), QStringLiteral("收藏")}, this);
    m_segment->setTintColor(Style::themeColor());
    m_segment->setUnselectedTitleColor(Qt::lightGray);
    m_segment->setSelectedSegmentIndex(0);
    connect(m_segment, &SegmentedControl::valueChanged, this, &QDMyMediaViewController::onSelect);
    m_contentView = new QWidget(this);
    // Made while the screen may already be showing: shown by hand.
    m_segment->show();
    m_contentView->show();
    layoutSubviews();
    // The first child is built only after the content widget has its size, so show can fit the
    // child to it.
    onSelect(m_segment->selectedSegmentIndex());
}

void QDMyMediaViewController::takeOff(ViewController *child)
{
    if (!child)
        return;
    // A child on screen goes through its disappearance calls before it is hidden.
    if (child->isAppeared()) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
    child->hide();
    child->removeFromParentViewController();
    // Deletion waits for the event loop; until then the QPointer still points at the child, which
    // is why onSelect overwrites the member right away.
    child->deleteLater();
}

void QDMyMediaViewController::show(ViewController *child)
{
    addChildViewController(child);
    child->setParent(m_contentView);
    child->setGeometry(m_contentView->rect());
    // A child that comes after the hub appeared goes through its own appearance.
    const bool appeared = isAppeared();
    // A child added while the hub is on screen gets its own appear calls; before the hub appears,
    // none are made here.
    if (appeared)
        child->beginAppearanceTransition(true, false);
    child->show();
    if (appeared)
        child->endAppearanceTransition();
}

void QDMyMediaViewController::onSelect(int index)
{
    switch (index) {
    case 0:
        // The child for the chosen index is taken off too, so every call gives a freshly built
        // list.
        takeOff(m_postVC);
        takeOff(m_markVC);
        takeOff(m_topicVC);
        m_topicVC = new QDMyTopicViewController;
        show(m_topicVC);
        break;
    case 1:
        takeOff(m_topicVC);
        takeOff(m_markVC);
        takeOff(m_postVC);
        m_postVC = new QDMyCommentListViewController;
        show(m_postVC);
        break;
    case 2:
        takeOff(m_topicVC);
        takeOff(m_postVC);
        takeOff(m_markVC);
        m_markVC = new QDMyMakListViewController;
        show(m_markVC);
        break;
    // An unknown index leaves the current child in place.
    default:
        break;
    }
}

void QDMyMediaViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutSubviews();
}

void QDMyMediaViewController::layoutSubviews()
{
    // Resize events can arrive before viewDidLoad has made the segment, and then there is nothing
    // to lay out.
    if (!m_segment)
        return;
    m_segment->setGeometry(kSegmentSide, kSegmentTop, width() - 2 * kSegmentSide, kSegmentHeight);
    // The content starts 8 + 29 + 8 = 45 px down, with the same gap below the segment as above it.
    const int top = kSegmentTop * 2 + kSegmentHeight;
    m_contentView->setGeometry(0, top, width(), height() - top);
    // The casts give the three pointer types one element type for the initializer list.
    for (ViewController *child : {static_cast<ViewController *>(m_topicVC.data()),
             static_cast<ViewController *>(m_postVC.data()),
             static_cast<ViewController *>(m_markVC.data())}) {
        if (child)
            child->setGeometry(m_contentView->rect());
    }
}
