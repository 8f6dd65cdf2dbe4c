/*
 * Keeps one error placeholder per screen, found again by its object name among the screen's direct
 * children. showError makes the view on first use, sizes it to the screen and installs a filter
 * that resizes it with the screen, then shows it, raises it and sets its text. hideError only
 * hides the view, so a later showError reuses the same view.
 */
#include "shell/widgets/uiviewcontroller_errmsg.h"

#include "platform/ui/viewcontroller.h"
#include "shell/widgets/qderrorview.h"

#include <QEvent>

namespace {
// errorView looks among direct children only, so a view with this name deeper in the screen is not
// found and a second one would be made.
constexpr char kErrorViewName[] = "QDErrorView";

// Keeps the placeholder as large as its screen, as an autoresizing subview would be.
class FollowParentSize final : public QObject
{
public:
    explicit FollowParentSize(QDErrorView *view)
        : QObject(view)
        , m_view(view)
    { }

protected:
    // Returns false so the resize still reaches the screen and any other filters. The filter's
    // parent is the view, so deleting the view deletes the filter, and Qt then drops the filter
    // from the screen.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_view->parentWidget())
            m_view->setGeometry(m_view->parentWidget()->rect());
        return false;
    }

private:
    QDErrorView *m_view;
};
} // namespace

QDErrorView *errorView(const QWidget *screen)
{
    if (!screen)
        return nullptr;
    return screen->findChild<QDErrorView *>(
        QLatin1String(kErrorViewName), Qt::FindDirectChildrenOnly);
}

void showError(QWidget *screen, const QString &text)
{
    if (!screen)
        return;
    QDErrorView *view = errorView(screen);
    if (!view) {
        view = new QDErrorView(screen);
        view->setObjectName(QLatin1String(kErrorViewName));
        view->setGeometry(screen->rect());
        // Runs only when the view is first made, so the screen gets one filter however often
        // showError is called.
        screen->installEventFilter(new FollowParentSize(view));
    }
    view->show();
    // Raised on every call, so the view also covers children added after it was made.
    view->raise();
    view->setMsg(text);
    // A placeholder up is what the screen had to show: it has loaded.
    if (auto *controller = qobject_cast<ViewController *>(screen))
        controller->markContentLoaded();
}

void hideError(QWidget *screen)
{
    // A null screen gives nullptr from errorView, so nothing happens.
    if (QDErrorView *view = errorView(screen))
        view->hide();
}
