// Starts the demo server program on a random port and talks to it as the app does: sign-in with
// the MD5 of the password, a posted comment and saved progress coming back, a picture uploaded
// as multipart, partial replies for resumed downloads, and request paths that try to climb out
// of the resource folder.
#include "demoserverprocess.h"

#include "support/waits.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Holds what a finished reply leaves for the checks. A default Answer (status 0, no headers, empty
// body) is what send and raw return when nothing came back in time, so a dead endpoint fails the
// comparisons instead of hanging the run.
struct Answer
{
    // The HTTP status code. It stays 0 when the wait ran out, the connection failed, or raw could
    // not read a status line.
    int status = 0;
    // send lowers every name before inserting it, so lookups such as "content-range" match
    // whatever case the server wrote. raw leaves this empty.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    // A body that is not a JSON object (empty, broken, or an array) gives an empty object. Lookups
    // on it then return undefined, so toInt(-1) reads -1 and cannot pass as a ret of 0.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The server takes this digest in place of the password. toHex writes lower-case hex, and the
// signIn row "upper-case md5" upper-cases it to check that the server compares exactly.
QString md5(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Builds an application/x-www-form-urlencoded body from ordered pairs. The fields keep the order
// given, and a repeated key is sent twice.
QByteArray form(const QList<QPair<QString, QString>> &fields)
{
    QUrlQuery query;
    // Each value is percent-encoded before it enters the query. A '&', a '=' or Chinese text in a
    // comment therefore arrives as %XX escapes and cannot split one field into two.
    for (const auto &[key, value] : fields)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    // FullyEncoded keeps the escapes made above, so the result is plain ASCII and toUtf8 changes
    // no bytes.
    return query.query(QUrl::FullyEncoded).toUtf8();
}

} // namespace

// One server process serves every slot: it starts in initTestCase and stops in cleanupTestCase.
// Posted comments, saved progress and counters therefore carry over from one test to the next. The
// tests read a "before" value, or use a login of their own, instead of assuming fresh data.
class TestDemoServer final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsEveryServerUrl();
    void signIn_data();
    void signIn();
    void postedCommentShowsInNextList();
    void tellsWhatItAnsweredPerEndpoint();
    void savedProgressComesBackInCourseInfo();
    void uploadedTopicPictureIsServed();
    void chatAttachmentsAreKeptAndServed();
    void chatAccountMatchesWhatSyncConfigHandsOut();
    void rangeRequest_data();
    void rangeRequest();
    void pathOutsideResourcesIsRefused_data();
    void pathOutsideResourcesIsRefused();
    void signInProviderPlaysTheWholeExchange();
    void qqProviderNamesTheOpenIdInACallOfItsOwn();
    void paymentServiceMarksTheOrderPaid();
    void paperIsScoredOnce();

private:
    // Waits for a reply owned by m_net and copies out its status, headers and body.
    Answer send(QNetworkReply *reply);
    // An empty range sends no Range header; any other value goes out exactly as written, e.g.
    // "bytes=100-1099".
    Answer get(const QString &url, const QByteArray &range = {});
    Answer post(const QString &url, const QByteArray &body);
    // Talks to the server over a bare socket, so a path such as "/res/../users.json" is sent byte
    // for byte.
    Answer raw(const QByteArray &requestLine);

    // Owns the child process; its destructor stops it, even if cleanupTestCase never ran.
    DemoServerProcess m_server;
    QNetworkAccessManager m_net;
    // Copied once after start; the keys are option names such as "--main-server".
    QHash<QString, QString> m_urls; // option name -> URL
    QString m_origin;
    // Taken from the origin. raw and the request-record URL use it to reach the same server.
    quint16 m_port = 0;
};

// Every later slot depends on the values set here. If the server does not print all kServerCount
// option lines, QVERIFY2 fails with the process's error text and the slots that follow have no
// URLs.
void TestDemoServer::initTestCase()
{
    QVERIFY2(
        m_server.start(QStringLiteral(ZHITU_DEMO_SERVER_BIN), QStringLiteral(ZHITU_DEMO_DATA_DIR)),
        qPrintable(m_server.errorString()));
    m_urls = m_server.urls();
    m_origin = m_server.origin();
    // The origin must be loopback http, because raw connects to QHostAddress::LocalHost and uses
    // only the port.
    QVERIFY(m_origin.startsWith(u"http://127.0.0.1:"_s));
    m_port = quint16(QUrl(m_origin).port());
    QVERIFY(m_port > 0);
}

void TestDemoServer::cleanupTestCase()
{
    // Terminates the process and kills it if it has not exited within five seconds.
    m_server.stop();
}

