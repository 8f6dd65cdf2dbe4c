// The order list with a long paid tab: 300 orders of three items each, loaded page by page from
// a local server first; then one screen of scrolling (down, back to the top from the end) and a
// paint of what shows. Cells are reused: "cells_created" stays near the rows that fit a screen.
#include "benchmain.h"

#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/list/sxtableview.h"
#include "platform/core/appdirs.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "training/orders/qdordertableviewcontroller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// At 30 orders a page, 300 orders take ten pages.
constexpr int kOrders = 300;

// "order_list": the paid orders from "page_offset", 30 at a time.
QByteArray orderPage(int offset)
{
    QJsonArray list;
    // The page ends at kOrders: an offset of 270 yields orders 270 to 299, and an offset of 300 or
    // more yields an empty list. Each order has three items, priced 19.9, 20.9 and 21.9.
    for (int i = offset; i < std::min(kOrders, offset + 30); ++i) {
        QJsonArray items;
        for (int n = 0; n < 3; ++n)
            items.append(QJsonObject {{QStringLiteral("price"), 19.9 + n},
                {QStringLiteral("goods_name"), QStringLiteral("课程 %1-%2").arg(i).arg(n)}});
        // The order number is "2024" followed by the index zero-padded to eight digits: index 7
        // gives "202400000007".
        list.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("o%1").arg(i)},
            {QStringLiteral("no"), QStringLiteral("2024%1").arg(i, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("created_at"), QStringLiteral("2024-05-10 10:30:15")},
            {QStringLiteral("amount"), 62.7}, {QStringLiteral("status"), 5},
            {QStringLiteral("items"), items}});
    }
    return QJsonDocument(QJsonObject {{QStringLiteral("ret"), 0}, {QStringLiteral("list"), list}})
        .toJson(QJsonDocument::Compact);
}

struct PaidTab
{
    PaidTab()
    {
        server.route(QStringLiteral("/api/order_list"), [](const QHttpServerRequest &request) {
            // A missing or non-numeric page_offset gives toInt() a result of 0, so the first page
            // is returned.
            const int offset
                = QUrlQuery(request.url()).queryItemValue(QStringLiteral("page_offset")).toInt();
            return QHttpServerResponse(QByteArrayLiteral("application/json"), orderPage(offset));
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        AppDirs::settings()->setValue(
            QStringLiteral("servers/main"), QStringLiteral("http://127.0.0.1:%1/api/").arg(port));
        auto internal = QSharedPointer<XUser>::create();
        internal->login_name = QStringLiteral("bench");
        // Every request sees this fixed user and its login_name. The destructor resets the hooks,
        // so the user does not outlive the tab.
        ApiHooks::current().internalUser = [internal] { return internal; };

        screen = new QDOrderTableViewController;
        window.setRootViewController(new QDNavigationController(screen));
        window.makeKeyAndVisible();
        // The first wait is for the screen's initial load. Switching to the paid tab starts
        // another load, which the second wait covers.
        QSignalSpy loaded(screen, &QDOrderTableViewController::ordersLoaded);
        loaded.wait();
        screen->onSelectChange(QDOrderTableViewController::kPaidTab);
        loaded.wait();
        // Every page, by scrolling to the end as a learner would.
        while (screen->orderPaidArr().size() < kOrders) {
            const auto count = screen->orderPaidArr().size();
            QCoreApplication::processEvents(); // the footer ends its last load
            table()->setContentOffset(QPointF(0, table()->minOffsetY()));
            table()->setContentOffset(QPointF(0, table()->maxOffsetY()));
            if (!QTest::qWaitFor([&] { return screen->orderPaidArr().size() > count; }, 5000))
                break; // the counters show how many came
        }
        table()->setContentOffset(QPointF(0, table()->minOffsetY()));
        createdBefore = table()->createdCellCount();
    }
    ~PaidTab() { ApiHooks::reset(); }

    SXTableView *table() const { return screen->tableView(); }

    void step(QImage &image) const
    {
        TableView *view = table();
        const qreal y = view->contentOffset().y();
        // From the bottom, a step jumps back to the top. Otherwise it moves down one view height,
        // stopping at the end: with a height of 667 and a maximum of 1500, the offsets go 0, 667,
        // 1334, 1500, then back to the minimum.
        const qreal next = y >= view->maxOffsetY()
            ? view->minOffsetY()
            : std::min(y + view->height(), view->maxOffsetY());
        view->setContentOffset(QPointF(0, next));
        QPainter painter(&image);
        view->viewport()->render(&painter);
    }

    QHttpServer server;
    PhoneWindow window;
    QDOrderTableViewController *screen = nullptr;
    int createdBefore = 0;
};

void BM_PaidTabScrollScreen(benchmark::State &state)
{
    // The tab is built, and every page loaded, before the timing loop starts, so only scrolling
    // and painting are timed.
    PaidTab tab;
    QImage image(375, 667, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        tab.step(image);
        // DoNotOptimize keeps the compiler from discarding the painted pixels, so the render stays
        // in the timed work.
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["orders"] = double(tab.screen->orderPaidArr().size());
    state.counters["cells_created"] = tab.table()->createdCellCount();
    state.counters["rows_on_screen"] = double(tab.table()->visibleCells().size());
}
BENCHMARK(BM_PaidTabScrollScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is always set, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The directory lives until runBenchmarks returns, so the settings PaidTab writes through
    // AppDirs stay in a valid location for the whole run.
    QTemporaryDir data;
    AppDirs::setRoot(data.path());
    Animations::setEnabled(false);
    return runBenchmarks(argc, argv);
}
