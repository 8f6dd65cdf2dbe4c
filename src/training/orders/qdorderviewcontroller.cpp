#include "training/orders/qdorderviewcontroller.h"

#include "api/model/training.h"
#include "platform/core/clock.h"
#include "platform/services/paymentclient.h"
#include "platform/ui/alertview.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "shell/app/appdelegate.h"
#include "shell/widgets/xbutton.h"
#include "training/orders/ordercells.h"
#include "training/orders/ordergoods.h"
#include "training/orders/orderpaidcheck.h"
#include "training/orders/paymenthandover.h"
#include "training/orders/purchasehold.h"
#include "training/orders/unconfirmedpayments.h"
#include "training/showchildren.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 56;
constexpr qreal kRowHeight = 38;
constexpr qreal kHeaderHeight = 28;
constexpr qreal kLastFooterHeight = 38;
constexpr int kGoodsSection = 2;
constexpr int kPayMethodSection = 3;

QString paymentNotification()
{
    return QString::fromLatin1(AppDelegate::kPaymentNotification);
}

// A record of the order could not be written (or taken away): the phone's storage is full.
QString storageText()
{
    return u"无法保存支付记录，请检查存储空间后重试"_s;
}

QPushButton *barButton(
    const QString &title, const QColor &background, const QColor &text, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFont(Style::font(16));
    button->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none;"
                          " border-radius: 4px; }"_s.arg(background.name(), text.name()));
    return button;
}
} // namespace

QDOrderViewController::QDOrderViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"订单详情"_s);
}

QDOrderViewController::~QDOrderViewController()
{
    if (m_tabelView) {
        m_tabelView->setDataSource(nullptr);
        m_tabelView->setDelegate(nullptr);
    }
    if (m_confirming)
        ProgressHUD::dismiss();
}

void QDOrderViewController::setModel(const QSharedPointer<planOrderModel> &model)
{
    m_dataSource.append(model);
    if (!m_tabelView)
        return;
    m_tabelView->reloadData();
    if (blockIfUnconfirmed())
        askWhetherUnpaid();
}

bool QDOrderViewController::blockIfUnconfirmed()
{
    const QSharedPointer<planOrderModel> order = model();
    if (!order || !UnconfirmedPayments::age(order->id))
        return false;
    setPayBlocked(true);
    return true;
}

QSharedPointer<planOrderModel> QDOrderViewController::model() const
{
    return m_dataSource.isEmpty() ? nullptr : m_dataSource.constLast();
}

void QDOrderViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(
        XButton::backButton(u"培训任务"_s, this, [this] { onBack(); })));
    NotificationCenter::defaultCenter()->addObserver(paymentNotification(), this,
        [this](const NotificationCenter::Notification &n) { onTapPayCallBack(n); });
    NotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(UnconfirmedPayments::kRecordEndedNotification), this,
        [this](const NotificationCenter::Notification &n) { onRecordEnded(n); });

    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Style::groupedBackgroundColor());
    setPalette(p);
    m_tabelView = new TableView(TableView::Style::Grouped, this);
    m_tabelView->setObjectName(u"orderTable"_s);
    m_tabelView->setAllowsSelection(false);
    m_tabelView->setDataSource(this);
    m_tabelView->setDelegate(this);

    m_bottomBar = new QWidget(this);
    m_bottomBar->setAutoFillBackground(true);
    QPalette bar = m_bottomBar->palette();
    bar.setColor(QPalette::Window, Qt::white);
    m_bottomBar->setPalette(bar);
    m_cancelButton = barButton(u"取消"_s, QColor(0xdd, 0xdd, 0xdd), Qt::black, m_bottomBar);
    m_payButton = barButton(u"去支付"_s, Style::themeColor(), Qt::white, m_bottomBar);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDOrderViewController::onTapCancel);
    connect(m_payButton, &QPushButton::clicked, this, &QDOrderViewController::onTapPay);
    m_tabelView->reloadData();
    showMadeChildren(this);
    layoutViews();
    blockIfUnconfirmed(); // the server is asked when the screen appears
}

void QDOrderViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutViews();
}

