// Arbitrary bytes into the reply-to-model path and into archive decoding. The first byte picks
// the path; nothing may crash, hang or trip a sanitizer, whatever the rest holds.
//   0: JSON text -> fill of a model with nested models and arrays -> archive -> decode
//   1: archive bytes -> decode as XUser and as the fuzz model
//   2: JSON text -> fillObjs of users
//   3: JSON text -> the reply envelope: error text, key paths, the account reply rule
//   4: JSON text -> the training, exam and order models (objects and lists)
//   5: a class byte, then JSON text -> the fill of that registered model (every model a screen
//      shows), its copy and archive round trip
//   6: JSON text -> the exam result page's texts for a "submit_paper" result
#include "api/model/board.h"
#include "api/model/chantmodel.h"
#include "api/model/course.h"
#include "api/model/home.h"
#include "api/model/inbox.h"
#include "api/model/microcourse.h"
#include "api/model/training.h"
#include "api/model/xuser.h"
#include "api/model/xuserplatform.h"
#include "api/net/qdnetbase.h"
#include "fuzzfile.h"
#include "training/exams/examresult.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

class FuzzChild final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QDateTime at MEMBER at)
    Q_PROPERTY(QSharedPointer<FuzzChild> next MEMBER next)
public:
    Q_INVOKABLE FuzzChild() = default;
    void afterFill(const QJsonObject &json) override { derived = json.size(); }
    QString id;
    QDateTime at;
    QSharedPointer<FuzzChild> next;
    qsizetype derived = 0;
};

class FuzzModel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int small MEMBER small)
    Q_PROPERTY(uint positive MEMBER positive)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(quint64 ubig MEMBER ubig)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(double real MEMBER real)
    Q_PROPERTY(float single MEMBER single)
    Q_PROPERTY(QUrl link MEMBER link)
    Q_PROPERTY(QDateTime when MEMBER when)
    Q_PROPERTY(QSharedPointer<FuzzChild> child MEMBER child)
    Q_PROPERTY(QList<QSharedPointer<FuzzChild>> children MEMBER children)
    Q_PROPERTY(QSharedPointer<XUser> user MEMBER user)
    Q_PROPERTY(QJsonValue any MEMBER any)
    Q_PROPERTY(QJsonArray list MEMBER list)
    Q_PROPERTY(QJsonObject map MEMBER map)
    Q_PROPERTY(QVariant variant MEMBER variant)
    Q_PROPERTY(QVariantList variants MEMBER variants)
    Q_PROPERTY(QVariantMap variantMap MEMBER variantMap)
public:
    Q_INVOKABLE FuzzModel() = default;
    QString urlPrefix() const override { return QStringLiteral("http://res.example"); }
    QString text;
    int small = 0;
    uint positive = 0;
    qint64 big = 0;
    quint64 ubig = 0;
    bool flag = false;
    double real = 0;
    float single = 0;
    QUrl link;
    QDateTime when;
    QSharedPointer<FuzzChild> child;
    QList<QSharedPointer<FuzzChild>> children;
    QSharedPointer<XUser> user;
    QJsonValue any;
    QJsonArray list;
    QJsonObject map;
    QVariant variant;
    QVariantList variants;
    QVariantMap variantMap;
};

} // namespace

ZT_REGISTER_MODEL(FuzzChild)
ZT_DEFINE_MODEL(FuzzChild)
ZT_REGISTER_MODEL(FuzzModel)
ZT_DEFINE_MODEL(FuzzModel)

namespace {

QJsonValue documentValue(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

template<class T> void fillBoth(const QJsonValue &json)
{
    if (const auto one = SXModel::fillObj<T>(json))
        (void)one->debugDescription();
    (void)SXModel::fillObjs<T>(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzRoad> input = fuzzRoad(data, size, 7);
    if (!input)
        return 0;
    const QByteArray &bytes = input->bytes;
    switch (input->road) {
    case 0: {
        const QJsonValue json = QJsonDocument::fromJson(bytes).object();
        const auto model = SXModel::fillObj<FuzzModel>(json);
        if (!model)
            break;
        (void)model->debugDescription();
        (void)model->copy();
        const auto back = ATCModel::unArchiverWithData<FuzzModel>(model->archiverToData());
        if (!back)
            __builtin_trap(); // an archive we wrote must read back
        break;
    }
    case 1: {
        (void)ATCModel::unArchiverWithData<FuzzModel>(bytes);
        (void)ATCModel::unArchiverWithData<XUser>(bytes);
        (void)ATCModel::unArchiverWithData<ChantModel>(bytes);
        break;
    }
    case 2: {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const auto users = SXModel::fillObjs<XUser>(doc.array());
        for (const auto &u : users)
            (void)u->verify();
        break;
    }
    case 3: {
        const QJsonValue reply = documentValue(bytes);
        QString text = QDNetBase::strErr(reply, std::nullopt);
        (void)QDNetBase::obj(reply, u"version.latest");
        (void)QDNetBase::accountFromReply(reply, text);
        break;
    }
    case 4: {
        const QJsonValue json = documentValue(bytes);
        fillBoth<QDPlan>(json);
        fillBoth<QDPlanInfo>(json);
        fillBoth<QDExamInfo>(json);
        fillBoth<QDExamItem>(json);
        fillBoth<planOrderModel>(json);
        fillBoth<QDOrder>(json);
        break;
    }
    case 5: {
        static const QList<const zt::model::ModelClass *> classes
            = zt::model::registeredModelClasses();
        if (bytes.isEmpty() || classes.isEmpty())
            break;
        const zt::model::ModelClass &cls = *classes.at(quint8(bytes.at(0)) % classes.size());
        const QJsonValue json = documentValue(bytes.mid(1));
        const ATCModelPtr model = SXModel::fillObject(cls, json, {});
        if (!model)
            break;
        (void)model->debugDescription();
        (void)model->copy();
        if (!ATCModel::unarchive(model->archiverToData(), cls))
            __builtin_trap(); // an archive we wrote must read back
        break;
    }
    case 6: {
        const QJsonValue result = documentValue(bytes);
        for (const bool subjective : {false, true}) {
            const ExamResultText text = ExamResultText::fromResult(result, subjective);
            if (!text.shown && (!text.titleStr.isEmpty() || !text.msg.isEmpty()))
                __builtin_trap(); // an unknown result shows no texts
        }
        (void)ExamResultText::outcomeMessage(result);
        break;
    }
    }
    return 0;
}

#include "fuzz_models.moc"
