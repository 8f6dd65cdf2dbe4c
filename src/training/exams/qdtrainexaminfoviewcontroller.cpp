#include "training/exams/qdtrainexaminfoviewcontroller.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "training/exams/examtableviewcell.h"
#include "training/exams/qdexamviewcontroller.h"
#include "training/trainingstyle.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"提示"_s;

// A reply value as text: texts as they are, whole numbers in decimal, anything else empty.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}
} // namespace

QDTrainExamInfoViewController::QDTrainExamInfoViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDTrainExamInfoViewController::~QDTrainExamInfoViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void QDTrainExamInfoViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(false);
    m_tableView = new TableView(TableView::Style::Plain, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setAllowsSelection(false);
    m_tableView->setGeometry(rect());
    m_tableView->reloadData();
}

void QDTrainExamInfoViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void QDTrainExamInfoViewController::setExamArr(const Exams &exams)
{
    m_examArr = exams;
    loadViewIfNeeded();
    m_tableView->reloadData();
    if (m_examArr.isEmpty())
        showError(this, QString::fromUtf8(kEmptyText));
    else
        hideError(this);
}

int QDTrainExamInfoViewController::numberOfRows(TableView *, int)
{
    return int(m_examArr.size());
}

qreal QDTrainExamInfoViewController::heightForRow(TableView *, const IndexPath &)
{
    return TrainingStyle::kExamRowHeight;
}

TableViewCell *QDTrainExamInfoViewController::cellForRow(TableView *table, const IndexPath &path)
{
    auto *cell = qobject_cast<ExamTableViewCell *>(
        table->dequeueReusableCell(QString::fromLatin1(ExamTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = new ExamTableViewCell;
        // The row a button stands for is read when it is tapped, as the cell is reused.
        connect(cell->goButton(), &QPushButton::clicked, this, [this, cell] {
            if (const auto path = m_tableView->indexPathForCell(cell))
                onTapGo(path->row);
        });
    }
    const auto exam = m_examArr.value(path.row);
    if (!exam) {
        showError(this, QString::fromUtf8(kEmptyText));
        return cell;
    }
    cell->setExam(*exam);
    hideError(this);
    return cell;
}

void QDTrainExamInfoViewController::onTapGo(int row)
{
    const auto exam = m_examArr.value(row);
    if (!exam)
        return;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    QDMapiNet::checkExamStatus(exam->id, this,
        [this, exam](SXNetOperation *, const QJsonValue &action, const QJsonValue &recordId,
            const QString &errorText) {
            if (!errorText.isNull()) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            ProgressHUD::dismiss();
            onExamStatus(exam, textOf(action), textOf(recordId));
        });
}

void QDTrainExamInfoViewController::onExamStatus(
    const QSharedPointer<QDExamInfo> &exam, const QString &action, const QString &recordId)
{
    if (action == u"yes") {
        pushExamViewControler(true, exam);
    } else if (action == u"continue") {
        AlertView::showAlert(kTitle, u"您是要继续上次考试，还是开始一次新的考试"_s, u"继续考试"_s,
            {u"重新考试"_s}, this, [this, exam, recordId](int index) {
                if (index == 0)
                    pushExamViewControler(false, exam);
                else
                    restart(exam, recordId);
            });
    } else if (action == u"expired") {
        AlertView::showAlert(kTitle, u"您上次考试时间已经结束，是否重新考试"_s, u"取消"_s,
            {u"重新考试"_s}, this, [this, exam](int index) {
                if (index == 1)
                    pushExamViewControler(true, exam);
            });
    } else {
        AlertView::showAlert(kTitle, u"您暂时还不能考试"_s, u"取消"_s, {});
    }
}

void QDTrainExamInfoViewController::restart(
    const QSharedPointer<QDExamInfo> &exam, const QString &recordId)
{
    // The learner agrees to spend an attempt before the unfinished paper is handed in: "取消"
    // leaves that paper open. The new attempt starts once the hand-in is answered, whatever
    // the answer: a paper the server already closed refuses a second hand-in.
    confirmAttempt(exam, [this, exam, recordId] {
        ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
        QDMapiNet::examSubmitPaper(
            recordId, this, [this, exam](SXNetOperation *, const QJsonValue &, const QString &) {
                ProgressHUD::dismiss();
                loadPaper(exam);
            });
    });
}

void QDTrainExamInfoViewController::confirmAttempt(
    const QSharedPointer<QDExamInfo> &exam, std::function<void()> confirmed)
{
    if (!exam)
        return;
    AlertView::showAlert(kTitle, u"去考试将减少一次考试机会，您准备好了么?"_s, u"取消"_s,
        {u"确定"_s}, this, [confirmed = std::move(confirmed)](int index) {
            if (index == 1)
                confirmed();
        });
}

void QDTrainExamInfoViewController::pushExamViewControler(
    bool confirm, const QSharedPointer<QDExamInfo> &exam)
{
    if (!exam)
        return;
    if (!confirm)
        loadPaper(exam);
    else
        confirmAttempt(exam, [this, exam] { loadPaper(exam); });
}

void QDTrainExamInfoViewController::loadPaper(const QSharedPointer<QDExamInfo> &exam)
{
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    QDMapiNet::examInfo(exam->id, this,
        [this, exam](
            SXNetOperation *, const QSharedPointer<QDExamItem> &paper, const QString &errorText) {
            if (!errorText.isNull() || !paper) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            ProgressHUD::dismiss();
            auto *screen = new QDExamViewController;
            screen->setExamItem(paper);
            screen->setExamInfo(exam);
            if (NavigationController *nav = navigationController())
                nav->pushViewController(screen, true);
            else
                delete screen;
            emit examOpened(paper);
        });
}
