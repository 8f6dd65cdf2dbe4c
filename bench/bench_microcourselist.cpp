// A channel's list of 500 micro-courses, each row with its picture, scrolled down and up twice
// in steps of a third of a screen. Each picture must be fetched once in all (the loader's
// memory and disk tiers answer the rest), none may be decoded on the main thread, and one
// scroll step (its recycling and the pictures it shows) must stay within the list's 4 ms.
#include "benchmain.h"
#include "kit/categories/uiimage_multiformat.h"
#include "learning/microcourse/qdmicrocourseviewcontroller.h"
#include "platform/core/appdirs.h"
#include "platform/image/webimageloader.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "shell/screens/qdnavigationcontroller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <mutex>

namespace {

constexpr int kRows = 500;
constexpr int kPasses = 2; // down and up, twice

// Serves the list and one small JPEG per row, counting the requests of every picture.
struct Server
{
    QHttpServer http;
    quint16 port = 0;
    std::map<QString, int> fetches;
    std::mutex lock;

    Server()
    {
        http.route(QStringLiteral("/api/weike_list"), [this] {
            QJsonArray list;
            for (int i = 0; i < kRows; ++i)
                list.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("w%1").arg(i)},
                    {QStringLiteral("name"), QStringLiteral("微课 %1").arg(i)},
                    {QStringLiteral("tag"), QStringLiteral("标签")}, {QStringLiteral("plays"), i},
                    {QStringLiteral("votes"), i % 7},
                    {QStringLiteral("image_url"),
                        QStringLiteral("http://127.0.0.1:%1/pic/%2.jpg").arg(port).arg(i)}});
            return QHttpServerResponse(
                QJsonObject {{QStringLiteral("ret"), 0}, {QStringLiteral("list"), list}});
        });
        http.route(QStringLiteral("/pic/<arg>"), [this](const QString &name) {
            {
                std::lock_guard guard(lock);
                ++fetches[name];
            }
            return QHttpServerResponse("image/jpeg", picture(name));
        });
        port = http.listen(QHostAddress::LocalHost, 0);
    }

    static QByteArray picture(const QString &name)
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(qHash(name) % 360), 160, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 80);
        return bytes;
    }
};

std::atomic<int> s_mainThreadDecodes {0};
std::atomic<int> s_decodes {0};

struct Fixture
{
    QTemporaryDir data;
    Server server;
    PhoneWindow window;
    QDMicroCourseViewController *list = nullptr;

    Fixture()
    {
        AppDirs::setRoot(data.path());
        AppDirs::settings()->setValue(QStringLiteral("servers/main"),
            QStringLiteral("http://127.0.0.1:%1/api/").arg(server.port));
        list = new QDMicroCourseViewController;
        list->setCourse_id(QStringLiteral("c1"));
        QSignalSpy loaded(list, &QDMicroCourseViewController::listLoaded);
        window.setRootViewController(new QDNavigationController(list));
        window.makeKeyAndVisible();
        loaded.wait(10000);
    }

    // Lets the pictures of the rows on screen arrive.
    void settle() const
    {
        QElapsedTimer waited;
        waited.start();
        while (WebImageLoader::shared()->pendingCount() > 0 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void BM_ScrollMicroCourseList(benchmark::State &state)
{
    Fixture &fixture = forTheRun<Fixture>();
    TableView *table = fixture.list->tableView();
    const qreal step = table->viewport()->height() / 3.0;
    int passes = 0;
    bool down = true;
    QImage frame(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const qreal y = table->contentOffset().y();
        qreal next = down ? std::min(y + step, table->maxOffsetY())
                          : std::max(y - step, table->minOffsetY());
        table->setContentOffset(QPointF(0, next));
        QCoreApplication::processEvents(); // the pictures already in memory land now
        QPainter painter(&frame);
        table->viewport()->render(&painter);
        painter.end();
        state.PauseTiming();
        fixture.settle();
        if (next == (down ? table->maxOffsetY() : table->minOffsetY())) {
            down = !down;
            passes += down ? 1 : 0;
        }
        state.ResumeTiming();
    }
    int most = 0;
    for (const auto &[name, count] : fixture.server.fetches)
        most = std::max(most, count);
    state.counters["rows"] = kRows;
    state.counters["pictures_fetched"] = double(fixture.server.fetches.size());
    state.counters["most_fetches_of_one_picture"] = most;
    state.counters["decodes"] = s_decodes.load();
    state.counters["main_thread_decodes"] = s_mainThreadDecodes.load();
    state.counters["full_passes"] = passes;
}
// Two passes down and up at a third of a screen a step: 2 x 2 x (500 rows x 250 pt / 201 pt).
BENCHMARK(BM_ScrollMicroCourseList)->Iterations(kPasses * 2 * 622)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animations::setEnabled(false);
    QThread *mainThread = QThread::currentThread();
    WebImageLoader::setDecoder([mainThread](const QByteArray &bytes) {
        ++s_decodes;
        if (QThread::currentThread() == mainThread)
            ++s_mainThreadDecodes;
        return UIImageMultiFormat::imageWithImageData(bytes);
    });
    return runBenchmarks(argc, argv);
}