// Runs the event loop until the reply finishes or kHangMs passes. On timeout it aborts the reply
// and returns the default Answer.
Answer TestDemoServer::send(QNetworkReply *reply)
{
    Answer answer;
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, TestWaits::kHangMs)) {
        reply->abort();
        reply->deleteLater();
        return answer;
    }
    // The status comes from the reply attribute, which gives 0 when no HTTP answer arrived, e.g.
    // when the connection was refused.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Header names are lowered here; this is the rule that every headers.value("...") lookup
    // relies on.
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    answer.body = reply->readAll();
    // The manager owns the reply. deleteLater frees it once control returns to the event loop,
    // together with any multipart body parented to it.
    reply->deleteLater();
    return answer;
}

Answer TestDemoServer::get(const QString &url, const QByteArray &range)
{
    QNetworkRequest request {QUrl(url)};
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    return send(m_net.get(request));
}

Answer TestDemoServer::post(const QString &url, const QByteArray &body)
{
    QNetworkRequest request {QUrl(url)};
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    return send(m_net.post(request, body));
}

// A request written by hand, so the path reaches the server exactly as given (a URL class
// would resolve the "..").
Answer TestDemoServer::raw(const QByteArray &path)
{
    Answer answer;
    QTcpSocket socket;
    // The request goes to loopback on the port from the origin; if connecting takes longer than
    // kHangMs, the answer keeps status 0.
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(TestWaits::kHangMs))
        return answer;
    // "Connection: close" makes the server close after it answers, so the socket's closed state
    // can end the wait below.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray all;
    (void)QTest::qWaitFor(
        [&] {
            // Bytes are appended as they arrive, because one reply can come in several reads.
            all += socket.readAll();
            // The wait ends when the socket closes, or once the headers are complete and the body
            // already holds Content-Length bytes. With "Content-Length: 12" and 12 bytes after the
            // blank line, it stops. 16 is the length of "Content-Length: ", and 4 skips
            // "\r\n\r\n". The match is case-sensitive, so a header spelled another way only ends
            // the wait when the socket closes.
            return socket.state() == QAbstractSocket::UnconnectedState
                || (all.contains("\r\n\r\n") && all.contains("Content-Length: ")
                    && all.size() - all.indexOf("\r\n\r\n") - 4
                        >= all.mid(all.indexOf("Content-Length: ") + 16)
                               .split('\r')
                               .first()
                               .toInt());
        },
        TestWaits::kHangMs);
    // A line like "HTTP/1.1 403 Forbidden" splits into words, and the second word is the code.
    // With nothing received, the split yields one empty word and the status stays 0.
    const QList<QByteArray> statusLine = all.left(all.indexOf("\r\n")).split(' ');
    answer.status = statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
    // The body is whatever follows the blank line that ends the headers.
    answer.body = all.mid(all.indexOf("\r\n\r\n") + 4);
    return answer;
}

// Checks seven of the fourteen options. The trailing slashes matter: tests append "sign_in"
// straight to "/api/", while rangeRequest adds "/videos/..." to "/res", which has none.
void TestDemoServer::printsEveryServerUrl()
{
    QCOMPARE(m_urls.value(u"--main-server"_s), m_origin + u"/api/"_s);
    QCOMPARE(m_urls.value(u"--old-server"_s), m_origin + u"/old/api/"_s);
    QCOMPARE(m_urls.value(u"--resource-server"_s), m_origin + u"/res"_s);
    QCOMPARE(m_urls.value(u"--resource-server2"_s), m_origin + u"/res2"_s);
    QCOMPARE(m_urls.value(u"--site"_s), m_origin + u"/site/"_s);
    QCOMPARE(m_urls.value(u"--chat-upload"_s), m_origin + u"/chat/"_s);
    QCOMPARE(m_urls.value(u"--payment-service"_s), m_origin + u"/payment"_s);
}

// Posts raw bytes with a content type and gets back a URL under "files/". Fetching that URL must
// give the same bytes and the same type. An unknown id and a path with ".." both give 404.
void TestDemoServer::chatAttachmentsAreKeptAndServed()
{
    // The bytes start with the AMR file header and carry 32 filler bytes, enough to compare byte
    // for byte.
    const QByteArray amr = QByteArray("#!AMR\n") + QByteArray(32, '\x3c');
    QNetworkRequest request(QUrl(m_urls.value(u"--chat-upload"_s) + u"upload?name=audio"_s));
    // The type sent here must come back unchanged on the fetch, as the check at 427 shows.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("audio/AMR"));
    const Answer posted = send(m_net.post(request, amr));
    QCOMPARE(posted.status, 200);
    const QString url = posted.json().value(u"url"_s).toString();
    QVERIFY(url.startsWith(m_urls.value(u"--chat-upload"_s) + u"files/"_s));
    const Answer fetched = get(url);
    QCOMPARE(fetched.status, 200);
    QCOMPARE(fetched.body, amr);
    QCOMPARE(fetched.headers.value("content-type"), QByteArray("audio/AMR"));
    QCOMPARE(get(m_urls.value(u"--chat-upload"_s) + u"files/999"_s).status, 404);
    QCOMPARE(get(m_urls.value(u"--chat-upload"_s) + u"files/../../etc/passwd"_s).status, 404);
}

