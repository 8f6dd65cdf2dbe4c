#include "shell/screens/qdwebviewcontroller.h"

#include "platform/ui/style.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// A page larger than this is cut: the screen shows text, not archives.
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
} // namespace

QDWebViewController::QDWebViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDWebViewController::~QDWebViewController()
{
    if (m_reply)
        m_reply->abort();
}

void QDWebViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    m_page = new QPlainTextEdit(this);
    m_page->setReadOnly(true);
    m_page->setFrameShape(QFrame::NoFrame);
    m_page->setFont(Style::font(Style::kBodyFontSize));
    m_page->setGeometry(rect());
    m_page->show();
    load();
}

void QDWebViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    if (m_page)
        m_page->setGeometry(rect());
}

QString QDWebViewController::pageText() const
{
    return m_page ? m_page->toPlainText() : QString();
}

void QDWebViewController::load()
{
    if (!m_url.isValid() || m_url.isEmpty())
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_url);
    request.setTransferTimeout(int(std::chrono::milliseconds(kTimeout).count()));
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &QDWebViewController::onFinished);
}

void QDWebViewController::onFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        m_page->setPlainText(reply->errorString());
        emit pageLoaded(false);
        return;
    }
    const QByteArray body = reply->read(kMaxPageBytes);
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    auto decoder = QStringDecoder::decoderForHtml(body);
    const QString text = decoder.isValid() ? decoder.decode(body) : QString::fromUtf8(body);
    const bool html = type.contains(u"html", Qt::CaseInsensitive)
        || (type.isEmpty() && text.contains(u"<html", Qt::CaseInsensitive));
    m_page->setPlainText(html ? textFromHtml(text) : text);
    emit pageLoaded(true);
}

QString QDWebViewController::textFromHtml(const QString &html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style|head)\\b[^>]*>.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/div|/h[1-6]|/li|/tr)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("[ \\t\\r\\f]+"));
    static const QRegularExpression blankLines(QStringLiteral("\\n\\s*\\n+"));

    QString text = html;
    text.remove(hidden);
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tags);
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(spaces, QStringLiteral(" "));
    text.replace(blankLines, QStringLiteral("\n\n"));
    return text.trimmed();
}
