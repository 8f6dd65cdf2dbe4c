// Arbitrary bytes as a received message's payload (and its plain body): the decoder must answer
// a clean message for anything, and what it answers must encode and decode to the same fields.
#include "platform/messaging/messagepayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\n');
    const QString plain = cut < 0 ? QString() : QString::fromUtf8(bytes.left(cut));
    const QByteArray payload = cut < 0 ? bytes : bytes.mid(cut + 1);

    const MessagePayload::Decoded first = MessagePayload::decode(plain, payload);
    const QByteArray again = MessagePayload::encode(first.body, first.ext);
    const MessagePayload::Decoded second
        = MessagePayload::decode(MessagePayload::plainBody(first.body), again);
    if (second.body.kind != first.body.kind || second.body.remotePath != first.body.remotePath
        || second.body.fileLength != first.body.fileLength
        || second.body.duration != first.body.duration || second.ext != first.ext)
        std::abort();
    return 0;
}