// The server program also runs as a one-shot tool. With "--chat-account demo" it prints "name
// pass" and exits. sync_config for the same login must hand out that same pair in its chat_info.
void TestDemoServer::chatAccountMatchesWhatSyncConfigHandsOut()
{
    QProcess tool;
    tool.start(QStringLiteral(ZHITU_DEMO_SERVER_BIN), {u"--chat-account"_s, u"demo"_s});
    QVERIFY(tool.waitForFinished(TestWaits::kHangMs));
    // The output is split at spaces, and exactly two words are expected: the name, then the
    // password.
    const QStringList account
        = QString::fromUtf8(tool.readAllStandardOutput()).trimmed().split(u' ');
    QCOMPARE(account.size(), 2);
    // A missing chat_info yields an empty object, whose empty strings then fail the two
    // comparisons.
    const QJsonObject chat = QJsonDocument::fromJson(
        post(m_urls.value(u"--main-server"_s) + u"sync_config"_s,
            form({{u"login_name"_s, u"demo"_s}, {u"did"_s, u"dev1"_s}, {u"build"_s, u"100"_s}}))
            .body)
                                 .object()
                                 .value(u"chat_info"_s)
                                 .toObject();
    QCOMPARE(chat.value(u"name"_s).toString(), account.at(0));
    QCOMPARE(chat.value(u"pass"_s).toString(), account.at(1));
}

// Only the lower-case hex MD5 of the right password is accepted. The clear text, the upper-cased
// digest and an empty field must all be refused.
void TestDemoServer::signIn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("md5 of the right password") << md5(u"demo123"_s) << true;
    QTest::newRow("md5 of a wrong password") << md5(u"demo124"_s) << false;
    QTest::newRow("the clear password") << u"demo123"_s << false;
    QTest::newRow("upper-case md5") << md5(u"demo123"_s).toUpper() << false;
    QTest::newRow("empty") << QString() << false;
}

// Accepted and refused sign-ins both answer 200. The outcome lies in "ret" and in whether
// user_info is present.
void TestDemoServer::signIn()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    const Answer answer = post(m_urls.value(u"--main-server"_s) + u"sign_in"_s,
        form({{u"login_name"_s, u"demo"_s}, {u"password"_s, password}}));
    QCOMPARE(answer.status, 200);
    const QJsonObject reply = answer.json();
    if (accepted) {
        // toInt(-1) makes a missing ret read -1, so it cannot pass as success.
        QCOMPARE(reply.value(u"ret"_s).toInt(-1), 0);
        const QJsonObject user = reply.value(u"user_info"_s).toObject();
        QCOMPARE(user.value(u"login_name"_s).toString(), u"demo"_s);
        QVERIFY(!user.value(u"id"_s).toString().isEmpty());
        QCOMPARE(user.value(u"bind_user"_s).toObject().value(u"login_name"_s).toString(),
            u"px_zhangwei"_s);
        // The user record sent back must not carry the stored password hash.
        QVERIFY(!user.contains(u"password_md5"_s));
    } else {
        // A refusal must carry a nonzero ret, a message, and no user record.
        QVERIFY(reply.value(u"ret"_s).toInt() != 0);
        QVERIFY(!reply.value(u"msg"_s).toString().isEmpty());
        QVERIFY(!reply.contains(u"user_info"_s));
    }
}

// The demo walks prove their steps by this record: each endpoint's count of answers and the
// "ret" of the last one.
void TestDemoServer::tellsWhatItAnsweredPerEndpoint()
{
    // The record lives at /demo/requests on the same origin. Every call to answered fetches it
    // again, so each read shows the counts as they stand at that moment.
    const QString api = m_urls.value(u"--main-server"_s);
    const QString record = u"http://127.0.0.1:%1/demo/requests"_s.arg(m_port);
    // An endpoint that has never been called gives an empty object, whose count reads 0.
    const auto answered
        = [&](const QString &endpoint) { return get(record).json().value(endpoint).toObject(); };
    // The count is read first, because postedCommentShowsInNextList posts to the same endpoint on
    // the shared server.
    const int before = answered(u"comment_weike"_s).value(u"count"_s).toInt();

    // This post carries a login_name, so the server accepts it and records ret 0.
    post(api + u"comment_weike"_s,
        form({{u"course_id"_s, u"w303"_s}, {u"content"_s, u"好"_s}, {u"login_name"_s, u"demo"_s}}));
    QJsonObject now = answered(u"comment_weike"_s);
    QCOMPARE(now.value(u"count"_s).toInt(), before + 1);
    QCOMPARE(now.value(u"ret"_s).toInt(-1), 0);

    // A refused request counts too, with its own ret.
    post(api + u"comment_weike"_s, form({{u"course_id"_s, u"w303"_s}, {u"content"_s, u"匿名"_s}}));
    now = answered(u"comment_weike"_s);
    QCOMPARE(now.value(u"count"_s).toInt(), before + 2);
    QVERIFY(now.value(u"ret"_s).toInt() != 0);
}

