#include "api/model/chantmodel.h"
#include "chat/communication/chatidentitystore.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadstore.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/settingswrite.h"
#include "platform/messaging/messagestore.h"
#include "platform/storage/diskcache.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One store the app keeps, reduced to what the rows below ask of it. `open` is what the app
// does at a launch, `close` what it does when it ends normally.
struct Store
{
    std::function<void()> open;
    std::function<void()> close;
    std::function<bool(const QString &key, const QString &value)> write;
    std::function<std::optional<QString>(const QString &key)> read;
    // What a later use does after the disk is freed, without a restart.
    std::function<void()> laterUse = [] {};
    // The learner's text after a failed write; none where no screen shows the store's writes.
    std::function<QString()> problemText;
};

// The shared store in the cache folder (study progress, pending uploads, the session record).
Store sharedStore()
{
    Store s;
    s.open = [] {};
    s.close = [] { DiskCache::resetShared(); };
    s.write = [](const QString &key, const QString &value) {
        return DiskCache::shared().setForever(key, value.toUtf8());
    };
    s.read = [](const QString &key) -> std::optional<QString> {
        const auto bytes = DiskCache::shared().value(key);
        return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
    };
    s.problemText = [] { return DiskCache::shared().problemText(); };
    return s;
}

// The downloads' course list in its store, each chapter listed under one course.
Store downloadList()
{
    struct State
    {
        std::unique_ptr<DownloadStore> store;
        std::unique_ptr<DownloadCourseList> list;
        QString error;
    };
    auto state = std::make_shared<State>();
    const QString dir = AppDirs::cacheDir() + u"/user_download"_s;
    QDir().mkpath(dir);
    Store s;
    s.open = [state, dir] {
        state->store = std::make_unique<DownloadStore>(dir);
        state->list = std::make_unique<DownloadCourseList>(state->store.get(), dir);
    };
    s.close = [state] {
        state->list.reset();
        state->store.reset();
    };
    s.write = [state](const QString &key, const QString &value) {
        const QVariantMap chapter {{u"id"_s, key}, {u"title"_s, value},
            {u"video"_s, u"http://v.example/%1.mp4"_s.arg(key)}};
        state->error.clear();
        return state->list->add(chapter, u"c1"_s, u"安全生产"_s, {}, &state->error);
    };
    s.read = [state](const QString &key) -> std::optional<QString> {
        for (const QDDownloadItem &item : state->list->items()) {
            for (const QVariantMap &chapter : item.chapters) {
                if (chapterId(chapter) == key)
                    return chapter.value(u"title"_s).toString();
            }
        }
        return std::nullopt;
    };
    // Every look at the list (the download screens) reads it once the store opens.
    s.laterUse = [state] { state->list->load(); };
    s.problemText = [state] { return state->error; };
    return s;
}

// The chat's message store, opened again at each login.
Store messageStore()
{
    auto store = std::make_shared<MessageStore>();
    const QString path = AppDirs::documentDir() + u"/messages.sqlite"_s;
    Store s;
    s.open = [store, path] { store->open(path); };
    s.close = [store] { store->close(); };
    s.write = [store](const QString &key, const QString &value) {
        ChatMessage m;
        m.messageId = key;
        m.conversationId = u"kefu"_s;
        m.from = u"me"_s;
        m.to = u"kefu"_s;
        m.timestamp = 1'700'000'000'000;
        m.body = MessageBody::textBody(value);
        return store->insert(m);
    };
    s.read = [store](const QString &key) -> std::optional<QString> {
        const auto m = store->message(u"kefu"_s, key);
        return m ? std::optional(m->body.text) : std::nullopt;
    };
    s.laterUse = [store, path] {
        if (!store->isOpen())
            store->open(path);
    };
    return s;
}

// The user defaults, written as the app's writers write them. A value the disk refused must not
// stay in the memory that every QSettings of the file shares (later readers would see it, and the
// next sync of any key would write it): a value counts as held only when that memory and the file
// (read from a copy, past the memory) agree on it.
Store settings()
{
    Store s;
    s.open = [] {};
    s.close = [] {};
    s.write
        = [](const QString &key, const QString &value) { return SettingsWrite::set(key, value); };
    s.read = [](const QString &key) -> std::optional<QString> {
        const QVariant inMemory = AppDirs::settings()->value(key);
        // Off the full disk, where a copy would fail.
        const QTemporaryDir dir;
        const QString copy = dir.path() + u"/settings.ini"_s;
        if (!QFile::copy(AppDirs::settingsFile(), copy))
            return u"no copy of the file"_s;
        const QVariant v = QSettings(copy, QSettings::IniFormat).value(key);
        if (v != inMemory)
            return u"in memory %1, on file %2"_s.arg(inMemory.toString(), v.toString());
        return v.isValid() ? std::optional(v.toString()) : std::nullopt;
    };
    return s;
}

