// The server model base (resource roots, millisecond dates, the after-fill hook) and the account
// models: a full round trip through JSON and the archive, and the edge cases that matter.
#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "api/serverroots.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTest>

namespace {

// Server models as the rest of the API layer declares them: one with URL fields on the second
// resource server, one with dates and a hook that derives a field.
class TPublicCourse final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QUrl FBigUrl MEMBER FBigUrl)
    Q_PROPERTY(QString FName MEMBER FName)
    Q_PROPERTY(QString FLink MEMBER FLink)
public:
    // Q_INVOKABLE makes this constructor reachable through QMetaObject::newInstance.
    Q_INVOKABLE TPublicCourse() = default;
    // With this prefix, filling joins QUrl fields to the second resource server; QString fields
    // such as FLink are left as sent.
    QString urlPrefix() const override { return ServerRoots::secondResourceServer(); }
    QUrl FBigUrl;
    QString FName;
    QString FLink; // a text: never prefixed
};

class TPlan final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QDateTime start_at MEMBER start_at)
    Q_PROPERTY(QUrl image_url MEMBER image_url)
    Q_PROPERTY(QList<QSharedPointer<TPlan>> children MEMBER children)
public:
    Q_INVOKABLE TPlan() = default;
    // Counts its calls and derives year from start_at, with -1 for a missing or invalid date. This
    // lets the tests see both that the hook ran and that it ran after the date was converted.
    void afterFill(const QJsonObject &) override
    {
        ++hookCalls;
        year = start_at.isValid() ? start_at.date().year() : -1;
    }
    QDateTime start_at;
    QUrl image_url;
    QList<QSharedPointer<TPlan>> children;
    // Stays 0 only if afterFill never ran.
    int year = 0;
    int hookCalls = 0;
};

} // namespace

ZT_REGISTER_MODEL(TPublicCourse)
ZT_DEFINE_MODEL(TPublicCourse)
ZT_REGISTER_MODEL(TPlan)
ZT_DEFINE_MODEL(TPlan)

class TestAccountModels : public QObject
{
    Q_OBJECT
private slots:
    // Each test function gets its own TestDataDir, made here and destroyed in cleanup.
    void init() { m_dir = std::make_unique<TestDataDir>(); }
    void cleanup() { m_dir.reset(); }

    // First reads the resource root with nothing set. Then shows that a trailing slash on the
    // stored setting is dropped.
    void serverRootsComeFromSettings()
    {
        QCOMPARE(ServerRoots::resourceServer(), QStringLiteral("http://res.kivanto.com"));
        AppDirs::settings()->setValue(
            QStringLiteral("servers/resource2"), QStringLiteral("http://r2.test/"));
        QCOMPARE(ServerRoots::secondResourceServer(), QStringLiteral("http://r2.test"));
    }

    void urlFieldsJoinTheResourceRoot()
    {
        AppDirs::settings()->setValue(
            QStringLiteral("servers/resource2"), QStringLiteral("http://r2.test"));
        auto c = SXModel::fillObj<TPublicCourse>(
            QJsonObject {{QStringLiteral("FBigUrl"), QStringLiteral("/pic/a.png")},
                {QStringLiteral("FLink"), QStringLiteral("/pic/a.png")},
                {QStringLiteral("FName"), QStringLiteral("公开课")}});
        QCOMPARE(c->FBigUrl, QUrl(QStringLiteral("http://r2.test/pic/a.png")));
        QCOMPARE(c->FLink, QStringLiteral("/pic/a.png"));
        QCOMPARE(c->FName, QStringLiteral("公开课"));
        // A path the server sends unencoded still gives its picture (percent-encoded in UTF-8).
        c = SXModel::fillObj<TPublicCourse>(
            QJsonObject {{QStringLiteral("FBigUrl"), QStringLiteral("/pic/a b.png")}});
        // The space becomes %20 in the fully encoded form.
        QCOMPARE(c->FBigUrl.toString(QUrl::FullyEncoded),
            QStringLiteral("http://r2.test/pic/a%20b.png"));
        c = SXModel::fillObj<TPublicCourse>(
            QJsonObject {{QStringLiteral("FBigUrl"), QStringLiteral("/p/%zz")}});
        QVERIFY(c->FBigUrl.isEmpty()); // no URL can be made of it
        // Without a prefix the kit's rule applies: the absolute address is percent-encoded.
        auto plan = SXModel::fillObj<TPlan>(
            QJsonObject {{QStringLiteral("image_url"), QStringLiteral("http://h/a b.png")}});
        QCOMPARE(
            plan->image_url.toString(QUrl::FullyEncoded), QStringLiteral("http://h/a%20b.png"));
    }