// Reads the list, posts one accepted comment and one refused one, then expects the list to have
// grown by exactly one.
void TestDemoServer::postedCommentShowsInNextList()
{
    const QString api = m_urls.value(u"--main-server"_s);
    const QString list = api + u"weike_comment_list?course_id=w303&page_size=15&login_name=demo"_s;
    const int before = get(list).json().value(u"list"_s).toArray().size();

    // The '&' checks that form encoding keeps the text whole all the way to the list.
    const QString text = u"讲得真好 & 很实用"_s;
    QCOMPARE(
        post(api + u"comment_weike"_s,
            form({{u"course_id"_s, u"w303"_s}, {u"content"_s, text}, {u"login_name"_s, u"demo"_s}}))
            .json()
            .value(u"ret"_s)
            .toInt(-1),
        0);
    // Nobody signed in: refused, and the list does not change.
    QVERIFY(post(api + u"comment_weike"_s,
                form({{u"course_id"_s, u"w303"_s}, {u"content"_s, u"匿名"_s}}))
                .json()
                .value(u"ret"_s)
                .toInt()
        != 0);

    const QJsonArray after = get(list).json().value(u"list"_s).toArray();
    QCOMPARE(after.size(), before + 1);
    // The newest comment comes first, so the comment just posted must head the list, shown under
    // the signed-in user's display name.
    const QJsonObject newest = after.first().toObject();
    QCOMPARE(newest.value(u"content"_s).toString(), text);
    QCOMPARE(newest.value(u"author"_s).toObject().value(u"name"_s).toString(), u"张伟"_s);
}

// save posts a position in seconds for chapter "c104-2" and returns ret. progress reads
// study_progress from the chapter at index 1 of the course info.
void TestDemoServer::savedProgressComesBackInCourseInfo()
{
    const QString api = m_urls.value(u"--main-server"_s);
    const auto save = [&](const QString &seconds) {
        return post(api + u"save_progress"_s,
            form({{u"login_name"_s, u"px_zhangwei"_s}, {u"course_id"_s, u"c104"_s},
                {u"chapter_id"_s, u"c104-2"_s}, {u"study_location"_s, seconds}}))
            .json()
            .value(u"ret"_s)
            .toInt(-1);
    };
    const auto progress = [&] {
        const QJsonArray chapters
            = get(api + u"course_info?course_id=c104&login_name=px_zhangwei"_s)
                  .json()
                  .value(u"course"_s)
                  .toObject()
                  .value(u"chapters"_s)
                  .toArray();
        return chapters.at(1).toObject().value(u"study_progress"_s).toObject();
    };
    // 2.5 seconds is stored as the location, and the chapter stays incomplete.
    QCOMPARE(save(u"2.5"_s), 0);
    QCOMPARE(progress().value(u"location"_s).toDouble(), 2.5);
    QCOMPARE(progress().value(u"status"_s).toString(), u"incomplete"_s);
    // An earlier position does not move it back; the chapter's end completes it.
    QCOMPARE(save(u"1"_s), 0);
    QCOMPARE(progress().value(u"location"_s).toDouble(), 2.5);
    QCOMPARE(save(u"4"_s), 0);
    QCOMPARE(progress().value(u"status"_s).toString(), u"completed"_s);
    // A position that is not a number is refused with a nonzero ret.
    QVERIFY(save(u"abc"_s) != 0);
}

