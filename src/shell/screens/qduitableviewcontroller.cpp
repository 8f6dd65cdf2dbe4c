/*
 * Implements the table screen base: page logging on appear and disappear, login-gated segues, a
 * title label kept beside the refresh spinner, and the disk-cache freshness test keyed by the view
 * model. A pull reaches onRefresh() and then reloadData(). The base version shows "刷新中" and ends
 * the refresh 500 ms later through refreshData().
 */
#include "shell/screens/qduitableviewcontroller.h"

#include "shell/screens/qdsegues.h"

#include "kit/list/sxrefreshstamp.h"
#include "kit/list/sxtableview.h"
#include "platform/core/clock.h"
#include "platform/ui/style.h"
#include "platform/ui/table/refreshcontrol.h"

#include <QEvent>
#include <QLabel>

#include <limits>

namespace {
// Keeps the title beside the spinner as the refresh control grows and shrinks.
class FollowResize final : public QObject
{
public:
    FollowResize(QObject *parent, std::function<void()> onResize)
        : QObject(parent)
        , m_onResize(std::move(onResize))
    { }

protected:
    // Returning false lets the resize still reach the control; the filter only watches.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};
} // namespace

QDUITableViewController::QDUITableViewController(QWidget *parent)
    : SXTableViewController(parent)
{
    // A table screen has no close button of its own when presented.
    setNeedLeftPresentCloseButton(false);
}

QString QDUITableViewController::pageName() const
{
    return QDPageNames::forClass(className());
}

void QDUITableViewController::viewDidLoad()
{
    SXTableViewController::viewDidLoad();
    // The label exists only when the base created a refresh control, which is why every later
    // helper checks m_refreshTitle for null.
    if (RefreshControl *control = refreshView()) {
        m_refreshTitle = new QLabel(control);
        m_refreshTitle->setTextFormat(Qt::PlainText);
        m_refreshTitle->setFont(Style::font(Style::kSmallFontSize));
        m_refreshTitle->setStyleSheet(
            QStringLiteral("color: %1;").arg(Style::secondaryTextColor().name()));
        // The label stays hidden until setRefreshTitle() gives it non-empty text.
        m_refreshTitle->hide();
        // Parenting the filter to the label ties its lifetime to the label, so no resize callback
        // outlives it.
        control->installEventFilter(
            new FollowResize(m_refreshTitle, [this] { placeRefreshTitle(); }));
    }
}

void QDUITableViewController::viewWillAppear(bool animated)
{
    SXTableViewController::viewWillAppear(animated);
    if (const QString name = pageName(); !name.isEmpty())
        m_pageLog.begin(name);
}

void QDUITableViewController::viewWillDisappear(bool animated)
{
    SXTableViewController::viewWillDisappear(animated);
    m_pageLog.end();
}

void QDUITableViewController::onRefresh()
{
    reloadData();
}

void QDUITableViewController::reloadData()
{
    RefreshControl *control = refreshView();
    // Outside an active pull, meaning no control or a control that is not refreshing, a call does
    // nothing. This keeps the base from ending a refresh that never began.
    if (!control || !control->isRefreshing())
        return;
    setRefreshTitle(QStringLiteral("刷新中"));
    Clock::singleShot(kBaseRefreshDelay, this, [this] { refreshData(); });
}

void QDUITableViewController::refreshData()
{
    if (RefreshControl *control = refreshView())
        control->endRefreshing();
}

QString QDUITableViewController::refreshTitle() const
{
    return m_refreshTitle ? m_refreshTitle->text() : QString();
}

void QDUITableViewController::setRefreshTitle(const QString &title)
{
    if (!m_refreshTitle)
        return;
    m_refreshTitle->setText(title);
    // An empty title hides the label instead of leaving a blank strip beside the spinner.
    m_refreshTitle->setVisible(!title.isEmpty());
    placeRefreshTitle();
}

void QDUITableViewController::placeRefreshTitle()
{
    RefreshControl *control = refreshView();
    if (!control || !m_refreshTitle)
        return;
    // Right of the spinner, which turns in the middle of the open header's bottom part.
    const int spinnerCentreY = control->height() - int(RefreshControl::kHeight / 2);
    const int left = control->width() / 2 + 18;
    m_refreshTitle->setGeometry(
        left, spinnerCentreY - 10, std::max(0, control->width() - left), 20);
}

bool QDUITableViewController::needRefresh()
{
    return SXNeedRefresh(viewModel()->keyForDiskCache(), kFreshness);
}

void QDUITableViewController::updateCacheTime()
{
    SXUpdateCacheTime(viewModel()->keyForDiskCache());
}

qreal QDUITableViewController::heightForFooter(TableView *, int)
{
    // This returns the smallest positive double rather than zero, giving each footer a height that
    // is practically nothing.
    return std::numeric_limits<double>::min();
}

bool QDUITableViewController::shouldPerformSegue(const QString &identifier, QObject *sender)
{
    // The base answer is checked first, so the login gate, and any login it offers, runs only for
    // segues the base allows.
    return SXTableViewController::shouldPerformSegue(identifier, sender)
        && QDSegues::shouldPerform(this, identifier);
}
