#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

// A text with its own font and coloured runs, built from the text's characters (never parsed as
// markup), for labels that colour parts of a line.
struct AttributedText
{
    QString text;
    QFont font;
    QList<QTextLayout::FormatRange> formats; // ascending, not overlapping

    bool isEmpty() const { return text.isEmpty(); }
    // The colour the character at `index` is drawn in; invalid for the label's own colour.
    QColor colorAt(qsizetype index) const;
};