    // Numbers are milliseconds and only whole seconds are compared. So 1425416767999 ms matches
    // second 1425416767, and -1500 ms matches -1.
    void datesTakeMillisecondsOrText_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("ms ending 999")
            << QJsonValue(qint64(1425416767999)) << epoch.addSecs(1425416767);
        QTest::newRow("minus 1.5 s") << QJsonValue(-1500) << epoch.addSecs(-1);
        // The expected 2015-03-03 21:06:07 UTC is 05:06:07 at UTC+8, so this row holds only where
        // the text is read at that offset.
        QTest::newRow("local text") << QJsonValue(QStringLiteral("2015-03-04 05:06:07"))
                                    << QDateTime(QDate(2015, 3, 3), QTime(21, 6, 7), Qt::UTC);
        // Date-only text, digits sent as a string, an out-of-range number and a bool each give an
        // invalid date.
        QTest::newRow("no time of day") << QJsonValue(QStringLiteral("2015-03-04")) << QDateTime();
        QTest::newRow("digits as text")
            << QJsonValue(QStringLiteral("1425416767999")) << QDateTime();
        QTest::newRow("huge") << QJsonValue(1e300) << QDateTime();
        QTest::newRow("bool") << QJsonValue(true) << QDateTime();
    }
    void datesTakeMillisecondsOrText()
    {
        QFETCH(QJsonValue, json);
        QFETCH(QDateTime, expected);
        const auto plan = SXModel::fillObj<TPlan>(QJsonObject {{QStringLiteral("start_at"), json}});
        // Validity is checked first, so rows that expect an invalid date never compare epoch
        // seconds.
        QCOMPARE(plan->start_at.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(plan->start_at.toSecsSinceEpoch(), expected.toSecsSinceEpoch());
    }

    void hookSeesConvertedFieldsInNestedModelsToo()
    {
        // The children array holds an object, the number 3 and another object. The number is
        // dropped and both objects become children.
        const auto plan = SXModel::fillObj<TPlan>(QJsonDocument::fromJson(
            R"({"start_at": 1425416767999, "children": [{"start_at": 0}, 3, {"start_at": "x"}]})")
                                                      .object());
        // 1425416767999 ms falls in 2015, so the hook saw start_at already converted.
        QCOMPARE(plan->year, 2015);
        // Filling the children does not call the parent's hook again; the parent counts exactly
        // one call.
        QCOMPARE(plan->hookCalls, 1);
        QCOMPARE(plan->children.size(), 2);
        QCOMPARE(plan->children[0]->year, 1970);
        // The child sent "x" has an invalid date, so its hook stores -1.
        QCOMPARE(plan->children[1]->year, -1);
        int blockCalls = 0;
        // A non-object value still reaches the block once, and the result is null.
        QVERIFY(!SXModel::fillObj<TPlan>(
            QJsonValue(5), [&](const QSharedPointer<TPlan> &, const QJsonObject &) {
                ++blockCalls;
                return QSharedPointer<TPlan>();
            }));
        QCOMPARE(blockCalls, 1);
    }

    void userRoundTripKeepsEveryField()
    {
        const QJsonObject info = QJsonDocument::fromJson(R"({
            "avatar_url": "img/b.png", "email": "e@x.cn", "id": 1234567, "is_internal": true,
            "level": "3", "mobile": "138", "nick_name": "小明", "sex": "M", "signature": "s",
            "need_update": 1, "login_name": "xm", "user_version": 7,
            "platform_ids": [{"if_open": 1, "platform_id": "p1", "platform_name": "平台一"}, null,
                             {"platform_id": "p2"}],
            "current_platform": "p1", "FLevelValue": 30.9, "FLevelName": "初级", "list": [1, {"a": 2}],
            "base_id": "b", "base_name": "bn", "org_id": "o", "org_name": "on", "org_path": "/o",
            "platform_id": "pp", "sign_name": "sn", "oauth_list": [{"t": "qq"}],
            "bind_user": {"id": "internal-9", "login_name": "inner"}})")
                                     .object();
        auto user = SXModel::fillObj<XUser>(info);
        QVERIFY(user);
        QCOMPARE(user->id, QStringLiteral("1234567")); // a number id becomes its plain text
        QVERIFY(user->verify());
        // The text "3" becomes 3, need_update 1 becomes true, FLevelValue 30.9 becomes 30, and the
        // null in platform_ids is dropped, leaving 2 entries.
        QCOMPARE(user->level, 3);
        QCOMPARE(user->need_update, true);
        QCOMPARE(user->FLevelValue, 30);
        QCOMPARE(user->platform_ids.size(), 2);
        QCOMPARE(user->platform_ids[0]->platform_name, QStringLiteral("平台一"));
        QCOMPARE(user->list.size(), 2);
        // The account reply rule: an internal account is its own internal account.
        user->tabUserUserInfo = SXModel::fillObj<XUser>(info);
        // internalUser answers a separate object, not the user itself.
        QVERIFY(user->internalUser() && user->internalUser() != user);
        QCOMPARE(user->internalUser()->nick_name, user->nick_name);

        // Plain properties are compared one by one after the archive round trip. Model and
        // model-list properties are skipped in that loop and checked by hand below.
        const auto back = ATCModel::unArchiverWithData<XUser>(user->archiverToData());
        QVERIFY(back);
        for (const auto &attr : user->codableProperties().properties) {
            if (attr.kind == zt::model::PropertyKind::Model
                || attr.kind == zt::model::PropertyKind::ModelList)
                continue;
            QVERIFY2(back->value(attr.name) == user->value(attr.name), qPrintable(attr.name));
        }
        QCOMPARE(back->platform_ids.size(), 2);
        QCOMPARE(back->platform_ids[1]->platform_id, QStringLiteral("p2"));
        QCOMPARE(back->platform_ids[0]->if_open, 1);
        QVERIFY(back->tabUserUserInfo);
        QCOMPARE(back->tabUserUserInfo->login_name, QStringLiteral("xm"));
        QCOMPARE(back->tabUserUserInfo->id, QStringLiteral("1234567"));

        // An outside account takes its bound account from "bind_user", or has none.
        auto outside = SXModel::fillObj<XUser>(info);
        // The internal account comes from bind_user, so its id is "internal-9" and not the outer
        // user's.
        outside->tabUserUserInfo = SXModel::fillObj<XUser>(info.value(QStringLiteral("bind_user")));
        QCOMPARE(outside->internalUser()->id, QStringLiteral("internal-9"));
        // A missing key reads as an undefined value, which fillObj turns into a null pointer.
        QVERIFY(!SXModel::fillObj<XUser>(QJsonObject {}.value(QStringLiteral("bind_user"))));
    }

    // A missing id, an empty text or a null fails verify. A number passes because it becomes its
    // text.
    void verifyNeedsAnId_data()
    {
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<bool>("valid");
        QTest::newRow("missing") << QJsonObject {} << false;
        QTest::newRow("empty") << QJsonObject {{QStringLiteral("id"), QStringLiteral("")}} << false;
        QTest::newRow("null") << QJsonObject {{QStringLiteral("id"), QJsonValue()}} << false;
        QTest::newRow("number") << QJsonObject {{QStringLiteral("id"), 5}} << true;
        QTest::newRow("text") << QJsonObject {{QStringLiteral("id"), QStringLiteral("u")}} << true;
    }
    void verifyNeedsAnId()
    {
        QFETCH(QJsonObject, info);
        QFETCH(bool, valid);
        QCOMPARE(SXModel::fillObj<XUser>(info)->verify(), valid);
    }

    // Levels 1 and 2 give the second colour and 4 gives the first. Levels 0, 5 and -1 fall back to
    // the third.
    void levelColors_data()
    {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QColor>("color");
        const QColor first = QColor::fromRgbF(0.33f, 0.8f, 0.88f);
        const QColor second = QColor::fromRgbF(0.49f, 0.86f, 0.74f);
        const QColor third = QColor::fromRgbF(0.98f, 0.65f, 0.39f);
        QTest::newRow("0") << qint64(0) << third;
        QTest::newRow("1") << qint64(1) << second;
        QTest::newRow("2") << qint64(2) << second;
        QTest::newRow("4") << qint64(4) << first;
        QTest::newRow("5") << qint64(5) << third;
        QTest::newRow("-1") << qint64(-1) << third;
    }
    void levelColors()
    {
        QFETCH(qint64, level);
        QFETCH(QColor, color);
        XUser user;
        user.level = level;
        QCOMPARE(user.levelColor(), color);
    }

    void chantModelKeepsItsThreeKeys()
    {
        auto chat = SXModel::fillObj<ChantModel>(
            QJsonObject {{QStringLiteral("name"), QStringLiteral("u1")},
                {QStringLiteral("pass"), QStringLiteral("pw")},
                {QStringLiteral("cs_name"), QStringLiteral("kefu")}});
        const QByteArray data = chat->archiverToData();
        const auto back = ATCModel::unArchiverWithData<ChantModel>(data);
        QVERIFY(back);
        QCOMPARE(back->name, QStringLiteral("u1"));
        QCOMPARE(back->pass, QStringLiteral("pw"));
        QCOMPARE(back->cs_name, QStringLiteral("kefu"));
        // Neither description may reveal the password.
        QVERIFY(!chat->debugDescription().contains(QStringLiteral("pw")));
        QVERIFY(!chat->description().contains(QStringLiteral("pw")));

        // A cleared cs_name comes back from the archive as a null string, not just an empty one.
        chat->cs_name.clear();
        const auto noService = ATCModel::unArchiverWithData<ChantModel>(chat->archiverToData());
        QVERIFY(noService && noService->cs_name.isNull());
        QCOMPARE(noService->name, QStringLiteral("u1"));
    }

private:
    std::unique_ptr<TestDataDir> m_dir;
};

// Runs without creating a GUI application object.
QTEST_GUILESS_MAIN(TestAccountModels)
#include "tst_accountmodels.moc"
