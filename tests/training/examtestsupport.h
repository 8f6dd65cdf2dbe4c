#pragma once

// What the exam screen's tests share: a small paper, the screen pushed over a plain screen on a
// local server, and helpers that tap, run the clock out and look at what reached the server.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "kit/model/sxmodel.h"
#include "platform/ui/alertview.h"
#include "shell/screens/qdviewcontroller.h"
#include "training/exams/cards/choicecards.h"
#include "training/exams/cards/optionbutton.h"
#include "training/exams/qdexamviewcontroller.h"

#include <QJsonDocument>

#include <memory>

using namespace Qt::StringLiterals;

inline const QString kAnswer = u"/api/answer_question"_s;
inline const QString kSubmit = u"/api/submit_paper"_s;
inline const QByteArray kOk = R"({"ret":0})";
inline const QByteArray kBusy = R"({"ret":1,"msg":"网络繁忙"})";
inline const QByteArray kResult
    = R"({"ret":0,"result":{"score":80,"pass_score":60,"retest_remains":1}})";

// A paper of a single choice (q1), a multiple choice (q2) and a judge question (q3), begun now.
inline QSharedPointer<QDExamItem> paper()
{
    const qint64 now = TrainingFixture::start().toMSecsSinceEpoch();
    const QByteArray json = R"({"id":"pa1","summary":{"total":{"items":3}},
        "begin_at":)"
        + QByteArray::number(now) + R"(,"current_time":)" + QByteArray::number(now) + R"(,
        "single_list":[{"id":"q1","question":"单选","order":1,
            "choices":{"list":[{"code":"A","choice":"甲"},{"code":"B","choice":"乙"}]}}],
        "multi_list":[{"id":"q2","question":"多选","order":2,
            "choices":{"list":[{"code":"A","choice":"甲"},{"code":"B","choice":"乙"},
                               {"code":"C","choice":"丙"}]}}],
        "judge_list":[{"id":"q3","question":"判断","order":3,"my_answer":"1","mark":2}]})";
    return SXModel::fillObj<QDExamItem>(QJsonDocument::fromJson(json).object());
}

struct Exam : TrainingFixture
{
    // Opens the paper with `minutes` allowed, pushed over a plain screen.
    QDExamViewController *open(const QSharedPointer<QDExamItem> &item = paper(), qint64 minutes = 1)
    {
        auto exam = QSharedPointer<QDExamInfo>::create();
        exam->id = u"ex1"_s;
        exam->duration = minutes;
        root = new QDViewController;
        stack = std::make_unique<PhoneStack>(root);
        screen = new QDExamViewController;
        screen->setExamItem(item);
        screen->setExamInfo(exam);
        stack->nav->pushViewController(screen, false);
        return screen;
    }
    QDExamQuestionCardChoice *choiceCard(int index) const
    {
        return qobject_cast<QDExamQuestionCardChoice *>(screen->cards().at(index));
    }
    void tapOption(int card, int option) const
    {
        QTest::mouseClick(choiceCard(card)->optionViews().at(option), Qt::LeftButton);
    }
    // Time runs out: the clock passes the deadline and the next tick comes.
    void timeRunsOut()
    {
        Clock::advance(std::chrono::seconds(screen->timeLeft() + 1));
        screen->onTimeGo();
    }
    int indexOfLast(const QString &path, const QString &questionId = {}) const
    {
        const auto &all = server.requests();
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (all.at(i).path == path
                && (questionId.isEmpty() || all.at(i).form.value(u"question_id"_s) == questionId))
                return int(i);
        return -1;
    }
    QString alertMessage() const
    {
        return AlertView::current() ? AlertView::current()->message() : QString();
    }

    ViewController *root = nullptr;
    std::unique_ptr<PhoneStack> stack;
    QDExamViewController *screen = nullptr;
};
