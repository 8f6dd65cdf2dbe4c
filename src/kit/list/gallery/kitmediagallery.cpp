/*
 * Builds a sample screen with five tabs, each a page of a stacked widget: an animated GIF with a
 * large preview, a zoomable photo, progress rings, a column view and a paging view. All pages are
 * built once, in viewDidLoad. Each tab button's id in the button group equals its page's index in
 * the stacked widget, so idClicked passes the id straight to showSection. Small helper classes in
 * the anonymous namespace supply the column data, the paging page type and the page indicator,
 * which the media widgets call back into.
 */
#include "kit/list/gallery/kitmediagallery.h"

#include "kit/categories/uiimage_multiformat.h"
#include "kit/widgets/columnview/swcolumnview.h"
#include "kit/widgets/columnview/swpagingcontentview.h"
#include "kit/widgets/columnview/swpagingdatasource.h"
#include "kit/widgets/columnview/swpagingview.h"
#include "kit/widgets/photoview.h"
#include "kit/widgets/progressview.h"
#include "kit/widgets/uiimageview_showlargeimage.h"
#include "platform/ui/imageview.h"
#include "platform/ui/screenregistry.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor kTheme(0x3e, 0xc3, 0xd5);

QLabel *caption(const QString &text, QWidget *parent)
{
    // Plain text format keeps markup in the text from being rendered. Word wrap lets long captions
    // break across lines.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #666; font-size: 13px;"));
    return label;
}

// A picture worth zooming into: a gradient with a fine grid and numbered squares.
QImage samplePhoto()
{
    // Grid lines every 20 pixels give 60 vertical and 40 horizontal lines. The six 150-wide
    // squares start at x 40 and are spaced 190 apart, so the last one ends at 1140, inside the
    // 1200 width.
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1200, 800);
    g.setColorAt(0, kTheme);
    g.setColorAt(1, QColor(0x2a, 0x4d, 0x8f));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(255, 255, 255, 90));
    for (int x = 0; x < 1200; x += 20)
        p.drawLine(x, 0, x, 800);
    for (int y = 0; y < 800; y += 20)
        p.drawLine(0, y, 1200, y);
    QFont font = p.font();
    font.setPixelSize(36);
    p.setFont(font);
    p.setPen(Qt::white);
    for (int i = 0; i < 6; ++i)
        p.drawText(QRect(40 + i * 190, 360, 150, 80), Qt::AlignCenter, QString::number(i + 1));
    return image;
}

// A page of the paging section: a big number on a colour of its own.
class GalleryPage final : public QLabel, public SWPagingContentViewProtocol
{
    Q_OBJECT
public:
    GalleryPage()
    {
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
    }
    void setContent(const QVariant &content) override
    {
        // The content is the page number set in makePagingSection, 0 to 9. A hue step of 36 gives
        // the ten pages ten different hues: page 3 has hue 108.
        const int n = content.toInt();
        setText(QStringLiteral("第 %1 页").arg(n + 1));
        setStyleSheet(QStringLiteral("font-size: 28px; color: white; background: %1;")
                          .arg(QColor::fromHsv((n * 36) % 360, 120, 200).name()));
    }
};

