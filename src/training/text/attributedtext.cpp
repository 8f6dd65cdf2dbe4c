/*
 * Scans the format ranges in order and answers the foreground of the first range whose half-open
 * span [start, start+length) holds index. With no match it answers an invalid QColor.
 */
#include "training/text/attributedtext.h"

QColor AttributedText::colorAt(qsizetype index) const
{
    for (const auto &range : formats) {
        if (index >= range.start && index < range.start + range.length)
            return range.format.foreground().color();
    }
    return {};
}
