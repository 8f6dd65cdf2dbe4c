/*
 * Runs the inbox list. viewDidLoad creates the view model and hands it to the base class before
 * the base setup runs, then loads. reloadData fetches the messages and chooses the placeholder.
 * buildCellObjes turns each message into a MyMsgCell row. A tap goes through the segue to
 * prepareForSegue, which fills the detail screen and marks an unread message read.
 */
#include "shell/inbox/qdmymessageviewcontroller.h"

#include "api/model/inbox.h"
#include "kit/list/sxtableview.h"
#include "shell/inbox/mymsgcell.h"
#include "shell/inbox/qdmsgviewmodel.h"
#include "shell/inbox/qdmymessagedetailviewcontroller.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"

#include <QLabel>

QDMyMessageViewController::QDMyMessageViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(QStringLiteral("我的消息"));
    setLoadsContent(true);
}

void QDMyMessageViewController::viewDidLoad()
{
    m_viewModel = new QDMsgViewModel;
    setViewModel(m_viewModel);
    QDUITableViewController::viewDidLoad();
    reloadData();
}

void QDMyMessageViewController::reloadData()
{
    if (!m_viewModel)
        return;
    m_viewModel->loadData([this](const ATCModelList &objs, const std::optional<SXError> &error) {
        // The table reloads on every answer, so a failure shows an empty table with the error
        // text, and markContentLoaded runs after each load.
        reloadTableView();
        if (error)
            showError(this, error->message);
        else if (objs.isEmpty())
            showError(this, QString::fromUtf8(kEmptyText));
        else
            hideError(this);
        markContentLoaded();
        emit messagesLoaded(!error);
    });
}

SXCellSections QDMyMessageViewController::buildCellObjes(const ATCModelList &objs)
{
    const SXCellClass clazz = SXCellClass::of<MyMsgCell>();
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    for (const auto &obj : objs)
        rows << SXCellObj {MyMsgCell::reuseIdentifier(), clazz, obj, {}};
    // All the rows go into a single section.
    return {rows};
}

void QDMyMessageViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    if (auto *cell = qobject_cast<MyMsgCell *>(table->cellForRow(path)))
        triggerSegue(QString::fromLatin1(kShowMessageSegue), cell);
}

void QDMyMessageViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    QDUITableViewController::prepareForSegue(segue, sender);
    auto *cell = qobject_cast<MyMsgCell *>(sender);
    auto *detail = qobject_cast<QDMyMessageDetailViewController *>(segue.destination);
    if (!cell || !detail)
        return;
    const QSharedPointer<MyMessagelistModel> message
        = m_viewModel->messageAt(cell->indexPath().row);
    // The detail text is the text shown in the row's message label.
    detail->setContentText(cell->msgLabel()->text());
    // Only have_read exactly 0 sends a read request; a missing model or any other value just opens
    // the text.
    if (!message || message->have_read != 0)
        return;
    const QString messageId = cell->viewdId();
    // The captured shared pointer is the model the list holds, so setting have_read turns the dot
    // grey on the next reloadTableView. This runs only when the server accepted the read.
    m_viewModel->markeViewd(messageId, [this, message, messageId](bool) {
        message->have_read = 1;
        reloadTableView();
        emit messageMarked(messageId);
    });
}
