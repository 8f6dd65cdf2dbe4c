/*
 * Splits text into runs at ASCII digits, turns the digit runs into red character formats, and
 * collects fill-in blanks with a Unicode-aware regular expression. runs feeds textColorString. The
 * shared instance is a function-local static, built on first use and never changed.
 */
#include "training/text/qdtextcolor.h"

#include "training/trainingstyle.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

QString QDPlanyTextModel::description() const
{
    // For example, text "abc" at location 2 with length 3 gives "abc -{2, 3}".
    return u"%1 -{%2, %3}"_s.arg(text).arg(range.location).arg(range.length);
}

const QDTextColor &QDTextColor::sharedInstance()
{
    static const QDTextColor instance;
    return instance;
}

QList<QDPlanyTextModel> QDTextColor::runs(const QString &text) const
{
    QList<QDPlanyTextModel> result;
    qsizetype pieceStart = 0;
    // Emits the pending non-digit piece from pieceStart to end. It emits nothing for an empty
    // piece, so a leading digit or two adjacent digits never produce empty runs.
    const auto closePiece = [&](qsizetype end) {
        if (end > pieceStart)
            result.append(
                {text.mid(pieceStart, end - pieceStart), {pieceStart, end - pieceStart}, false});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isAsciiDigit(text.at(i)))
            continue;
        closePiece(i);
        result.append({QString(text.at(i)), {i, 1}, true});
        // Tracing "a12b": piece "a" {0,1}, digit "1" {1,1}, digit "2" {2,1}, then the final
        // closePiece adds "b" {3,1}.
        pieceStart = i + 1;
    }
    closePiece(text.size());
    return result;
}

AttributedText QDTextColor::textColorString(const QString &text, int fontSize) const
{
    AttributedText result;
    result.text = text;
    result.font = Style::font(fontSize);
    QTextCharFormat red;
    red.setForeground(TrainingStyle::digitColor());
    for (const QDPlanyTextModel &run : runs(text)) {
        if (run.special)
            result.formats.append({int(run.range.location), int(run.range.length), red});
    }
    return result;
}

QStringList QDTextColor::setContentTextFeildNum(const QString &text) const
{
    // \s must take Unicode white space (U+3000 among it), as the phone's engine does.
    static const QRegularExpression blank(
        u"\\(\\s[A-Za-z]\\s\\)"_s, QRegularExpression::UseUnicodePropertiesOption);
    QStringList blanks;
    // globalMatch yields non-overlapping matches from left to right, so "( A )( b )" gives two
    // entries.
    for (const auto &match : blank.globalMatch(text))
        blanks.append(match.captured());
    return blanks;
}
