/*
 * Lays out a course row by hand. onInitialize creates the icon, the name and hours labels, the two
 * tag labels and a hidden tick button once for each cell. setContent fills them from a QDCourse
 * and the Ext flags, then lays them out again, as resizeEvent also does. Every row has the same
 * height, kCourseRowHeight. A tap on the tick button goes up to the list through
 * respond("onTapSelect") with the row index.
 */
#include "training/courses/qdcoursecell.h"

#include "api/model/course.h"
#include "platform/image/webimageview.h"
#include "shell/widgets/xbutton.h"
#include "training/text/plainlabel.h"
#include "training/trainingstyle.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 10;
constexpr int kIconWidth = 96;
constexpr int kIconHeight = 60;

// Builds a white 11-point tag centred on a filled block of `color`; without autoFillBackground the
// Window colour of the palette would not be painted.
QLabel *tagLabel(QWidget *parent, const QString &text, const QColor &color)
{
    QLabel *label = plainLabel(parent, 11, Qt::white);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
    return label;
}
} // namespace

QVariant QDCourseCell::makeExt(bool selectable, bool ticked)
{
    // Q_DECLARE_METATYPE(QDCourseCell::Ext) in the header lets Ext be stored here and read back
    // with value<Ext>() in setContent.
    return QVariant::fromValue(Ext {selectable, ticked});
}

qreal QDCourseCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    // The course, width and ext are ignored, because every row has the same fixed height.
    return TrainingStyle::kCourseRowHeight;
}

void QDCourseCell::onInitialize()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_iconView = new QLabel(this);
    m_iconView->setScaledContents(true);
    m_iconView->setAutoFillBackground(true);
    QPalette icon = m_iconView->palette();
    icon.setColor(QPalette::Window, ::Style::groupedBackgroundColor());
    m_iconView->setPalette(icon);
    m_nameLabel = plainLabel(this, 15, Qt::black);
    m_timeLabel = plainLabel(this, 13, QColor(0x88, 0x88, 0x88));
    m_requireTagView = tagLabel(this, u"必修"_s, QColor(0xf5, 0x7c, 0x4b));
    m_emphasesImg = tagLabel(this, u"微课"_s, ::Style::themeColor());
    m_tickButton = new XButton(this);
    m_tickButton->setImageWithNames({u"check_box_bg_normal"_s, u"check_box_bg_checked"_s});
    m_tickButton->hide();
    connect(m_tickButton, &QAbstractButton::clicked, this,
        [this] { respond("onTapSelect", {indexPath().row}); });
    setShowBottomLine(true);
}

void QDCourseCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto course = content.objectCast<QDCourse>();
    // For content that is not a course, only the picture is cleared; the labels and tags are left
    // as they were.
    if (!course) {
        WebImageView::setImageWithURL(m_iconView, QUrl());
        return;
    }
    // A reused row drops the picture of its earlier course at once.
    WebImageView::setImageWithURL(m_iconView, course->image_url_s);
    // An ext that holds no Ext gives default flags, so the row is shown with both flags false.
    const Ext flags = ext.value<Ext>();
    // Only the selectable way adds the required or elective suffix to the name.
    m_nameLabel->setText(flags.selectable
            ? (course->is_required ? u"%1 (必修)"_s : u"%1 (选修)"_s).arg(course->name)
            : course->name);
    m_timeLabel->setText(u"学时:%1课时"_s.arg(course->class_hours));
    m_requireTagView->setVisible(course->is_required);
    m_emphasesImg->setVisible(course->has_weike);
    m_tickButton->setVisible(flags.selectable);
    m_tickButton->setSelected(flags.ticked);
    layoutRow();
}

void QDCourseCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    layoutRow();
}

void QDCourseCell::layoutRow()
{
    const int w = width();
    // isHidden() reflects the explicit hide()/setVisible() state even before the row is on screen,
    // where isVisible() would still be false. A visible tick box takes kTickBoxSide + kMargin from
    // the text width.
    const int tick = !m_tickButton->isHidden() ? TrainingStyle::kTickBoxSide + kMargin : 0;
    m_iconView->setGeometry(kMargin, kMargin, kIconWidth, kIconHeight);
    const int left = kMargin * 2 + kIconWidth;
    // At width 375 with the tick box hidden: left = 2*10 + 96 = 116 and textWidth = 375 - 116 - 10
    // = 249.
    const int textWidth = w - left - kMargin - tick;
    m_nameLabel->setGeometry(left, kMargin, textWidth, 22);
    m_timeLabel->setGeometry(left, kMargin + 26, textWidth, 18);
    m_requireTagView->setGeometry(left, kMargin + 48, 32, 16);
    // When the required tag shows, the micro-course tag moves 38 to its right (32 wide plus a 6
    // gap); otherwise it takes the required tag's place.
    m_emphasesImg->setGeometry(
        left + (!m_requireTagView->isHidden() ? 38 : 0), kMargin + 48, 32, 16);
    // The tick box is centred vertically and sits against the right margin.
    m_tickButton->setGeometry(w - kMargin - TrainingStyle::kTickBoxSide,
        (height() - TrainingStyle::kTickBoxSide) / 2, TrainingStyle::kTickBoxSide,
        TrainingStyle::kTickBoxSide);
}
