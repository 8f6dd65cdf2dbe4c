/*
 * Answers each incoming one-to-one chat message through the MessagingClient it is given. The
 * constructor connects to the client's messagesReceived signal and passes every message to answer.
 * answer schedules a read acknowledgement and logs the sender, then picks a reply by body kind
 * and, for text, by its content. Every reply goes through reply, which creates a ChatMessage from
 * the logged-in user and sends it, logging only failures. The conversations already greeted are
 * kept in m_greeted for the life of the object.
 */
#include "responder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTextStream>
#include <QTimer>

Responder::Responder(MessagingClient &client, QString picturePath, QString voicePath)
    : m_client(client)
    , m_picture(std::move(picturePath))
    , m_voice(std::move(voicePath))
{
    connect(&m_client, &MessagingClient::messagesReceived, this,
        [this](const QList<MessagePtr> &messages) {
            for (const MessagePtr &m : messages)
                answer(m);
        });
}

void Responder::answer(const MessagePtr &message)
{
    // Group and other chat types get neither an acknowledgement nor a reply.
    if (message->chatType != ChatType::Chat)
        return;
    const QString from = message->conversationId;
    // A person reads before answering.
    QTimer::singleShot(300, this, [this, message] {
        m_client.sendReadAck(message);
        m_client.markMessageAsRead(message->conversationId, message->messageId);
    });
    QTextStream(stdout) << "from " << from << ": kind " << int(message->body.kind) << Qt::endl;

    const QString text = message->body.text;
    switch (message->body.kind) {
    case BodyKind::Text:
        break;
    case BodyKind::Image:
        replyText(from, QStringLiteral("已收到您的图片，谢谢！我们会仔细查看。"));
        return;
    case BodyKind::Voice:
        replyText(from, QStringLiteral("已收到您的语音留言，客服会尽快回复您。"));
        return;
    default:
        replyText(from, QStringLiteral("已收到，谢谢！"));
        return;
    }
    if (text.startsWith(QStringLiteral("反馈者信息"))) {
        // The set is keyed by conversation id, so reopening the same conversation brings no second
        // greeting; nothing ever clears the set.
        if (!m_greeted.contains(from)) {
            m_greeted.insert(from);
            replyText(from, QStringLiteral("您好，欢迎使用知途意见反馈！请问有什么可以帮您？[):]"));
        }
        return;
    }
    // The picture test runs before the voice test, so a text containing both keywords gets the
    // picture.
    if (text.contains(u'图') && QFileInfo(m_picture).isFile()) {
        MessageBody picture;
        picture.kind = BodyKind::Image;
        picture.localPath = m_picture;
        picture.displayName = QFileInfo(m_picture).fileName();
        // QImageReader reads the size from the file, before reply hands the body to the client.
        picture.size = QImageReader(m_picture).size();
        reply(from, picture);
        replyText(from, QStringLiteral("这是操作示意图，请参考。"));
        return;
    }
    if (text.contains(QStringLiteral("语音")) && QFileInfo(m_voice).isFile()) {
        MessageBody voice;
        voice.kind = BodyKind::Voice;
        voice.localPath = m_voice;
        voice.displayName = QStringLiteral("audio");
        // 2 matches the two seconds of melody that main generates for this file.
        voice.duration = 2;
        reply(from, voice);
        return;
    }
    // The echo is cut to the first 40 UTF-16 code units.
    replyText(from, QStringLiteral("收到您的反馈：“%1”，我们会尽快处理。[(D)]").arg(text.left(40)));
}

void Responder::replyText(const QString &to, const QString &text)
{
    reply(to, MessageBody::textBody(text));
}

void Responder::reply(const QString &to, const MessageBody &body)
{
    // to is passed as both the first and the third argument, with the logged-in user between them.
    const MessagePtr message = ChatMessage::create(to, m_client.currentUsername(), to, body);
    m_client.sendMessage(message, this, [](const MessagePtr &m, const MessagingError &error) {
        if (error)
            QTextStream(stderr) << "reply " << m->messageId << " failed: " << error.description
                                << Qt::endl;
    });
}
