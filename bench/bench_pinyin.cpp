// Spelling a long Chinese text in pinyin.
#include "benchmain.h"

#include "chat/kit/pinyin/lumochinesetopinyin.h"

#include <QCoreApplication>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// 10,000 characters: mostly level-1 and level-2 ideographs, some Latin letters and digits.
QString sampleText()
{
    const QString pieces = u"张三李四王五赵六知途培训课程考试亍兀丐廿鼾齄abc 123"_s;
    QString text;
    // Characters are taken from the pieces in turn, wrapping around, until the text holds 10,000
    // UTF-16 code units.
    for (int i = 0; text.size() < 10'000; ++i)
        text += pieces.at(i % pieces.size());
    return text;
}

void BM_PinyinOfLongText(benchmark::State &state)
{
    const QString text = sampleText();
    for (auto _ : state) {
        const QString pinyin = LumoChineseToPinyin::pinyinFromChineseString(text);
        benchmark::DoNotOptimize(pinyin.constData());
        // An empty result marks the run as an error, so a broken conversion does not pass as a
        // fast one.
        if (pinyin.isEmpty())
            state.SkipWithError("no pinyin");
    }
    // Items processed are counted as characters, so throughput is reported in characters per
    // second.
    state.SetItemsProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_PinyinOfLongText)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
