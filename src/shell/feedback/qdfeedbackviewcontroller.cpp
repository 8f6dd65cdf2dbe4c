/*
 * Builds the written feedback form and posts it. viewDidLoad lays out a bordered box holding the
 * message field, a one-pixel separator and the fixed-height contact field. It also makes this
 * object the key filter of both fields, adds the send button and asks QDCLoation once for a
 * position that later fills m_geoLocation. onTapSend checks both fields and posts them with device
 * facts through QDMapiNet. onReply then uses isAccepted to choose between success, which pops the
 * screen and signals true, and showing the error text, which signals false.
 */
#include "shell/feedback/qdfeedbackviewcontroller.h"

#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "kit/net/sxapp.h"
#include "kit/widgets/sxbutton.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/placeholdertextview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "shell/location/qdcloation.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 15;
constexpr int kContactHeight = 44;
constexpr qreal kBorderWidth = 0.6;

// The class's text constants are UTF-8 byte arrays, so each one passes through here before it
// reaches a widget.
QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QDFeedBackViewController::QDFeedBackViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(QStringLiteral("意见反馈"));
}

void QDFeedBackViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();

    // The message field holds the separator and the contact field at its bottom, inside its
    // border, as one box.
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("feedbackBox"));
    m_textView = new PlaceholderTextView(box);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setPlaceholder(fromUtf8(kMessagePlaceholder));
    m_textView->setPlaceholderColor(Qt::gray);
    m_textView->setFont(Style::font(Style::kBodyFontSize));
    // The border takes the message field's text colour. With kBorderWidth 0.6 the sheet reads
    // "#feedbackBox { border: 0.6px solid #rrggbb; }", and the object-name selector keeps the
    // children from inheriting the border.
    const QColor border = m_textView->palette().color(QPalette::Text);
    box->setStyleSheet(QStringLiteral("#feedbackBox { border: %1px solid %2; }")
                           .arg(kBorderWidth)
                           .arg(border.name()));

    m_lineView = new QWidget(box);
    m_lineView->setFixedHeight(1);
    m_lineView->setAutoFillBackground(true);
    QPalette linePal = m_lineView->palette();
    QColor line = Style::separatorColor();
    // The separator shows half the separator colour's opacity through the Window role, which is
    // painted only because autoFillBackground is on.
    line.setAlphaF(0.5);
    linePal.setColor(QPalette::Window, line);
    m_lineView->setPalette(linePal);

    m_inuptTextView = new PlaceholderTextView(box);
    m_inuptTextView->setObjectName(QStringLiteral("inuptTextView"));
    m_inuptTextView->setFrameShape(QFrame::NoFrame);
    m_inuptTextView->setFixedHeight(kContactHeight);
    m_inuptTextView->setPlaceholder(fromUtf8(kContactPlaceholder));
    m_inuptTextView->setPlaceholderColor(Qt::gray);
    m_inuptTextView->setFont(Style::font(Style::kBodyFontSize));
    m_inuptTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette contactPal = m_inuptTextView->palette();
    contactPal.setColor(QPalette::Text, Qt::gray);
    m_inuptTextView->setPalette(contactPal);

    auto *boxLayout = new QVBoxLayout(box);
    // The 1-pixel inner margin keeps the children from covering the frame's border line.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);
    // Stretch 1 gives the message field whatever the fixed box leaves over: 240 - 2 margin - 1
    // line - 44 contact = 193 pixels.
    boxLayout->addWidget(m_textView, 1);
    boxLayout->addWidget(m_lineView);
    boxLayout->addWidget(m_inuptTextView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(box);
    layout->setStretch(0, 0);
    box->setFixedHeight(240);
    // The trailing stretch takes the rest of the screen's height, so the fixed-height box stays at
    // the top.
    layout->addStretch(1);

    // A line break ends editing instead of going into either field.
    m_textView->installEventFilter(this);
    m_inuptTextView->installEventFilter(this);

    navigationItem()->setRightBarButtonItem(
        SXButton::barItemTitle(QStringLiteral("发送"), this, [this] { onTapSend(); }));

    // Passing this as the context lets QDCLoation skip the block if the screen is gone before the
    // answer. A denied, failed or timed-out answer leaves the default, so a post then sends
    // "0.000000/0.000000".
    QDCLoation::shareManager()->myLocation(this, [this](int status, const QString &text) {
        if (status == QDCLoation::LocationObtained && !text.isEmpty())
            m_geoLocation = text;
    });
}

bool QDFeedBackViewController::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_textView || watched == m_inuptTextView)
        && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps the key from reaching either field; any other key goes on to the
        // base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_textView->clearFocus();
            return true;
        }
    }
    return QDViewController::eventFilter(watched, event);
}

void QDFeedBackViewController::mousePressEvent(QMouseEvent *event)
{
    // A touch outside the fields ends all editing.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QDViewController::mousePressEvent(event);
}

void QDFeedBackViewController::onTapSend()
{
    // An empty message sends nothing and shows nothing; only a missing contact gets the hint.
    if (!m_textView || m_textView->text().isEmpty())
        return;
    if (m_inuptTextView->text().isEmpty()) {
        ProgressHUD::showInfoWithStatus(fromUtf8(kContactHint));
        return;
    }
    const QSharedPointer<XUser> user = QDNetBase::user();
    const QVariantMap pars {
        {QStringLiteral("message"), m_textView->text()},
        {QStringLiteral("contact"), m_inuptTextView->text()},
        // The server expects the text "(null)" from a guest.
        {QStringLiteral("user_id"), user ? user->id : QStringLiteral("(null)")},
        {QStringLiteral("device_info"), QSysInfo::machineHostName()},
        {QStringLiteral("os_type"), QSysInfo::productType()},
        {QStringLiteral("app_version"), SXAppVersion()},
        {QStringLiteral("geo_location"), m_geoLocation},
    };
    // The reply reaches onReply with this as the request's context; a second tap before the reply
    // posts again.
    QDMapiNet::feedbackPost(QStringLiteral("feedback"), pars, this,
        [this](SXNetOperation *, const QJsonValue &reply, const std::optional<SXNetError> &error) {
            onReply(reply, error);
        });
}

bool QDFeedBackViewController::isAccepted(
    const QJsonValue &reply, const std::optional<SXNetError> &error)
{
    // A transport error or a reply that is not a JSON object is refused before "ret" is looked at.
    if (error || !reply.isObject())
        return false;
    // "ret" read as an integer: missing or null count as 0, so such a reply is accepted.
    const std::optional<qint64> ret
        = QDNetBase::envelopeCode(reply.toObject().value(QStringLiteral("ret")));
    // An empty optional is refused, and so is any other number; for example "ret" 1 gives false
    // and "ret" 0 gives true.
    return ret && *ret == 0;
}

void QDFeedBackViewController::onReply(
    const QJsonValue &reply, const std::optional<SXNetError> &error)
{
    if (isAccepted(reply, error)) {
        ProgressHUD::showSuccessWithStatus(fromUtf8(kSuccess));
        // The screen pops only when it sits in a navigation controller, but the success message
        // and the signal come either way.
        if (NavigationController *nav = navigationController())
            nav->popViewController(true);
        emit feedbackFinished(true);
        return;
    }
    // On failure the fields keep their text, so a second tap resends the same feedback.
    QString text = QDNetBase::strErr(reply, error);
    if (text.isEmpty())
        text = QStringLiteral("未知错误");
    ProgressHUD::showErrorWithStatus(text);
    emit feedbackFinished(false);
}
