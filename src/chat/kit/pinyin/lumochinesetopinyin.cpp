#include "chat/kit/pinyin/lumochinesetopinyin.h"

#include "chat/kit/pinyin/pinyintables.h"

#include <QByteArray>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

// glibc's GB18030 converter, opened once per thread (iconv handles carry state) and reset
// before each text. Qt's own converters depend on how Qt was built; glibc's do not.
class Gb18030Encoder final
{
public:
    Gb18030Encoder()
        : m_handle(iconv_open(
            "GB18030", QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"))
    { }
    ~Gb18030Encoder()
    {
        if (valid())
            iconv_close(m_handle);
    }
    Gb18030Encoder(const Gb18030Encoder &) = delete;
    Gb18030Encoder &operator=(const Gb18030Encoder &) = delete;

    // Nothing when the text has a unit that GB18030 cannot hold (a lone surrogate).
    std::optional<QByteArray> encode(const QString &text)
    {
        if (!valid())
            return std::nullopt;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // A UTF-16 unit never needs more than four bytes, nor does a surrogate pair.
        QByteArray out(text.size() * 4, Qt::Uninitialized);
        char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
        size_t inLeft = size_t(text.size()) * sizeof(QChar);
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        if (iconv(m_handle, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        out.truncate(out.size() - qsizetype(outLeft));
        return out;
    }

private:
    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    iconv_t m_handle;
};

// The syllable of a GB2312 code, empty where the tables have none.
const char *syllableOf(int code)
{
    using namespace pinyintables;
    std::uint16_t index = 0;
    if (code >= level1First && code <= level1Last) {
        const auto after = std::upper_bound(level1Ranges.begin(), level1Ranges.end(), code,
            [](int c, const SyllableRange &range) { return c < range.first; });
        if (after != level1Ranges.begin() && code <= std::prev(after)->last)
            index = std::prev(after)->syllable;
    } else if (code >= level2First && code <= level2Last) {
        index = level2Syllables[std::size_t(code - level2First)];
    }
    return index < syllableNames.size() ? syllableNames[index] : "";
}

} // namespace

QString LumoChineseToPinyin::pinyinFromChineseString(const QString &text)
{
    if (text.isEmpty())
        return {};
    thread_local Gb18030Encoder encoder;
    const std::optional<QByteArray> encoded = encoder.encode(text);
    if (!encoded)
        return QStringLiteral("");

    const auto *bytes = reinterpret_cast<const unsigned char *>(encoded->constData());
    const qsizetype size = encoded->size();
    QByteArray result;
    result.reserve(size * 3);
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            result.append(char(lead > 95 ? lead - 32 : lead));
            ++i;
            continue;
        }
        if (i + 1 >= size)
            break;
        const unsigned char trail = bytes[i + 1];
        // A digit after the lead byte marks a four-byte character; those add nothing.
        if (trail >= 0x30 && trail <= 0x39) {
            i += 4;
            continue;
        }
        if (lead >= 0xA1 && trail >= 0xA1)
            result.append(syllableOf((lead - 160) * 100 + (trail - 160)));
        i += 2;
    }
    return QString::fromLatin1(result);
}

char LumoChineseToPinyin::sortSectionTitle(const QString &text)
{
    if (text.isEmpty())
        return '#';
    const char16_t c = text.front().unicode();
    if (c >= u'A' && c <= u'Z')
        return char(c);
    if (c >= u'a' && c <= u'z')
        return char(c - u'a' + 'A');
    if (c >= pinyintables::firstIdeograph && c <= pinyintables::lastIdeograph) {
        const char initial = pinyintables::initialLetters[c - pinyintables::firstIdeograph];
        if (initial >= 'a' && initial <= 'z')
            return char(initial - 'a' + 'A');
    }
    return '#';
}
