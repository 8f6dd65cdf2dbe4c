/*
 * Builds the report screen. viewDidLoad adds the submit bar button and one checkable ReasonRow for
 * each entry of reasons(), in that order. A tap on a row goes to choose(), which checks the row
 * and keeps its text in m_reason. submit() sends the content type, the content id and that text
 * through QDMapiNet::report, shows the result in the HUD, emits reportFinished and, on success,
 * pops the screen. m_sending keeps a second request out until the reply comes.
 */
#include "topics/report/qdreportviewcontroller.h"

#include "api/net/qdmapinet.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Height of each row, and the inset used by the text, the separator and the checkmark.
constexpr int kRowHeight = 44;
constexpr int kRowMargin = 15;

// One reason: its text at the left, a checkmark at the right while it is the chosen one.
class ReasonRow final : public QAbstractButton
{
public:
    explicit ReasonRow(const QString &text, QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Auto-exclusive rows with the same parent act as a radio group, so checking one row
        // unchecks the others.
        setAutoExclusive(true);
        setFixedHeight(kRowHeight);
        setFont(Style::font(Style::kBodyFontSize));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Style::backgroundColor());
        p.setPen(Style::textColor());
        p.drawText(rect().adjusted(kRowMargin, 0, -kRowMargin, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        p.setPen(Style::separatorColor());
        // The separator runs along the bottom pixel row, from the left inset to the right edge.
        p.drawLine(kRowMargin, height() - 1, width(), height() - 1);
        if (isChecked()) {
            QPen pen(Style::systemBlue(), 2);
            p.setPen(pen);
            p.setRenderHint(QPainter::Antialiasing);
            // The tick starts 14 pixels left of the right inset and ends on it: for a width of 320
            // it runs from x 291 to x 305 and spans 11 pixels in height.
            const QPointF at(width() - kRowMargin - 14, height() / 2.0);
            p.drawPolyline(
                QPolygonF({at + QPointF(0, 0), at + QPointF(5, 5), at + QPointF(14, -6)}));
        }
    }
};

} // namespace

QDReportViewController::QDReportViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDReportViewController::~QDReportViewController() = default;

QStringList QDReportViewController::reasons()
{
    return {QStringLiteral("垃圾广告"), QStringLiteral("色情低俗"), QStringLiteral("人身攻击"),
        QStringLiteral("违法信息"), QStringLiteral("侵犯版权"), QStringLiteral("其他")};
}

void QDReportViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setTitle(QStringLiteral("举报"));
    m_submit = new BarButtonItem(QStringLiteral("提交"), this);
    m_submit->setAction(this, [this] { submit(); });
    navigationItem()->setRightBarButtonItem(m_submit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList texts = reasons();
    for (int i = 0; i < texts.size(); ++i) {
        auto *row = new ReasonRow(texts[i], this);
        // Each handler captures its own i, so choose() gets an index into m_rows, whose order is
        // the order of reasons().
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        layout->addWidget(row);
        m_rows << row;
    }
    layout->addStretch(1);
}

void QDReportViewController::choose(int row)
{
    // Auto-exclusivity unchecks the row chosen before. The row's text, not its index, is what the
    // server receives.
    m_rows[row]->setChecked(true);
    m_reason = m_rows[row]->text();
}

void QDReportViewController::submit()
{
    // Does nothing until a reason is chosen, and while a request is pending.
    if (m_reason.isEmpty() || m_sending)
        return;
    m_sending = true; // one report per tap, however often the learner taps
    ProgressHUD::show();
    QDMapiNet::report(qint64(m_contentType), m_contentId, m_reason, this,
        [this](SXNetOperation *, bool, const QString &errorText) {
            m_sending = false;
            // The ok flag is not read: the outcome is decided only by whether errorText is null,
            // so an empty but non-null text still counts as a failure.
            if (!errorText.isNull()) {
                ProgressHUD::showErrorWithStatus(errorText);
                emit reportFinished(false);
                return;
            }
            ProgressHUD::showInfoWithStatus(QString::fromUtf8(kSucceeded));
            emit reportFinished(true);
            // The screen pops only when it sits in a navigation stack.
            if (NavigationController *navigation = navigationController())
                navigation->popViewController(true);
        });
}