// A model archived to a file of its own (one file per key).
Store modelArchives()
{
    const auto path = [](const QString &key) -> QString {
        return AppDirs::documentDir() + u'/' + key + u".archive"_s;
    };
    Store s;
    s.open = [] {};
    s.close = [] {};
    s.write = [path](const QString &key, const QString &value) {
        ChantModel model;
        model.name = value;
        return model.writeToFile(path(key));
    };
    s.read = [path](const QString &key) -> std::optional<QString> {
        const auto chat = ATCModel::objectWithContentsOfFile<ChantModel>(path(key));
        return chat ? std::optional(chat->name) : std::nullopt;
    };
    return s;
}

// The chat identity, one owner-only file of a few keys.
Store chatIdentity()
{
    Store s;
    s.open = [] {};
    s.close = [] {};
    s.write = [](const QString &key, const QString &value) {
        return ChatIdentityStore::shared().setValue(key, value.toUtf8());
    };
    s.read = [](const QString &key) -> std::optional<QString> {
        const auto bytes = ChatIdentityStore::shared().value(key);
        return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
    };
    return s;
}

Store storeNamed(const QString &name)
{
    if (name == u"shared store")
        return sharedStore();
    if (name == u"downloads")
        return downloadList();
    if (name == u"messages")
        return messageStore();
    if (name == u"settings")
        return settings();
    if (name == u"model archive")
        return modelArchives();
    return chatIdentity();
}

// Files a store moved aside as damaged, anywhere below the data folder.
QStringList movedAside()
{
    QStringList found;
    QDirIterator it(AppDirs::root(), {u"*.corrupt-*"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestStoresOnFullDisk final : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000)); }
    void cleanup()
    {
        DiskCache::resetShared();
        AppDirs::setRoot(QString());
        Clock::setReal();
    }

    // Each store: filled, closed normally (or left open), the disk fills up, the store is opened
    // (a launch) or written; nothing is moved aside, a refused write says so, and once the disk
    // is freed the store works again and holds all it held.
    void storeKeepsWhatItHeld_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("launchedOnFullDisk");
        for (const QString &store : {u"shared store"_s, u"downloads"_s, u"messages"_s,
                 u"settings"_s, u"model archive"_s, u"chat identity"_s}) {
            QTest::addRow("%s, opened on a full disk", qPrintable(store)) << store << true;
            QTest::addRow("%s, written on a full disk", qPrintable(store)) << store << false;
        }
    }
    void storeKeepsWhatItHeld()
    {
        QFETCH(QString, store);
        QFETCH(bool, launchedOnFullDisk);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        DiskCache::resetShared();
        Store s = storeNamed(store);

        s.open();
        QVERIFY(s.write(u"k1"_s, u"第一"_s));
        QVERIFY(s.write(u"k2"_s, u"第二"_s));
        if (launchedOnFullDisk)
            s.close();
        QVERIFY(disk.fill());
        if (launchedOnFullDisk)
            s.open();

        // Refused, and not shown as held.
        QVERIFY(!s.write(u"k3"_s, u"第三"_s));
        QVERIFY(!s.read(u"k3"_s));
        if (s.problemText)
            QCOMPARE(s.problemText(), DiskCache::textOf(DiskCache::Problem::StorageFull));
        QCOMPARE(movedAside(), QStringList());

        disk.free();
        Clock::advance(5s);
        s.laterUse();
        QCOMPARE(s.read(u"k1"_s), std::optional(u"第一"_s));
        QVERIFY(s.write(u"k4"_s, u"第四"_s));
        if (s.problemText)
            QCOMPARE(s.problemText(), QString());

        s.close();
        DiskCache::resetShared();
        s.open();
        for (const auto &[key, value] :
            {std::pair {u"k1"_s, u"第一"_s}, {u"k2"_s, u"第二"_s}, {u"k4"_s, u"第四"_s}})
            QCOMPARE(s.read(key), std::optional(value));
        s.close();
        QCOMPARE(movedAside(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestStoresOnFullDisk)
#include "tst_storesonfulldisk.moc"
