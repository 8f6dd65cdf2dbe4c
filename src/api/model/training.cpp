#include "api/model/training.h"

#include "api/serverroots.h"
#include "platform/core/safenumbers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The text form of a reply value: a string unchanged, a number as its decimal digits; anything
// else (absent, null, an object) gives a null string.
QString textForm(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (const std::optional<qint64> whole = exactInteger(d))
            return QString::number(*whole);
        return QString::number(d, 'g', 17);
    }
    return {};
}

// The integer at a key path of a reply ("summary.total.items"), 0 when any part is missing.
// Texts of digits count by their value, as the reply envelope reads numbers.
qint64 integerAt(const QJsonObject &json, QStringView path)
{
    QJsonValue value = json;
    for (const auto part : path.tokenize(u'.')) {
        if (!value.isObject())
            return 0;
        value = value.toObject().value(part);
    }
    if (value.isDouble())
        return truncatedInteger(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

// The phone platform's light grey (white 2/3).
QColor lightGrey()
{
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 1.0f);
}

} // namespace

// --- QDPlan ---

bool QDPlan::hasPassed() const
{
    const double earned = assess_way == 1 ? get_scores : get_hours;
    return earned >= static_cast<double>(assess_value);
}

void QDPlan::afterFill(const QJsonObject &json)
{
    start_at_str = textForm(json.value("start_at"_L1));
    end_at_str = textForm(json.value("end_at"_L1));
}

// --- QDExamInfo ---

QString QDExamInfo::statusDescription() const
{
    switch (status) {
    case 0:
        return u"未开始"_s;
    case 1:
        return u"已结束"_s;
    case 2:
        return u"待考"_s;
    case 3:
        return u"合格"_s;
    case 4:
        return u"未通过"_s;
    case 5:
        return u"补考"_s;
    default:
        return u"未知"_s;
    }
}

QColor QDExamInfo::statusColor() const
{
    switch (status) {
    case 0:
        return lightGrey();
    case 1:
        return rgb(0.6, 0.6, 0.6);
    case 2:
        return rgb(0.98, 0.47, 0.27);
    case 3:
        return rgb(0.31, 0.72, 1.0);
    case 4:
        return rgb(0.4, 0.4, 0.4);
    case 5:
        return rgb(1.0, 0, 0);
    default:
        return lightGrey();
    }
}

void QDExamInfo::afterFill(const QJsonObject &json)
{
    open_till_str = textForm(json.value("open_till"_L1));
}

// --- QDExamItem ---

const QStringList &QDExamItem::supportQuestionTypes()
{
    static const QStringList types {
        u"single"_s, u"multi"_s, u"fill"_s, u"judge"_s, u"qa"_s, u"line"_s};
    return types;
}

bool QDExamItem::hasSubjectiveQuestions() const
{
    return std::any_of(questions.cbegin(), questions.cend(),
        [](const auto &q) { return q && q->isSubjectiveQuestion(); });
}

void QDExamItem::afterFill(const QJsonObject &json)
{
    // Rebuilds everything from the reply, so a second call gives the same paper.
    total_items = integerAt(json, u"summary.total.items");
    total_score = integerAt(json, u"summary.total.score");

    QList<QSharedPointer<QDExamQuestion>> collected;
    for (const QString &type : supportQuestionTypes()) {
        const QJsonValue list = json.value(type + "_list"_L1);
        if (!list.isArray() || list.toArray().isEmpty())
            continue;
        // The multiple-choice score is filed under "multiple", not under the type's name.
        const QString scorePath
            = type == u"multi" ? u"summary.multiple.score"_s : "summary."_L1 + type + ".score"_L1;
        const qint64 score = integerAt(json, scorePath);
        const auto filled = SXModel::fillObjs<QDExamQuestion>(list);
        for (const auto &question : filled) {
            question->type = type;
            question->score = score;
            question->paper_id = id;
            collected.append(question);
        }
    }
    // Stable, so questions that share an order keep the order of their type and list.
    std::stable_sort(collected.begin(), collected.end(),
        [](const auto &a, const auto &b) { return a->order < b->order; });
    questions = std::move(collected);
}

// --- planOrderModel ---

namespace {

QString orderStatusText(qint64 status)
{
    switch (status) {
    case 0:
        return u"新建"_s;
    case 1:
        return u"提交"_s;
    case 3:
        return u"服务未开通"_s;
    case 4:
        return u"服务开通中"_s;
    case 5:
        return u"支付成功"_s;
    case 6:
        return u"退款中"_s;
    case 7:
        return u"退款失败"_s;
    case 8:
        return u"退款成功"_s;
    default:
        return {}; // 2 and anything unknown show no text
    }
}

} // namespace

QString planOrderModel::statusDescription() const
{
    return orderStatusText(status);
}

// --- QDOrder ---

QString QDOrder::urlPrefix() const
{
    return ServerRoots::resourceServer();
}

QString QDOrder::statusDescription() const
{
    return FOrderStatus == 2 ? u"已取消"_s : orderStatusText(FOrderStatus);
}

void QDOrder::afterFill(const QJsonObject &json)
{
    // The reply's order time as text, beside the parsed date.
    FOrderTimeStr = textForm(json.value("FOrderTime"_L1));
}

ZT_DEFINE_MODEL(QDPlan)
ZT_DEFINE_MODEL(QDExamInfo)
ZT_DEFINE_MODEL(QDPlanInfo)
ZT_DEFINE_MODEL(QDExamQuestionChoiceItem)
ZT_DEFINE_MODEL(QDExamQuestionChoice)
ZT_DEFINE_MODEL(QDExamQuestion)
ZT_DEFINE_MODEL(QDExamItem)
ZT_DEFINE_MODEL(ItemsModel)
ZT_DEFINE_MODEL(planOrderModel)
ZT_DEFINE_MODEL(QDOrder)
