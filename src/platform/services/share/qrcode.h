#pragma once

#include <QByteArray>
#include <QList>

class QPainter;
class QRectF;

// A QR symbol of a text (libqrencode, error correction level M, every byte in 8-bit mode): a
// square of dark and light modules. Null when the text is empty or does not fit a symbol (more
// than kMaxBytes).
class QrCode
{
public:
    static QrCode encode(const QByteArray &text);

    bool isNull() const { return m_size == 0; }
    // The most bytes a symbol holds (version 40 at level M).
    static constexpr int kMaxBytes = 2331;
    // A scanner needs this many light modules around the symbol.
    static constexpr int kQuietZone = 4;

    int size() const { return m_size; } // modules per side
    // Modules per side with the quiet zone on both sides.
    int sideWithQuietZone() const { return m_size + 2 * kQuietZone; }
    bool isDark(int x, int y) const { return m_modules.at(y * m_size + x); }
    // Draws the symbol black on white into `target`, with the quiet zone of four modules that
    // scanners need around it, as large as whole pixels per module allow.
    void paint(QPainter &painter, const QRectF &target) const;

private:
    int m_size = 0;
    QList<bool> m_modules;
};