// Creates a topic under a fixed id on the main server, then uploads a picture for it as multipart
// to the old server. topic_info must then list exactly one URL on the resource server, and that
// URL must serve the same bytes.
void TestDemoServer::uploadedTopicPictureIsServed()
{
    const QString old = m_urls.value(u"--old-server"_s);
    QCOMPARE(post(m_urls.value(u"--main-server"_s) + u"add_topic"_s,
                 form({{u"login_name"_s, u"demo"_s}, {u"id"_s, u"3f2a-test-topic"_s},
                     {u"title"_s, QString()}, {u"content"_s, u"周末培训的照片"_s},
                     {u"channel_id"_s, u"ch_study"_s}}))
                 .json()
                 .value(u"ret"_s)
                 .toInt(-1),
        0);

    // The body holds CRLF and a line starting with "--", so the server's multipart parsing is
    // tested against a boundary look-alike inside the file data.
    const QByteArray picture
        = QByteArray("\xff\xd8\xff\xe0 jpeg bytes \r\n--not-a-boundary\r\n", 40);
    // Allocated on the heap because it must outlive this scope until the request has been sent. At
    // 600 it is parented to the reply and deleted with it.
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Appends a plain form field named by a Content-Disposition header.
    const auto field = [multi](const QByteArray &name, const QByteArray &value) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + '"');
        part.setBody(value);
        multi->append(part);
    };
    field("FId", "3f2a-test-topic");
    field("FUserName", "demo");
    field("FIndex", "0");
    // The file part carries a filename and a generic binary content type, so the server cannot
    // rely on the type to recognise the image.
    QHttpPart file;
    file.setRawHeader(
        "Content-Disposition", "form-data; name=\"p\"; filename=\"IMG20240518093000.jpg\"");
    file.setRawHeader("Content-Type", "application/octet-stream; charset=UTF-8");
    file.setBody(picture);
    multi->append(file);
    QNetworkReply *reply = m_net.post(QNetworkRequest(QUrl(old + u"upload_file_pic"_s)), multi);
    multi->setParent(reply);
    QCOMPARE(send(reply).json().value(u"ret"_s).toInt(-1), 0);

    const QJsonArray urls = get(old + u"topic_info?topic_id=3f2a-test-topic&login_name=demo"_s)
                                .json()
                                .value(u"topic"_s)
                                .toObject()
                                .value(u"image_urls"_s)
                                .toArray();
    QCOMPARE(urls.size(), 1);
    QVERIFY(urls.first().toString().startsWith(m_urls.value(u"--resource-server"_s) + u'/'));
    const Answer served = get(urls.first().toString());
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, picture);
}

// The rows are built from the real file size. For a 5000-byte file, "resume to the end" asks for
// "bytes=4990-" and expects bytes 4990 to 4999.
void TestDemoServer::rangeRequest_data()
{
    QFile video(QStringLiteral(ZHITU_DEMO_DATA_DIR) + u"/res/videos/sample.mp4"_s);
    QVERIFY(video.open(QIODevice::ReadOnly));
    const qint64 size = video.size();
    // The file must exceed 1000 bytes so that "bytes=100-1099" lies inside it.
    QVERIFY(size > 1000);

    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::newRow("no range") << QByteArray() << 200 << 0LL << size - 1;
    QTest::newRow("middle") << QByteArray("bytes=100-1099") << 206 << 100LL << 1099LL;
    QTest::newRow("resume to the end")
        << "bytes=" + QByteArray::number(size - 10) + '-' << 206 << size - 10 << size - 1;
    // A suffix range: "bytes=-16" asks for the last 16 bytes, i.e. size-16 to size-1.
    QTest::newRow("last bytes") << QByteArray("bytes=-16") << 206 << size - 16 << size - 1;
    // An end past the file is clipped, so the answer is 206 with bytes 5 to size-1.
    QTest::newRow("end past the file")
        << "bytes=5-" + QByteArray::number(size * 2) << 206 << 5LL << size - 1;
    // A start at the file size cannot be served, so the answer is 416. first and last are not used
    // for this row.
    QTest::newRow("start past the file")
        << "bytes=" + QByteArray::number(size) + '-' << 416 << 0LL << -1LL;
    // Several ranges are answered with the whole file and status 200, not a multipart reply.
    QTest::newRow("several ranges: whole file")
        << QByteArray("bytes=0-1,4-5") << 200 << 0LL << size - 1;
}

// Reads the whole file to compare slices against it. size is the file length as text, for the
// Content-Range checks.
void TestDemoServer::rangeRequest()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFile video(QStringLiteral(ZHITU_DEMO_DATA_DIR) + u"/res/videos/sample.mp4"_s);
    QVERIFY(video.open(QIODevice::ReadOnly));
    const QByteArray whole = video.readAll();
    const QByteArray size = QByteArray::number(whole.size());

    // The query only tells chapters apart; the file is the same.
    const Answer answer
        = get(m_urls.value(u"--resource-server"_s) + u"/videos/sample.mp4?chapter=c101-1"_s, range);
    QCOMPARE(answer.status, status);
    // Accept-Ranges must be present on every answer, the 416 one included.
    QCOMPARE(answer.headers.value("accept-ranges"), QByteArray("bytes"));
    if (status == 416) {
        QCOMPARE(answer.headers.value("content-range"), "bytes */" + size);
        QVERIFY(answer.body.isEmpty());
        return;
    }
    QCOMPARE(answer.headers.value("content-type"), QByteArray("video/mp4"));
    // The body must be exactly bytes first..last; the "middle" row compares whole.mid(100, 1000).
    QCOMPARE(answer.body, whole.mid(first, last - first + 1));
    if (status == 206) {
        QCOMPARE(answer.headers.value("content-range"),
            "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + size);
    } else {
        // A full 200 answer must not carry a Content-Range header.
        QVERIFY(!answer.headers.contains("content-range"));
    }
}