// Columns of varying widths, each a coloured block with its number.
class GalleryColumns final : public QObject, public SWColumnViewDataSource
{
public:
    using QObject::QObject;
    int columnViewNumberOfColumns(SWColumnView *) override { return 40; }
    double columnViewWidthForColumnAtIndex(SWColumnView *, int index) override
    {
        // Widths run from 60 to 149: column 2 is 60 + 74 = 134, and column 3 is 60 + 111 % 90 =
        // 81.
        return 60 + (index * 37) % 90;
    }
    SWColumnViewCell *columnViewCellForColumnIndex(SWColumnView *view, int) override
    {
        // A free cell is reused by its "c" identifier, and a new cell is built only when none is
        // free. The label's object name lets columnViewConfigColumn find it again in a reused
        // cell.
        if (SWColumnViewCell *cell = view->dequeueReusableCellWithIdentifier(QStringLiteral("c")))
            return cell;
        auto *cell = new SWColumnViewCell(QStringLiteral("c"));
        auto *label = new QLabel(cell);
        label->setObjectName(QStringLiteral("number"));
        label->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(cell);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(label);
        return cell;
    }
    void columnViewConfigColumn(SWColumnView *, SWColumnViewCell *cell) override
    {
        auto *label = cell->findChild<QLabel *>(QStringLiteral("number"));
        // The number and colour come from the cell's current index on every configure call, so a
        // reused cell takes on its new column's look. With a hue step of 23, column 16 wraps
        // around to hue 8.
        label->setText(QString::number(cell->index() + 1));
        label->setStyleSheet(
            QStringLiteral("color: white; font-size: 18px; background: %1;")
                .arg(QColor::fromHsv((cell->index() * 23) % 360, 140, 190).name()));
    }
};

// Shows the page the paging view came to rest on.
class PageIndicator final : public QObject, public SWPagingViewDelegate
{
public:
    PageIndicator(QLabel *label, int count, QObject *parent)
        : QObject(parent)
        , m_label(label)
        , m_count(count)
    {
        // Shows "1 / count" before the paging view has reported any stop. The null view argument
        // is never used.
        pageViewDidStopInIndex(nullptr, 0);
    }
    void pageViewDidStopInIndex(SWPagingView *, int index) override
    {
        m_label->setText(QStringLiteral("%1 / %2 · 拖动或滚轮翻页").arg(index + 1).arg(m_count));
    }

private:
    QLabel *m_label;
    int m_count;
};

} // namespace

void registerKitMediaGallery()
{
    // Registers GalleryPage as paging content. The paging section's objects name their page type
    // by this class's meta-object name.
    SWPagingContentRegistry::registerClass<GalleryPage>();
    ScreenRegistry::registerScreen<KitMediaGalleryViewController>(
        QStringLiteral("kit-gallery-media"));
}

KitMediaGalleryViewController::KitMediaGalleryViewController(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("媒体示例"));
}

void KitMediaGalleryViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(8, 0, 8, 0);
    // Ids 0 to 4 follow the order in which the sections are added below, so each button id is its
    // page's index.
    m_tabs = new QButtonGroup(this);
    const QStringList titles = {QStringLiteral("动图"), QStringLiteral("缩放"),
        QStringLiteral("进度"), QStringLiteral("分栏"), QStringLiteral("分页")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles[i], this);
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #3ec3d5; color: #3ec3d5; padding: 5px; }"
            "QPushButton:checked { background: #3ec3d5; color: white; }"));
        m_tabs->addButton(button, i);
        tabs->addWidget(button);
    }
    layout->addLayout(tabs);
    m_sections = new QStackedWidget(this);
    m_sections->addWidget(makeGifSection());
    m_sections->addWidget(makePhotoSection());
    m_sections->addWidget(makeRingsSection());
    m_sections->addWidget(makeColumnsSection());
    m_sections->addWidget(makePagingSection());
    layout->addWidget(m_sections, 1);
    connect(m_tabs, &QButtonGroup::idClicked, this, &KitMediaGalleryViewController::showSection);
    // Opens on the GIF section with its button checked.
    showSection(Gif);
}

void KitMediaGalleryViewController::showSection(int section)
{
    loadViewIfNeeded();
    // Out-of-range sections are ignored.
    if (section < 0 || section >= SectionCount)
        return;
    m_sections->setCurrentIndex(section);
    // Checking the button keeps the tab row in step when a section is chosen in code rather than
    // by a click. The group's exclusive checkable buttons uncheck the tab that was checked before.
    m_tabs->button(section)->setChecked(true);
}

