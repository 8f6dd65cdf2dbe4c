// The exam screen with a long paper: a 200-question paper of all six question types must show
// its first card quickly, and the answer sheet must rebuild its grid and counters cheaply every
// time it appears.
#include "benchmain.h"

#include "api/model/training.h"
#include "platform/core/appdirs.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdviewcontroller.h"
#include "training/exams/qdexamsheetviewcontroller.h"
#include "training/exams/qdexamviewcontroller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kQuestions = 200;

QSharedPointer<QDExamQuestionChoice> choices(int count)
{
    auto list = QSharedPointer<QDExamQuestionChoice>::create();
    for (int i = 0; i < count; ++i) {
        auto item = QSharedPointer<QDExamQuestionChoiceItem>::create();
        item->code = QString(QChar(u'A' + i));
        item->choice = QStringLiteral("选项内容，说明第%1种做法").arg(i + 1);
        list->list.append(item);
    }
    return list;
}

// 200 questions, the six types in turn, a third of them answered and some marked.
QSharedPointer<QDExamItem> longPaper()
{
    static const QStringList types {QStringLiteral("single"), QStringLiteral("multi"),
        QStringLiteral("judge"), QStringLiteral("fill"), QStringLiteral("qa"),
        QStringLiteral("line")};
    auto paper = QSharedPointer<QDExamItem>::create();
    paper->id = QStringLiteral("bench");
    paper->total_items = kQuestions;
    for (int i = 0; i < kQuestions; ++i) {
        auto q = QSharedPointer<QDExamQuestion>::create();
        q->id = QString::number(i);
        q->paper_id = paper->id;
        q->type = types.at(i % types.size());
        q->order = i;
        q->score = 2;
        q->question = q->type == QStringLiteral("line")
            ? QStringLiteral("把左右两列连起来##第一项|第二项|第三项")
            : QStringLiteral("第%1题：根据安全生产的规定，下列说法正确的是( A )，并说明理由( B )。")
                  .arg(i + 1);
        q->choices = choices(q->type == QStringLiteral("line") ? 3 : 4);
        if (i % 3 == 0)
            q->my_answer
                = q->type == QStringLiteral("line") ? QStringLiteral("ABC") : QStringLiteral("A");
        q->mark = i % 7 == 0 ? 2 : 0;
        paper->questions.append(q);
    }
    return paper;
}

void BM_ExamFirstCard(benchmark::State &state)
{
    const auto paper = longPaper();
    auto exam = QSharedPointer<QDExamInfo>::create();
    exam->duration = 60;
    QImage frame(375, 667, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto window = std::make_unique<PhoneWindow>();
        auto *nav = new QDNavigationController(new QDViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto *screen = new QDExamViewController;
        screen->setExamItem(paper);
        screen->setExamInfo(exam);
        nav->pushViewController(screen, false);
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        window->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExamFirstCard)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SheetRebuild(benchmark::State &state)
{
    const auto paper = longPaper();
    QDExamSheetViewController sheet;
    sheet.resize(375, 603);
    sheet.setExamItem(paper);
    sheet.show();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.rebuild());
}
BENCHMARK(BM_SheetRebuild)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    AppDirs::setRoot(data.path());
    Animations::setEnabled(false);
    return runBenchmarks(argc, argv);
}