// Each path tries to reach a file outside the resource folders: with plain "..", with
// percent-encoded dots, slash or backslash, by climbing deeper, or by starting from the old api
// prefix.
void TestDemoServer::pathOutsideResourcesIsRefused_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("parent") << QByteArray("/res/../users.json");
    QTest::newRow("encoded dots") << QByteArray("/res/%2e%2e/users.json");
    QTest::newRow("encoded slash") << QByteArray("/res2/..%2fusers.json");
    QTest::newRow("deeper") << QByteArray("/res/videos/../../users.json");
    QTest::newRow("system file") << QByteArray("/res/../../../../../../etc/passwd");
    QTest::newRow("backslash") << QByteArray("/res/..%5cusers.json");
    QTest::newRow("api prefix") << QByteArray("/old/api/../../res/../users.json");
}

// Either refusal status is accepted. The body must hold neither the users file's hash field nor a
// system password line.
void TestDemoServer::pathOutsideResourcesIsRefused()
{
    QFETCH(QByteArray, path);
    const Answer answer = raw(path);
    QVERIFY2(answer.status == 403 || answer.status == 404,
        qPrintable(u"status %1"_s.arg(answer.status)));
    QVERIFY(!answer.body.contains("password_md5"));
    QVERIFY(!answer.body.contains("root:"));
    // The server still answers after refusing.
    QCOMPARE(raw("/res/pictures/avatar-demo.png").status, 200);
}

// The Weibo provider: the allow page, a code only for a loopback return address, the code used
// once for a token, and the profile for the token's bearer.
void TestDemoServer::signInProviderPlaysTheWholeExchange()
{
    // The option is printed by the server; an empty value means start() did not collect it.
    const QString authorize = m_urls.value(u"--weibo-authorize-url"_s);
    QVERIFY(!authorize.isEmpty());
    // Builds the allow-page URL with a return address, state "s1" and an optional answer. Manual
    // redirects make the 302 and its Location come back instead of being followed.
    const auto pageFor = [&](const QString &back, const QString &answer) {
        QUrl page(authorize);
        QUrlQuery query;
        query.addQueryItem(u"redirect_uri"_s, back);
        query.addQueryItem(u"state"_s, u"s1"_s);
        if (!answer.isEmpty())
            query.addQueryItem(u"answer"_s, answer);
        page.setQuery(query);
        QNetworkRequest request(page);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return send(m_net.get(request));
    };
    // A return address that is not loopback is refused with 400 before any code is issued.
    QCOMPARE(pageFor(u"http://evil.example/cb"_s, {}).status, 400);
    const Answer page = pageFor(u"http://127.0.0.1:9/cb"_s, {});
    QCOMPARE(page.status, 200);
    QVERIFY(QString::fromUtf8(page.body).contains(u"允许"_s));

    // Allowing redirects to the loopback return address, carrying the same state and a code.
    // Denying carries error=access_denied instead.
    const Answer allowed = pageFor(u"http://127.0.0.1:9/cb"_s, u"allow"_s);
    QCOMPARE(allowed.status, 302);
    const QUrl back(QString::fromUtf8(allowed.headers.value("location")));
    QCOMPARE(back.host(), u"127.0.0.1"_s);
    const QUrlQuery returned(back);
    QCOMPARE(returned.queryItemValue(u"state"_s), u"s1"_s);
    const QString code = returned.queryItemValue(u"code"_s);
    QVERIFY(!code.isEmpty());
    const Answer denied = pageFor(u"http://127.0.0.1:9/cb"_s, u"deny"_s);
    QCOMPARE(QUrlQuery(QUrl(QString::fromUtf8(denied.headers.value("location"))))
                 .queryItemValue(u"error"_s),
        u"access_denied"_s);

    // The exchange as Weibo publishes it: the posted form with the app's id and secret and the
    // same return address; the profile with the token and uid as parameters.
    const QString tokenUrl = m_urls.value(u"--weibo-token-url"_s);
    // Every call posts the same code, so the second call tests that a code can be used only once.
    const auto exchange = [&] {
        return post(tokenUrl,
            form({{u"grant_type"_s, u"authorization_code"_s}, {u"client_id"_s, u"2783419560"_s},
                {u"client_secret"_s, u"demo"_s}, {u"code"_s, code},
                {u"redirect_uri"_s, u"http://127.0.0.1:9/cb"_s}}));
    };
    const Answer token = exchange();
    QCOMPARE(token.status, 200);
    const QString accessToken = token.json().value(u"access_token"_s).toString();
    const QString uid = token.json().value(u"uid"_s).toString();
    QVERIFY(!accessToken.isEmpty());
    // The code was spent by the first exchange, so this one gets 400.
    QCOMPARE(exchange().status, 400);

    QUrl profile(m_urls.value(u"--weibo-profile-url"_s));
    // Without a token the profile answers 401; with token and uid it names the account.
    QCOMPARE(send(m_net.get(QNetworkRequest(profile))).status, 401);
    profile.setQuery(u"access_token=%1&uid=%2"_s.arg(accessToken, uid));
    QCOMPARE(send(m_net.get(QNetworkRequest(profile))).json().value(u"screen_name"_s).toString(),
        u"微博学员小周"_s);
}

