#pragma once

#include "platform/core/notificationcenter.h"
#include "platform/ui/table/tableview.h"
#include "shell/screens/qdviewcontroller.h"
#include "training/orders/purchasegoods.h"
#include "training/orders/purchasehold.h"

#include <QList>
#include <QSharedPointer>
#include <array>
#include <chrono>
#include <functional>

class QDModel;
class QPushButton;
class planOrderModel;

// One order ("我的订单"): its number, time, goods, price and way of paying, and the pay button,
// which hands the order's signed payment text to the payment client (PaymentHandover), having
// written the order down as perhaps paid first. The payment's result comes back as
// "kAliPaySuccNotificationName"; only the screen's own payment call's result counts, and only
// while that payment is under way. A return link posted by anyone else (it may be forged) does
// not end the wait: it makes the screen ask the server, whose yes counts as paid.
// A 9000 result (or one that cannot tell, such as a payment call whose connection closed before
// its answer) is not taken as paid: under "正在处理订单" the screen asks the server whether its
// own order is paid, a few times over about 20 s, and only the server's yes reports onPaid(true).
// The order waits in UnconfirmedPayments until the server decides (or the payment side says no
// money moved), so that "去支付" stays off on every screen of it, also one opened later from the
// order list or after a restart. A blocked screen follows the record as it stands: the server's
// "unpaid", or its silence on an order it lists nowhere, lifts the block once the record is past
// its grace or gone, and a record ended elsewhere makes the screen ask at once. A payment of
// goods (given by the opener or written down when the order was made) that another order's
// unconfirmed payment buys waits for the server's word, as a new purchase of them on the plan's
// detail does; a payment of goods not known waits for every unconfirmed payment. Goods a
// confirmed payment bought are not paid again ("订单中的商品已购买，无需再次支付"). Where a
// confirmed payment may have bought them, the learner is asked first ("继续支付" / "取消"): an
// order whose goods are not known once any payment is confirmed, and one of known goods while a
// payment whose goods are not known is confirmed (UnconfirmedPayments::mayHaveBought()). While
// the question shows, the screen answers no tap or key; "继续支付" checks the order again and
// pays only one still unpaid and not bought. All of it for the learner signed in: the records
// are theirs. The opener decides what happens next; the screen never leaves by itself.
class QDOrderViewController final : public QDViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDOrderViewController)
public:
    // When the server is asked again after a 9000 result, counted from that result.
    static constexpr std::array<std::chrono::milliseconds, 5> kConfirmChecks {
        std::chrono::milliseconds(3000), std::chrono::milliseconds(6000),
        std::chrono::milliseconds(10000), std::chrono::milliseconds(15000),
        std::chrono::milliseconds(20000)};
    static constexpr char kReturnScheme[] = "kivanto";

    explicit QDOrderViewController(QWidget *parent = nullptr);
    ~QDOrderViewController() override;

    // Appends `model` to the orders given; the last one shows and is paid.
    void setModel(const QSharedPointer<planOrderModel> &model);
    QSharedPointer<planOrderModel> model() const;
    const QList<QSharedPointer<planOrderModel>> &dataSource() const { return m_dataSource; }
    void setImagUrl(const QString &url) { m_imagUrl = url; }
    QString imagUrl() const { return m_imagUrl; }
    // The goods lines the opener gave (items or courses); only their number counts here.
    void setOrders(const QList<QSharedPointer<QDModel>> &orders) { m_orders = orders; }
    const QList<QSharedPointer<QDModel>> &orders() const { return m_orders; }
    void setOnCancle(std::function<void()> onCancle) { m_onCancle = std::move(onCancle); }
    void setOnPaid(std::function<void(bool)> onPaid) { m_onPaid = std::move(onPaid); }
    // What the order buys, when the opener knows it (else what was written down when the app
    // made the order): an unconfirmed payment holds new purchases of the same goods.
    void setGoods(const PurchaseGoods &goods) { m_goods = goods; }
    const PurchaseGoods &goods() const { return m_goods; }

    TableView *tabelView() const { return m_tabelView; }
    QPushButton *payButton() const { return m_payButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    // Whether a payment of this screen's own is under way (paying or being confirmed).
    bool isPaying() const { return m_paying || m_confirming; }

    void onTapPay();
    void onTapCancel();
    void onBack();
    void onTapPayCallBack(const NotificationCenter::Notification &notification);

    // Row height of the goods: 88 per line given by the opener, plus 40; 128 with none.
    static qreal goodsRowHeight(qsizetype lineCount);

    // TableViewDataSource
    int numberOfSections(TableView *) override { return 4; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;
    QString titleForHeader(TableView *table, int section) override;
    // TableViewDelegate
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    qreal heightForHeader(TableView *table, int section) override;
    qreal heightForFooter(TableView *table, int section) override;

signals:
    // The server was asked whether the order is paid (tests follow the checks).
    void paymentChecked(bool paid);
    // After an unconfirmed payment, the server was asked whether the order is still unpaid.
    void orderStateChecked();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutViews();
    void confirmPayment(int attempt);
    void finishPayment(bool paid);
    void checkWhilePaying();
    void setPayBlocked(bool blocked);
    // Blocks paying when the order waits for the server's word on an earlier payment.
    bool blockIfUnconfirmed();
    void askWhetherUnpaid();
    void askAgainAfter(std::chrono::milliseconds delay);
    // The record of an order ended elsewhere; a screen blocked on it asks again at once.
    void onRecordEnded(const NotificationCenter::Notification &notification);
    // What the order buys: the opener's goods, else those written down; empty when not known.
    PurchaseGoods goodsToPay() const;
    // Checks the order and its goods, then pays; `answered`: the learner said "继续支付" already.
    void pay(bool answered);
    // Past the holds: says the goods are bought, asks, or hands the payment over.
    void payUnlessBought(const PurchaseGoods &goods, PurchaseHold::Verdict verdict, bool answered);
    // An earlier payment may have bought this order's goods: paid only on "继续支付", checked anew.
    void askBeforePaying();
    // Writes the order down as perhaps paid, then hands its payment over.
    void handOver(const PurchaseGoods &goods);

    QList<QSharedPointer<planOrderModel>> m_dataSource;
    QString m_imagUrl;
    QList<QSharedPointer<QDModel>> m_orders;
    std::function<void()> m_onCancle;
    std::function<void(bool)> m_onPaid;
    PurchaseGoods m_goods;
    bool m_paying = false;
    bool m_confirming = false;
    bool m_checkingHold = false; // the server is asked about earlier payments of the goods
    bool m_checkingReturn = false; // a return link's server check is on its way
    bool m_payBlocked = false; // a payment went unconfirmed: the server must decide first
    bool m_askingState = false; // the server is being asked whether the order is unpaid
    bool m_askAgainPending = false; // it is asked again when the grace ends
    bool m_asking = false; // the learner is asked whether to pay: nothing else answers meanwhile

    TableView *m_tabelView = nullptr;
    QWidget *m_bottomBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_payButton = nullptr;
};