void QDOrderViewController::layoutViews()
{
    if (!m_tabelView)
        return;
    const int w = width();
    const int h = height();
    m_tabelView->setGeometry(0, 0, w, h - kBarHeight);
    m_bottomBar->setGeometry(0, h - kBarHeight, w, kBarHeight);
    const int buttonWidth = (w - 3 * 10) / 2;
    m_cancelButton->setGeometry(10, 8, buttonWidth, kBarHeight - 16);
    m_payButton->setGeometry(20 + buttonWidth, 8, buttonWidth, kBarHeight - 16);
}

// --- Table ---

qreal QDOrderViewController::goodsRowHeight(qsizetype lineCount)
{
    return lineCount > 0 ? 88.0 * qreal(lineCount) + 40 : 128;
}

int QDOrderViewController::numberOfRows(TableView *, int section)
{
    return section == kGoodsSection ? 2 : 1;
}

QString QDOrderViewController::titleForHeader(TableView *, int section)
{
    switch (section) {
    case 0:
        return u"订单编号"_s;
    case 1:
        return u"下单时间"_s;
    case kGoodsSection:
        return u"商品列表"_s;
    case kPayMethodSection:
        return u"支付方式"_s;
    default:
        return u"?"_s;
    }
}

template<class Cell> static Cell *dequeue(TableView *table)
{
    auto *cell = qobject_cast<Cell *>(table->dequeueReusableCell(Cell::reuseIdentifier()));
    return cell ? cell : new Cell;
}

TableViewCell *QDOrderViewController::cellForRow(TableView *table, const IndexPath &path)
{
    const QSharedPointer<planOrderModel> order = model();
    if (path.section == 0 || path.section == 1) {
        auto *cell = dequeue<_OrderTextCell>(table);
        cell->myTextLabel()->setText(
            !order ? QString() : (path.section == 0 ? order->no : order->created_at));
        return cell;
    }
    if (path.section == kGoodsSection && path.row == 0) {
        auto *cell = dequeue<_OrderGoodCell>(table);
        cell->setModel(order);
        cell->setImagUrl(m_imagUrl);
        return cell;
    }
    if (path.section == kGoodsSection) {
        auto *cell = dequeue<_OrderPriceCell>(table);
        cell->priceLabel()->setText(
            u"价格：%1 元"_s.arg(QString::number(order ? order->amount : 0.0, 'f', 2)));
        return cell;
    }
    return dequeue<_OrderPayMethodCell>(table);
}

qreal QDOrderViewController::heightForRow(TableView *, const IndexPath &path)
{
    if (path.section == kGoodsSection && path.row == 0)
        return goodsRowHeight(m_orders.size());
    return kRowHeight;
}

qreal QDOrderViewController::heightForHeader(TableView *, int)
{
    return kHeaderHeight;
}

qreal QDOrderViewController::heightForFooter(TableView *, int section)
{
    return section == kPayMethodSection ? kLastFooterHeight : std::numeric_limits<qreal>::min();
}

// --- Paying ---

void QDOrderViewController::onTapPay()
{
    // One question at a time: while it shows, the screen under it answers nothing.
    if (m_asking)
        return;
    pay(false);
}

void QDOrderViewController::pay(bool answered)
{
    const QSharedPointer<planOrderModel> order = model();
    if (!order || order->ali_payinfo.isEmpty()) {
        AlertView::showAlert(u"提示"_s, u"支付信息异常,不能进行支付"_s, u"确定"_s, {});
        return;
    }
    if (isPaying() || m_payBlocked || m_checkingHold)
        return; // one payment at a time; an unconfirmed one blocks the next
    if (blockIfUnconfirmed()) {
        askWhetherUnpaid(); // another screen of the order paid it since this one opened
        return;
    }
    const PurchaseGoods goods = goodsToPay();
    // Goods not known (an order the app did not make, or one whose goods a kill took before
    // they reached the disk) may be those of any payment still waiting for the server's word.
    QStringList earlier
        = goods.isEmpty() ? UnconfirmedPayments::recorded() : UnconfirmedPayments::holding(goods);
    earlier.removeAll(order->id);
    if (earlier.isEmpty()) {
        payUnlessBought(goods, PurchaseHold::Verdict::Free, answered);
        return;
    }
    // Another order of the same goods may be paid: the server decides first, as on the plan.
    m_checkingHold = true;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    PurchaseHold::check(
        earlier, goods, this, [this, goods, answered](PurchaseHold::Verdict verdict) {
            m_checkingHold = false;
            if (verdict == PurchaseHold::Verdict::Held) {
                ProgressHUD::showInfoWithStatus(u"支付结果还在确认中，请稍后在订单列表中查看"_s);
                return;
            }
            ProgressHUD::dismiss();
            payUnlessBought(goods, verdict, answered);
        });
}