// QQ as it publishes its protocol: the code exchanged by GET, the token answered form-encoded,
// the open id from "me" in its callback wrapper, and the profile for token, app id and open id.
void TestDemoServer::qqProviderNamesTheOpenIdInACallOfItsOwn()
{
    QUrl page(m_urls.value(u"--qq-authorize-url"_s));
    QVERIFY(page.isValid());
    const QString back = u"http://127.0.0.1:9/cb"_s;
    // The return address is percent-encoded by hand, because setQuery takes the string as written.
    page.setQuery(u"response_type=code&client_id=1104837562&state=s2&answer=allow&redirect_uri="_s
        + QString::fromLatin1(QUrl::toPercentEncoding(back)));
    QNetworkRequest request(page);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const Answer allowed = send(m_net.get(request));
    QCOMPARE(allowed.status, 302);
    const QString code = QUrlQuery(QUrl(QString::fromUtf8(allowed.headers.value("location"))))
                             .queryItemValue(u"code"_s);
    QVERIFY(!code.isEmpty());

    QUrl token(m_urls.value(u"--qq-token-url"_s));
    QUrlQuery exchange;
    // The exchange fields go into the URL query, each value encoded as in form().
    for (const auto &[key, value] : QList<QPair<QString, QString>> {
             {u"grant_type"_s, u"authorization_code"_s}, {u"client_id"_s, u"1104837562"_s},
             {u"client_secret"_s, u"demo"_s}, {u"code"_s, code}, {u"redirect_uri"_s, back}})
        exchange.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    token.setQuery(exchange);
    // A POST to the token address is refused with 405.
    QCOMPARE(post(token.toString(), {}).status, 405); // a GET, as QQ takes it
    const Answer tokens = get(token.toString());
    QCOMPARE(tokens.status, 200);
    // The token answer is form-encoded, not JSON, so QUrlQuery reads access_token from the body.
    const QString accessToken
        = QUrlQuery(QString::fromUtf8(tokens.body)).queryItemValue(u"access_token"_s);
    QVERIFY2(!accessToken.isEmpty(), tokens.body.constData());

    QUrl me(m_urls.value(u"--qq-openid-url"_s));
    me.setQuery(u"access_token="_s + accessToken);
    // The answer looks like callback( {...} ); and is trimmed so the prefix and suffix checks see
    // its first and last bytes.
    QByteArray wrapped = get(me.toString()).body.trimmed();
    QVERIFY2(wrapped.startsWith("callback(") && wrapped.endsWith(");"), wrapped.constData());
    // 9 is the length of "callback(", and 11 is that plus the two bytes of ");". What is left
    // between them is the JSON object.
    wrapped = wrapped.mid(9, wrapped.size() - 11);
    const QString openId = QJsonDocument::fromJson(wrapped).object().value(u"openid"_s).toString();
    QVERIFY(!openId.isEmpty());

    QUrl profile(m_urls.value(u"--qq-profile-url"_s));
    profile.setQuery(
        u"access_token=%1&oauth_consumer_key=1104837562&openid=%2"_s.arg(accessToken, openId));
    // The profile needs token, app id and the open id from "me". Any other open id must give a
    // nonzero ret.
    const QJsonObject info = get(profile.toString()).json();
    QCOMPARE(info.value(u"ret"_s).toInt(-1), 0);
    QCOMPARE(info.value(u"nickname"_s).toString(), u"QQ学员小吴"_s);
    profile.setQuery(
        u"access_token=%1&oauth_consumer_key=1104837562&openid=other"_s.arg(accessToken));
    QVERIFY(get(profile.toString()).json().value(u"ret"_s).toInt() != 0);
}

// No GUI application object is needed; this main runs every private slot of TestDemoServer.
QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demoserver.moc"