int KitMediaGalleryViewController::currentSection() const
{
    // Answers -1 before the sections exist.
    return m_sections ? m_sections->currentIndex() : -1;
}

QWidget *KitMediaGalleryViewController::sectionView(int section) const
{
    return m_sections ? m_sections->widget(section) : nullptr;
}

QWidget *KitMediaGalleryViewController::makeGifSection()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    QFile file(QStringLiteral(":/images/gallery_spinner@2x.gif"));
    // A resource that cannot be opened yields empty bytes, which are still passed to the decoder.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const WebImage gif = UIImageMultiFormat::imageWithImageData(bytes);
    auto *picture = new ImageView(page);
    picture->setObjectName(QStringLiteral("gifPicture"));
    picture->setContentMode(ImageView::ContentMode::AspectFit);
    picture->setFixedSize(120, 120);
    picture->setImage(gif);
    // The same image serves as the large preview, which a tap opens and a second tap closes, as
    // the caption says.
    UIImageViewShowLargeImage::setLargeImage(picture, gif);
    UIImageViewShowLargeImage::setEnableLargePreview(picture, true);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addWidget(caption(
        QStringLiteral("列表里的 GIF 只显示第一帧，轻点看大图（播放动画），再点关闭"), page));
    layout->addStretch();
    return page;
}

QWidget *KitMediaGalleryViewController::makePhotoSection()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *photo = new PhotoView(page);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setImage(samplePhoto());
    layout->addWidget(photo, 1);
    layout->addWidget(caption(QStringLiteral("双击放大或还原，Ctrl+滚轮缩放，拖动平移"), page));
    return page;
}

QWidget *KitMediaGalleryViewController::makeRingsSection()
{
    auto *page = new QWidget;
    page->setStyleSheet(QStringLiteral("background: #333;"));
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    // The values include 0.999, just short of complete. With dismiss-on-completion turned off, the
    // rings stay on the page.
    for (const double progress : {0.0, 0.25, 0.6, 0.999}) {
        auto *ring = new ProgressView(page);
        ring->setDisMissWhenCompleted(false);
        ring->setProgress(progress);
        ring->setFixedSize(ProgressView::kSide, ProgressView::kSide);
        row->addWidget(ring);
    }
    layout->addStretch();
    layout->addLayout(row);
    auto *note = caption(QStringLiteral("进度 0、0.25、0.6、0.999：总有一小段弧"), page);
    note->setStyleSheet(QStringLiteral("color: white; font-size: 13px;"));
    layout->addWidget(note);
    layout->addStretch();
    return page;
}

QWidget *KitMediaGalleryViewController::makeColumnsSection()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *columns = new SWColumnView(page);
    columns->setObjectName(QStringLiteral("columns"));
    // The data source is a child of the column view, so it is deleted along with the view.
    auto *source = new GalleryColumns(columns);
    columns->setDataSource(source);
    columns->setFixedHeight(160);
    layout->addStretch();
    layout->addWidget(columns);
    layout->addWidget(caption(QStringLiteral("40 栏，宽度不一，只创建看得见的栏"), page));
    layout->addStretch();
    return page;
}

QWidget *KitMediaGalleryViewController::makePagingSection()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *paging = new SWPagingView(page);
    paging->setObjectName(QStringLiteral("paging"));
    auto *source = new SWPagingDataSource(paging);
    QList<SWPCellObj> objs;
    for (int i = 0; i < 10; ++i)
        objs.append(
            SWPCellObj {QString::fromLatin1(GalleryPage::staticMetaObject.className()), i, {}});
    source->setObjs(objs);
    paging->setDataSource(source);
    auto *label = caption(QString(), page);
    // The indicator is a child of the paging view, and its count is the number of objects, 10.
    auto *indicator = new PageIndicator(label, int(objs.size()), paging);
    paging->setDelegate(indicator);
    layout->addWidget(paging, 1);
    layout->addWidget(label);
    return page;
}

#include "kitmediagallery.moc"