PurchaseGoods QDOrderViewController::goodsToPay() const
{
    // The goods the opener named, else those written down when the order was made.
    const QSharedPointer<planOrderModel> order = model();
    return !m_goods.isEmpty() ? m_goods : OrderGoods::of(order ? order->id : QString());
}

void QDOrderViewController::payUnlessBought(
    const PurchaseGoods &goods, PurchaseHold::Verdict verdict, bool answered)
{
    using Verdict = PurchaseHold::Verdict;
    const QSharedPointer<planOrderModel> order = model();
    const QString id = order ? order->id : QString();
    // What the server confirmed stays bought, whichever screen heard it: this order itself, or
    // another that bought the same.
    const QStringList settled = UnconfirmedPayments::settled();
    const bool bought = settled.contains(id)
        || (!goods.isEmpty()
            && (verdict == Verdict::Bought || !UnconfirmedPayments::bought(goods).isEmpty()));
    if (bought) {
        ProgressHUD::showInfoWithStatus(u"订单中的商品已购买，无需再次支付"_s);
        return;
    }
    // A confirmed payment may have bought this order's goods when what either buys is not known
    // (unless a plan loaded long enough after it still offered these goods): the app cannot
    // tell, so the learner decides.
    const bool mayBeBought = goods.isEmpty()
        ? verdict != Verdict::Free || !settled.isEmpty()
        : verdict == Verdict::Settled || !UnconfirmedPayments::mayHaveBought(goods).isEmpty();
    if (mayBeBought && !answered) {
        askBeforePaying();
        return;
    }
    handOver(goods);
}

void QDOrderViewController::askBeforePaying()
{
    m_asking = true;
    AlertView *question = AlertView::showAlert(u"提示"_s,
        u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s, u"取消"_s,
        {u"继续支付"_s}, this, [this](int index) {
            m_asking = false;
            // The order may have been paid, or its goods bought, while the question showed.
            if (index == 1)
                pay(true);
        });
    // The keys go to the question, not to the pay button under it.
    question->setFocus(Qt::OtherFocusReason);
}

void QDOrderViewController::handOver(const PurchaseGoods &goods)
{
    const QSharedPointer<planOrderModel> order = model();
    if (!order || order->id.isEmpty()) {
        // Without its id the order cannot be written down, nor asked about later.
        AlertView::showAlert(u"提示"_s, u"支付信息异常,不能进行支付"_s, u"确定"_s, {});
        return;
    }
    m_paying = true;
    const bool handed = PaymentHandover::pay(order->id, goods, order->ali_payinfo,
        QString::fromLatin1(kReturnScheme), this, [this](const QVariantMap &result) {
            NotificationCenter::defaultCenter()->post(
                paymentNotification(), this, {{u"k"_s, result}});
        });
    if (!handed) {
        m_paying = false;
        ProgressHUD::showErrorWithStatus(storageText());
    }
}

void QDOrderViewController::onTapPayCallBack(const NotificationCenter::Notification &notification)
{
    // Another screen's payment, or a result nobody here asked for: not this screen's business.
    if (!m_paying)
        return;
    if (notification.object != this) {
        // A return link (the payment app's, or anyone's): it may be forged, so it neither ends
        // the wait for this screen's own result nor counts as one. The server may say paid.
        checkWhilePaying();
        return;
    }
    m_paying = false;
    const int status = PaymentClient::resultStatus(notification.userInfo.value(u"k"_s).toMap());
    if (!PaymentClient::mayHavePaid(status)) {
        if (status != PaymentClient::kCancelled)
            ProgressHUD::showInfoWithStatus(u"支付未成功"_s);
        if (m_onPaid)
            m_onPaid(false);
        return;
    }
    // Paid (or perhaps paid) says the payment side; the order counts as paid once the server
    // says so, and until then its record (renewed by the hand-over) keeps every screen of it
    // from paying again, in this run or the next.
    m_confirming = true;
    ProgressHUD::showWithStatus(u"正在处理订单"_s, ProgressHUD::MaskType::Clear);
    confirmPayment(0);
}