// The payment service's stand-in marks the order its payment text names paid, as the real
// service tells the product's server: the order moves to the paid list and its plan unlocks; a
// second payment of it is refused.
void TestDemoServer::paymentServiceMarksTheOrderPaid()
{
    const QString api = m_urls.value(u"--main-server"_s);
    const QString login = u"pay-tester"_s;
    // A login used by no other test, so the paid list and the plan state below reflect only this
    // order.
    const QJsonObject order = post(
        api + u"create_plan_order"_s, form({{u"login_name"_s, login}, {u"plan_id"_s, u"pl5"_s}}))
                                  .json()
                                  .value(u"order"_s)
                                  .toObject();
    // The pay text must name the order number, since the payment service finds the order through
    // it.
    const QString payInfo = order.value(u"ali_payinfo"_s).toString();
    QVERIFY(payInfo.contains(order.value(u"no"_s).toString()));
    // Posts the pay text and a scheme. The service answers with a return URL in that scheme, whose
    // query holds resultStatus.
    const auto pay = [&] {
        return QUrl(QString::fromUtf8(post(m_urls.value(u"--payment-service"_s),
            form({{u"payinfo"_s, payInfo}, {u"scheme"_s, u"kivanto"_s}}))
                                          .body));
    };
    const QUrl paid = pay();
    QCOMPARE(paid.scheme(), u"kivanto"_s);
    QCOMPARE(paid.host(), u"safepay"_s);
    // The first payment must answer 9000, while the second payment of the same order, at 844, must
    // answer 4000.
    QCOMPARE(QUrlQuery(paid).queryItemValue(u"resultStatus"_s), u"9000"_s);
    // order_status=1 lists paid orders, and the order just paid must come first.
    const QJsonArray paidList
        = get(api + u"order_list?order_status=1&page_offset=0&page_size=30&login_name="_s + login)
              .json()
              .value(u"list"_s)
              .toArray();
    QVERIFY(!paidList.isEmpty());
    QCOMPARE(paidList.first().toObject().value(u"id"_s), order.value(u"id"_s));
    const QJsonArray plans
        = get(api + u"plan_list?login_name="_s + login).json().value(u"list"_s).toArray();
    // Once the order is paid, plan "pl5" must report status 2.
    for (const QJsonValue &plan : plans)
        if (plan.toObject().value(u"id"_s) == u"pl5"_s)
            QCOMPARE(plan.toObject().value(u"status"_s).toInt(), 2);
    QCOMPARE(QUrlQuery(pay()).queryItemValue(u"resultStatus"_s), u"4000"_s);
}

// A hand-in sent again (its answer lost on the way) is refused; the first score and the
// attempts left stay as the first hand-in left them.
void TestDemoServer::paperIsScoredOnce()
{
    const QString api = m_urls.value(u"--main-server"_s);
    const QString login = u"paper-tester"_s;
    // Exam "ex1" for a login of its own. paper_info is read first, then one question is answered
    // before the hand-in.
    const QString query = u"?exam_id=ex1&login_name="_s + login;
    QCOMPARE(get(api + u"paper_info"_s + query).json().value(u"ret"_s).toInt(), 0);
    QCOMPARE(post(api + u"answer_question"_s,
                 form({{u"login_name"_s, login}, {u"paper_id"_s, u"pa1"_s},
                     {u"question_id"_s, u"q1"_s}, {u"answer"_s, u"A"_s}}))
                 .json()
                 .value(u"ret"_s)
                 .toInt(),
        0);
    // Every call hands in the same paper "pa1", so the second call stands for a repeated hand-in.
    const auto submit = [&] {
        return post(
            api + u"submit_paper"_s, form({{u"login_name"_s, login}, {u"paper_id"_s, u"pa1"_s}}))
            .json();
    };
    const QJsonObject first = submit();
    QCOMPARE(first.value(u"ret"_s).toInt(), 0);
    // The first hand-in must give a score above zero; the exam entry in plan_info must later show
    // that same score, as text.
    const int score = first.value(u"result"_s).toObject().value(u"score"_s).toInt();
    QVERIFY(score > 0);
    const QJsonObject again = submit();
    QVERIFY(again.value(u"ret"_s).toInt() != 0);
    // The repeated hand-in must be refused with this exact message.
    QCOMPARE(again.value(u"msg"_s).toString(), u"试卷已提交,请勿重复提交"_s);
    // plan_info for "pl1" lists "ex1" first, and its result must equal the first hand-in's score,
    // not a second one.
    const QJsonArray exams = get(api + u"plan_info?plan_id=pl1&login_name="_s + login)
                                 .json()
                                 .value(u"plan"_s)
                                 .toObject()
                                 .value(u"exams"_s)
                                 .toArray();
    QVERIFY(!exams.isEmpty());
    QCOMPARE(exams.first().toObject().value(u"id"_s).toString(), u"ex1"_s);
    QCOMPARE(exams.first().toObject().value(u"result"_s).toString(), QString::number(score));
}
