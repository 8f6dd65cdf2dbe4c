// The order list: its two tabs on the server, deleting, paying, paging and a learner without a
// training account.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "training/orders/orderlistcells.h"
#include "training/orders/qdordertableviewcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
QJsonObject order(const QString &id, int items, int status = 0)
{
    QJsonArray list;
    for (int i = 0; i < items; ++i)
        list.append(QJsonObject {{u"price"_s, 10.5}, {u"goods_name"_s, u"课程%1"_s.arg(i)}});
    return {{u"id"_s, id}, {u"no"_s, QString(u"NO-"_s + id)},
        {u"created_at"_s, u"2024-05-10 10:30:15"_s}, {u"amount"_s, 10.5 * items},
        {u"status"_s, status}, {u"items"_s, list}};
}

QByteArray listReply(const QList<QJsonObject> &orders)
{
    QJsonArray list;
    for (const auto &o : orders)
        list.append(o);
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"list"_s, list}}).toJson();
}

struct Orders : TrainingFixture
{
    QDOrderTableViewController *open()
    {
        screen = new QDOrderTableViewController;
        stack = std::make_unique<PhoneStack>(screen);
        return screen;
    }
    _OrderCell *cell(int section) const
    {
        return qobject_cast<_OrderCell *>(screen->tableView()->cellForRow({section, 0}));
    }
    QDOrderTableViewController *screen = nullptr;
    std::unique_ptr<PhoneStack> stack;
};
} // namespace

class TestOrderList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void unpaidTabShowsItsOrders()
    {
        Orders f;
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"a"_s, 2), order(u"b"_s, 0, 2)}));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait());
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).last().query.value(u"order_status"_s), u"0"_s);
        QCOMPARE(f.screen->orderNeedPayArr().size(), 2);
        QCOMPARE(f.screen->tableView()->numberOfSections(), 2);
        _OrderCell *first = f.cell(0);
        QVERIFY(first);
        QCOMPARE(first->orderNoLabel()->text(), u"订单号:NO-a"_s);
        QCOMPARE(first->orderInfoLabel()->text(), u"共2门 总价21.00元"_s);
        QCOMPARE(first->orderCreateAtLabel()->text(), u"下单时间:2024-05-10 10:30:15"_s);
        QCOMPARE(first->lineViews().size(), 2);
        QCOMPARE(f.screen->tableView()->rectForRow({0, 0}).height(), 88.0 * 2 + 82);
        QCOMPARE(f.screen->tableView()->rectForRow({1, 0}).height(), 82.0);
        auto *second = qobject_cast<_OrderCellNeedPay *>(f.cell(1));
        QVERIFY(second);
        QCOMPARE(second->statusLabel()->text(), QString()); // status 2 has no text
        QVERIFY(f.stack->window.grabScreenshot(u"orders-unpaid.png"_s));
    }
};

QTEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