void QDOrderViewController::confirmPayment(int attempt)
{
    const auto wait = attempt == 0 ? kConfirmChecks.front()
                                   : kConfirmChecks.at(attempt) - kConfirmChecks.at(attempt - 1);
    Clock::singleShot(wait, this, [this, attempt] {
        const QSharedPointer<planOrderModel> order = model();
        OrderPaidCheck::run(order ? order->id : QString(), this, [this, attempt](bool paid) {
            emit paymentChecked(paid);
            if (paid || attempt + 1 >= int(kConfirmChecks.size()))
                finishPayment(paid);
            else
                confirmPayment(attempt + 1);
        });
    });
}

void QDOrderViewController::checkWhilePaying()
{
    if (m_checkingReturn)
        return; // links that keep coming ask the server once at a time
    m_checkingReturn = true;
    const QSharedPointer<planOrderModel> order = model();
    OrderPaidCheck::run(order ? order->id : QString(), this, [this](bool paid) {
        m_checkingReturn = false;
        emit paymentChecked(paid);
        if (!paid || !m_paying)
            return;
        m_paying = false;
        finishPayment(true);
    });
}

void QDOrderViewController::finishPayment(bool paid)
{
    m_confirming = false;
    if (paid) {
        // Its goods stay bought: no other order of them is paid again (a record the disk kept
        // holds them meanwhile).
        const QSharedPointer<planOrderModel> order = model();
        UnconfirmedPayments::settle(order ? order->id : QString(), goodsToPay());
        ProgressHUD::dismiss();
    } else {
        ProgressHUD::showInfoWithStatus(u"支付结果还在确认中，请稍后在订单列表中查看"_s);
        // The money may still be on its way: no second payment of the same order until the
        // server has decided.
        setPayBlocked(true);
        askWhetherUnpaid();
    }
    if (m_onPaid)
        m_onPaid(paid);
}

void QDOrderViewController::setPayBlocked(bool blocked)
{
    m_payBlocked = blocked;
    if (m_payButton)
        m_payButton->setEnabled(!blocked);
}

void QDOrderViewController::askWhetherUnpaid()
{
    if (m_askingState)
        return;
    m_askingState = true;
    const QSharedPointer<planOrderModel> order = model();
    const QString id = order ? order->id : QString();
    OrderPaidCheck::state(id, this, [this, id](OrderPaidCheck::State state) {
        m_askingState = false;
        if (!m_payBlocked)
            return;
        if (state == OrderPaidCheck::State::Paid) {
            setPayBlocked(false);
            finishPayment(true);
        } else if (state == OrderPaidCheck::State::Unpaid
            || state == OrderPaidCheck::State::Missing) {
            // Unpaid is what the server says until the payment side has told it: only after the
            // grace does it mean the money never went. An order in neither list (deleted, or
            // past the pages asked) is not known to be paid either: the record decides alike.
            const auto age = UnconfirmedPayments::age(id);
            if (!age || *age >= UnconfirmedPayments::kGrace) {
                // A record that cannot be taken away blocks the next tap again; say why.
                if (!UnconfirmedPayments::forget(id))
                    ProgressHUD::showErrorWithStatus(storageText());
                setPayBlocked(false);
            } else {
                askAgainAfter(UnconfirmedPayments::kGrace - *age);
            }
        }
        emit orderStateChecked();
    });
}

void QDOrderViewController::onRecordEnded(const NotificationCenter::Notification &notification)
{
    const QSharedPointer<planOrderModel> order = model();
    if (!m_payBlocked || isPaying() || !order
        || notification.userInfo.value(u"orderId"_s).toString() != order->id)
        return;
    // Another screen's payment moved no money, or the server decided: the server still says
    // whether it was paid, the record whether to wait.
    askWhetherUnpaid();
}

void QDOrderViewController::askAgainAfter(std::chrono::milliseconds delay)
{
    if (m_askAgainPending)
        return;
    m_askAgainPending = true;
    Clock::singleShot(delay, this, [this] {
        m_askAgainPending = false;
        if (m_payBlocked)
            askWhetherUnpaid();
    });
}

void QDOrderViewController::viewWillAppear(bool animated)
{
    QDViewController::viewWillAppear(animated);
    if (m_payBlocked)
        askWhetherUnpaid(); // back on the screen: the server may know by now
}

void QDOrderViewController::onBack()
{
    if (m_onCancle && !m_asking)
        m_onCancle();
}

void QDOrderViewController::onTapCancel()
{
    if (m_onCancle && !m_asking)
        m_onCancle();
}
