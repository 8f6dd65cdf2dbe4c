/*
 * Runs the new-topic editor. It builds the text view, the bar with the send button and the picture
 * strip, and keeps them laid out above the keyboard. A send gathers each picture with its key from
 * the strip, blocks the screen with the HUD and hands everything to TopicPosting. The finished
 * signal from TopicPosting comes back to onPosted. On success onPosted shows the outcome,
 * announces the new post and leaves the screen; on failure it keeps everything for another try.
 */
#include "topics/post/qdpostviewcontroller.h"

#include "kit/utils/xkeyboardobsever.h"
#include "kit/widgets/swphotopicker.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/placeholdertextview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "topics/post/qdpostviewpicview.h"
#include "topics/post/topicposting.h"
#include "topics/topicnotifications.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int kSide = 8;
// Our navigation bar sits above the screen, not over it: the text starts right under it.
constexpr int kTextTop = 8;
constexpr int kTextFontSize = 16;

// The bar under the text: a tap outside its button puts the keyboard away.
class TapBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Clearing focus from the focused widget, usually the text view, puts the keyboard away;
        // accepting the event stops the press from going on to the parent.
        if (QWidget *focus = window()->focusWidget())
            focus->clearFocus();
        event->accept();
    }
};

} // namespace

QDPostViewController::QDPostViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDPostViewController::~QDPostViewController() = default;

QString QDPostViewController::missingPicturesText(int missing)
{
    return QStringLiteral("话题已发布，但有%1张图片未能上传").arg(missing);
}

SWPhotoPicker *QDPostViewController::picker()
{
    // Created on first use, parented to the controller and kept for later picks.
    if (!m_picker) {
        m_picker = new SWPhotoPicker(this);
        m_picker->setAllowsEditing(false);
        m_picker->setSourceMask(SWPhotoPicker::AskUser);
    }
    return m_picker;
}

void QDPostViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Style::groupedBackgroundColor());
    setPalette(palette);

    m_textView = new PlaceholderTextView(this);
    m_textView->setFont(Style::font(kTextFontSize));
    m_textView->setPlaceholder(QStringLiteral("说点什么吧..."));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setStyleSheet(
        QStringLiteral("background: %1;").arg(Style::groupedBackgroundColor().name()));

    m_bottomBarView = new TapBar(this);
    m_bottomBarView->setAutoFillBackground(true);
    QPalette white = m_bottomBarView->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_bottomBarView->setPalette(white);
    m_sendButton = new QPushButton(QStringLiteral("发布"), m_bottomBarView);
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; "
                                               "border: none; }")
                                    .arg(Style::themeColor().name()));
    connect(m_sendButton, &QPushButton::clicked, this, &QDPostViewController::onTapSend1);

    m_bottomPicView = new _QDPostViewPicView(this);
    // The strip's add tile calls back here to open the picker.
    m_bottomPicView->setOnTapAddAction([this] { onTapAddAction(); });

    m_obseber = new XKeyBoardObsever(this);
    m_obseber->setKeyboardWillShow([this](const QRectF &frame, const auto &) {
        // Only a keyboard with a height above zero changes the layout; otherwise the last known
        // height, 234 at the start, is kept.
        if (frame.height() > 0) {
            m_keyboardHeight = int(frame.height());
            layoutSubviews();
        }
    });

    // Made while the screen may already be showing: shown by hand.
    m_textView->show();
    m_bottomBarView->show();
    m_bottomPicView->show();

    m_posting = new TopicPosting(this);
    connect(m_posting, &TopicPosting::finished, this, &QDPostViewController::onPosted);
    // Laid out once all the widgets that layoutSubviews touches exist.
    layoutSubviews();
}

void QDPostViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutSubviews();
}

void QDPostViewController::layoutSubviews()
{
    // Resizes can arrive before viewDidLoad has made the widgets.
    if (!m_textView)
        return;
    const int w = width();
    const int h = height();
    // With h = 600 and the default 234: 600 - 8 - 234 - 36 - 8 = 314, so the text spans 8 to 321,
    // the bar starts at 330 and the strip runs from 366 down to 600. The strip fills the
    // keyboard's height, and a very short window keeps the text at least 36 px tall.
    const int textHeight
        = std::max(kBarHeight, h - kTextTop - m_keyboardHeight - kBarHeight - kSide);
    m_textView->setGeometry(kSide, kTextTop, w - 2 * kSide, textHeight);
    const int barTop = m_textView->geometry().bottom() + 1 + kSide;
    m_bottomBarView->setGeometry(0, barTop, w, kBarHeight);
    // The send button is 50 px wide, 8 px from the right edge, with 6 px above and below it inside
    // the bar.
    m_sendButton->setGeometry(w - 58, 6, 50, kBarHeight - 12);
    const int stripTop = barTop + kBarHeight;
    m_bottomPicView->setGeometry(0, stripTop, w, std::max(0, h - stripTop));
}

void QDPostViewController::onTapAddAction()
{
    picker()->pickPhotoWithPresentingController(this, [this](const QImage &photo) {
        m_bottomPicView->addImage(photo); // a cancel (null) adds nothing
    });
}

void QDPostViewController::onTapSend1()
{
    const QString text = m_textView->text();
    // Empty text does nothing, and so does a tap while a post is already under way, so a double
    // tap cannot send twice.
    if (text.isEmpty() || m_posting->isRunning())
        return;
    QList<TopicPosting::Picture> pictures;
    const QList<QImage> images = m_bottomPicView->images();
    const QList<int> keys = m_bottomPicView->imageKeys();
    // images() and imageKeys() walk the strip in the same order, so position i pairs each picture
    // with its own key.
    for (qsizetype i = 0; i < images.size(); ++i)
        pictures.append({keys.at(i), images.at(i)});
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    m_posting->post(text, pictures, m_moduleId, m_moduleName);
}

void QDPostViewController::onPosted(bool created, const QString &errorText, int missingPictures)
{
    if (!created) {
        // Text and pictures stay; sending again reuses the topic id.
        ProgressHUD::showErrorWithStatus(errorText);
        emit postFinished(false);
        return;
    }
    // Created but with pictures lost: missingPicturesText(2) puts 2 into the info message that
    // replaces the spinner.
    if (missingPictures > 0)
        ProgressHUD::showInfoWithStatus(missingPicturesText(missingPictures));
    else
        ProgressHUD::dismiss();
    // Posted only after a topic was created, so anything listening for this name reacts only to
    // real posts.
    NotificationCenter::defaultCenter()->post(QString::fromLatin1(kNewFeedDidPost));
    emit postFinished(true);
    // postFinished goes out before the pop, while the editor is still on the navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
