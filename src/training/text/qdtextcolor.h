#pragma once

#include "training/text/attributedtext.h"

#include <QList>
#include <QString>
#include <QStringList>

// One run of a text: a single ASCII digit (special) or the characters between two digits.
class QDPlanyTextModel final
{
public:
    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    QString text;
    Range range;
    bool special = false;

    bool isSpecical() const { return special; }
    // "<text> -{location, length}"
    QString description() const;
};

// The text services of the training screens: lines whose digits are red, and the fill-in blanks
// of a question text. Stateless; one shared instance.
class QDTextColor final
{
public:
    static const QDTextColor &sharedInstance();

    // The runs of `text` in order: every ASCII digit alone (special), the pieces between them.
    // Digits of other scripts (full-width ones included) are ordinary characters.
    QList<QDPlanyTextModel> runs(const QString &text) const;
    // The characters of `text` in the system font of `fontSize` points, each ASCII digit red.
    AttributedText textColorString(const QString &text, int fontSize) const;
    // The fill-in blanks of a question text in order of appearance: an opening parenthesis, one
    // white-space character, one Latin letter, one white-space character, a closing parenthesis.
    // White space is any Unicode white space (a tab, a line break and U+3000 count).
    QStringList setContentTextFeildNum(const QString &text) const;

private:
    QDTextColor() = default;
};
