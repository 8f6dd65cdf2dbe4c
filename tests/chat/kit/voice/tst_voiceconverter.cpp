/*
 * Checks the WAV to AMR and AMR to WAV converters with generated tones at 8000 samples per second:
 * frame counts, file sizes, header fields, and byte-for-byte equality between differently shaped
 * inputs. Every conversion reads and writes real files in one temporary directory that all test
 * functions share, so later tests overwrite names such as odd.wav and short.amr. The free
 * functions return frame counts, while the LMVoiceConverter wrappers return a status: 0 when
 * frames came out and 1 when none did. A Goertzel power measure shows that a tone survives a round
 * trip.
 */
#include "chat/kit/voice/lmvoiceconverter.h"
#include "support/voicesamples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The power of one frequency in 16-bit samples (Goertzel).
double powerAt(const QByteArray &pcm, double frequency)
{
    // Goertzel coefficient for the target frequency at 8000 samples per second; 440 Hz gives
    // 2cos(0.3456), about 1.88.
    const double k = 2 * std::cos(2 * M_PI * frequency / 8000);
    double s1 = 0, s2 = 0;
    // Walks whole little-endian 16-bit samples; the i + 1 bound skips a trailing odd byte instead
    // of reading past the end.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + i) + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude of the final filter state; it depends on input length, so comparisons are
    // made between equal-length inputs.
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

quint32 u32At(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
} // namespace

class TestVoiceConverter : public QObject
{
    Q_OBJECT
private:
    // One temporary directory for the whole run; the helpers below write and read files by name
    // inside it.
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &data)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Reference encoding: wraps the samples as name.wav with the default header shape, then
    // converts them as mono 16-bit into the file called name.
    QString amrOf(const QByteArray &samples, const QString &name)
    {
        const QString amr = m_dir.filePath(name);
        wavFileToAmrFile(write(name + u".wav"_s, voicesamples::wav(samples)), amr, 1, 16);
        return amr;
    }

private slots:
    void wavHeadersOfEveryShapeGiveTheSameAmr_data()
    {
        QTest::addColumn<int>("fmtSize");
        QTest::addColumn<bool>("extraChunk");
        QTest::newRow("fmt 16") << 16 << false;
        QTest::newRow("fmt 18") << 18 << false;
        QTest::newRow("fmt 20") << 20 << false;
        QTest::newRow("a chunk before the data") << 16 << true;
    }

    void wavHeadersOfEveryShapeGiveTheSameAmr()
    {
        QFETCH(int, fmtSize);
        QFETCH(bool, extraChunk);
        const QByteArray oneSecond = voicesamples::sine(440, 1.0);
        const QString reference = amrOf(oneSecond, u"reference.amr"_s);
        const QString wav
            = write(u"shape.wav"_s, voicesamples::wav(oneSecond, fmtSize, extraChunk));
        const QString amr = m_dir.filePath(u"shape.amr"_s);
        // One second is 8000 samples; at 160 samples per frame that makes 50 frames, each 32 bytes
        // after the 6-byte magic.
        QCOMPARE(wavFileToAmrFile(wav, amr, 1, 16), 50);
        QCOMPARE(QFileInfo(amr).size(), 1606); // 6 + 50 x 32
        const QByteArray bytes = read(amr);
        QVERIFY(bytes.startsWith("#!AMR\n"));
        QCOMPARE(quint8(bytes[6]), quint8(0x3C)); // every frame at 12.2 kbit/s
        // Every header shape must yield the same samples, so the AMR matches the default-header
        // encoding exactly.
        QCOMPARE(bytes, read(reference));
        QCOMPARE(LMVoiceConverter::wavToAmr(wav, amr), 0);
    }

    void otherSampleLayoutsAreFoldedToMono()
    {
        const QByteArray mono = voicesamples::sine(440, 0.5);
        QByteArray stereo;
        // Each 16-bit sample is copied into both left and right, so the folded result must equal
        // the mono encoding it is compared with below.
        for (qsizetype i = 0; i < mono.size(); i += 2)
            stereo += mono.mid(i, 2) + mono.mid(i, 2);
        const QString amr = m_dir.filePath(u"stereo.amr"_s);
        // Half a second in stereo is 4000 sample pairs, which fold into 25 frames of 160 samples.
        QCOMPARE(wavFileToAmrFile(
                     write(u"stereo.wav"_s, voicesamples::wav(stereo, 16, false, 2)), amr, 2, 16),
            25);
        QCOMPARE(read(amr), read(amrOf(mono, u"mono.amr"_s)));
        // 1600 one-byte samples at 8 bits make 10 frames; the fill byte is arbitrary because only
        // the count is checked.
        QCOMPARE(wavFileToAmrFile(write(u"eight.wav"_s,
                                      voicesamples::wav(QByteArray(1600, 'x'), 16, false, 1, 8)),
                     m_dir.filePath(u"eight.amr"_s), 1, 8),
            10);
        // A 24-bit depth is refused and yields no frames.
        QCOMPARE(wavFileToAmrFile(write(u"odd.wav"_s, voicesamples::wav(mono)),
                     m_dir.filePath(u"odd.amr"_s), 1, 24),
            0);
    }

    void wavsWithoutWholeFramesOrDataGiveOnlyTheMagic_data()
    {
        QTest::addColumn<QByteArray>("wav");
        const QByteArray full = voicesamples::wav(voicesamples::sine(300, 0.1));
        // 318 bytes are 159 samples, one short of a 160-sample frame.
        QTest::newRow("less than a frame") << voicesamples::wav(QByteArray(318, '\1'));
        // Keeps only the first 36 bytes, cutting the file off before any data chunk.
        QTest::newRow("no data chunk") << full.left(36);
        QByteArray past = full;
        // Renames the chunk at byte 36 and gives it a declared size that the file cannot supply.
        qToLittleEndian<quint32>(0x7fffffff, past.data() + 40); // a chunk size past the end
        past.replace(36, 4, "junk");
        QTest::newRow("a chunk size past the end") << past;
        QTest::newRow("empty") << QByteArray();
    }

    void wavsWithoutWholeFramesOrDataGiveOnlyTheMagic()
    {
        QFETCH(QByteArray, wav);
        const QString amr = m_dir.filePath(u"short.amr"_s);
        // Even with no frames, the AMR file is written holding its magic, and the wrapper then
        // reports 1.
        QCOMPARE(wavFileToAmrFile(write(u"short.wav"_s, wav), amr, 1, 16), 0);
        QCOMPARE(read(amr), QByteArray("#!AMR\n"));
        QCOMPARE(LMVoiceConverter::wavToAmr(m_dir.filePath(u"short.wav"_s), amr), 1);
    }

    void amrFramesBecomeAFortyEightByteHeaderAndSamples()
    {
        const QString amr = amrOf(voicesamples::sine(440, 2.0), u"hundred.amr"_s);
        // Two seconds give 100 frames: 6 + 100 × 32 = 3206 bytes.
        QCOMPARE(QFileInfo(amr).size(), 3206);
        const QString wav = m_dir.filePath(u"hundred.wav"_s);
        QCOMPARE(amrFileToWavFile(amr, wav), 100);
        const QByteArray b = read(wav);
        // A 48-byte header plus 100 frames of 320 bytes (160 16-bit samples each) gives 32048; the
        // RIFF size leaves out the first 8 bytes (32040), and the data chunk holds 32000.
        QCOMPARE(b.size(), 32'048);
        QCOMPARE(b.left(4), QByteArray("RIFF"));
        QCOMPARE(u32At(b, 4), 32'040u);
        QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
        // The fmt chunk is 20 bytes, four more than the bare 16; its last field is the zero
        // checked at byte 36, just before the data chunk at 40.
        QCOMPARE(u32At(b, 16), 20u);
        QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 20), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 22), quint16(1));
        QCOMPARE(u32At(b, 24), 8000u);
        // Byte rate 16000 = 8000 samples × 2 bytes; block align 2 follows from mono 16-bit.
        QCOMPARE(u32At(b, 28), 16'000u);
        QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 32), quint16(2));
        QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 34), quint16(16));
        QCOMPARE(u32At(b, 36), 0u);
        QCOMPARE(b.mid(40, 4), QByteArray("data"));
        QCOMPARE(u32At(b, 44), 32'000u);
        QCOMPARE(LMVoiceConverter::amrToWav(amr, wav), 0);
    }

    void oddAmrFiles_data()
    {
        QTest::addColumn<QByteArray>("amr");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("wavWritten");
        // The magic on its own still decodes to one frame, giving a 368-byte WAV (48 + 320).
        QTest::newRow("the magic alone") << QByteArray("#!AMR\n") << 1 << true;
        QByteArray two = QByteArray("#!AMR\n") + QByteArray(1, char(0x3C)) + QByteArray(31, '\x11');
        two += QByteArray(1, char(0x3C)) + QByteArray(31, '\x22');
        // Two full frames followed by 11 bytes of a third: the short tail is dropped and 2 frames
        // are counted.
        QTest::newRow("a truncated last frame")
            << two + QByteArray(1, char(0x3C)) + QByteArray(10, '\x33') << 2 << true;
        QTest::newRow("bytes between frames are passed over")
            << QByteArray("#!AMR\n") + QByteArray(1, char(0x3C)) + QByteArray(31, '\x11') + "??"
                + QByteArray(1, char(0x3C)) + QByteArray(31, '\x22')
            << 2 << true;
        QTest::newRow("no magic") << QByteArray("#!AMR-WB\n") << 0 << false;
        QTest::newRow("first frame of comfort noise")
            << QByteArray("#!AMR\n") + QByteArray(1, char(8 << 3)) + QByteArray(40, '\x44') << 0
            << false;
        QTest::newRow("first frame of no data")
            << QByteArray("#!AMR\n") + QByteArray(1, char(15 << 3)) << 0 << false;
        // A voice message is at most 1 MiB; a larger clip would become a WAV ten times that.
        const auto frames = [](int n) {
            QByteArray out("#!AMR\n");
            for (int i = 0; i < n; ++i)
                out += QByteArray(1, char(0x3C)) + QByteArray(31, '\x11');
            return out;
        };
        // 32767 frames make 6 + 32767 × 32 = 1,048,550 bytes, within 1 MiB (1,048,576); one more
        // frame makes 1,048,582 bytes and is refused with no WAV written.
        QTest::newRow("as large as a voice message may be") << frames(32'767) << 32'767 << true;
        QTest::newRow("larger than a voice message may be") << frames(32'768) << 0 << false;
    }

    void oddAmrFiles()
    {
        QFETCH(QByteArray, amr);
        QFETCH(int, frames);
        QFETCH(bool, wavWritten);
        const QString wav = m_dir.filePath(u"odd.wav"_s);
        // Clears the previous row's output, so the existence check reflects this row alone.
        QFile::remove(wav);
        QCOMPARE(amrFileToWavFile(write(u"odd.amr"_s, amr), wav), frames);
        QCOMPARE(QFileInfo::exists(wav), wavWritten);
        if (wavWritten)
            QCOMPARE(QFileInfo(wav).size(), 48 + 320 * frames);
        // Nothing half-written is left beside it.
        QCOMPARE(
            QDir(m_dir.path()).entryList({u"odd.wav*"_s}, QDir::Files).size(), wavWritten ? 1 : 0);
    }

    void aSineStaysRecognisableThroughAmr()
    {
        const QByteArray tone = voicesamples::sine(440, 1.0);
        const QString wav = m_dir.filePath(u"back.wav"_s);
        QCOMPARE(LMVoiceConverter::amrToWav(amrOf(tone, u"tone.amr"_s), wav), 0);
        // Drops the 48-byte header so the raw samples can be compared with the input tone.
        const QByteArray back = read(wav).mid(48);
        QCOMPARE(back.size(), tone.size());
        // The tone is still the loudest thing in it, by far.
        const double at440 = powerAt(back, 440);
        // 1000 Hz and 250 Hz sit on either side of the tone; each must carry less than a twentieth
        // of the 440 Hz power. At least a quarter of the original 440 Hz power must survive the
        // lossy codec.
        QVERIFY(at440 > 20 * powerAt(back, 1000));
        QVERIFY(at440 > 20 * powerAt(back, 250));
        QVERIFY(at440 > 0.25 * powerAt(tone, 440));
    }

    void probesLookAtTheFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("amr");
        QTest::addColumn<int>("mp3");
        // The probes return ints, 1 for a match and 0 otherwise, judged from the leading bytes
        // alone.
        QTest::newRow("amr") << QByteArray("#!AMR\nxyz") << 1 << 0;
        QTest::newRow("mp3") << QByteArray("ID3\x03") << 0 << 1;
        QTest::newRow("too short for either") << QByteArray("ID") << 0 << 0;
        QTest::newRow("amr cut short") << QByteArray("#!AM") << 0 << 0;
    }

    void probesLookAtTheFirstBytes()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, amr);
        QFETCH(int, mp3);
        const QString path = write(u"probe"_s, data);
        QCOMPARE(LMVoiceConverter::isAMRFile(path), amr);
        QCOMPARE(LMVoiceConverter::isMP3File(path), mp3);
        // A file that does not exist is answered with 0 as well.
        QCOMPARE(LMVoiceConverter::isAMRFile(m_dir.filePath(u"nothing"_s)), 0);
    }
};

QTEST_GUILESS_MAIN(TestVoiceConverter)
#include "tst_voiceconverter.moc"
