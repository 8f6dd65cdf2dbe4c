// Red digits for the plan texts and the fill-in blanks of question texts.
#include "training/text/attributedlabel.h"
#include "training/text/qdtextcolor.h"
#include "training/trainingstyle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextColor : public QObject
{
    Q_OBJECT
private slots:
    // Every ASCII digit is its own red run; everything else keeps the label's colour.
    void digitsAreRed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("red"); // 'r' for a red character, '.' otherwise

        // With no characters the loop never runs, so the expected pattern is empty too.
        QTest::newRow("empty") << QString() << QString();
        // Only the two ASCII digits, at positions 6 and 7 of the nine characters, are red.
        QTest::newRow("days left") << u"距离结束还有12天"_s << u"......rr."_s;
        QTest::newRow("negative count: only digits") << u"还有-3天"_s << u"...r."_s;
        QTest::newRow("full-width and Arabic-Indic digits stay plain") << u"１２٣4"_s << u"...r"_s;
        // The decimal point between 2 and 5 stays plain, so a real number splits into two separate
        // red runs.
        QTest::newRow("real number") << u"还需2.5学分"_s << u"..r.r.."_s;
    }
    void digitsAreRed()
    {
        QFETCH(QString, text);
        QFETCH(QString, red);
        // 15 is a pixel size; the result must keep it and leave the characters themselves
        // unchanged.
        const AttributedText coloured = QDTextColor::sharedInstance().textColorString(text, 15);
        QCOMPARE(coloured.text, text);
        QCOMPARE(coloured.font.pixelSize(), 15);
        QString seen;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QColor c = coloured.colorAt(i);
            // An invalid colour stands for the label's own colour, and a valid one must be exactly
            // the digit colour, so no third colour can appear.
            QVERIFY(!c.isValid() || c == TrainingStyle::digitColor());
            seen += c.isValid() ? u'r' : u'.';
        }
        QCOMPARE(seen, red);
    }

    // The runs cover the text in order, each digit alone.
    void runsCoverTheText()
    {
        // "ab12c" gives four runs: "ab", "1", "2" and "c", because adjacent digits are not merged
        // into one run.
        const auto runs = QDTextColor::sharedInstance().runs(u"ab12c"_s);
        QCOMPARE(runs.size(), 4);
        QCOMPARE(runs.at(0).text, u"ab"_s);
        QVERIFY(!runs.at(0).isSpecical());
        QCOMPARE(runs.at(1).range, (QDPlanyTextModel::Range {2, 1}));
        QVERIFY(runs.at(2).isSpecical());
        // The description prints the run's text and then its range as start and length; "c" starts
        // at index 4 with length 1.
        QCOMPARE(runs.at(3).description(), u"c -{4, 1}"_s);
    }

    void blanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("blanks");

        // A blank is an ASCII parenthesis pair holding one ASCII letter of either case, with
        // exactly one whitespace character on each side; matches come back in text order.
        QTest::newRow("two blanks")
            << u"火警电话是( A )，急救电话是( B )。"_s << QStringList {u"( A )"_s, u"( B )"_s};
        QTest::newRow("lower-case letter") << u"答( x )"_s << QStringList {u"( x )"_s};
        QTest::newRow("tab and line break") << u"(\tA\n)"_s << QStringList {u"(\tA\n)"_s};
        QTest::newRow("ideographic space")
            << u"(\u3000C\u3000)"_s << QStringList {u"(\u3000C\u3000)"_s};
        QTest::newRow("no blanks around the letter") << u"(A)"_s << QStringList();
        QTest::newRow("two spaces on one side") << u"(  A )"_s << QStringList();
        QTest::newRow("a digit in place of the letter") << u"( 1 )"_s << QStringList();
        QTest::newRow("full-width letter") << u"( Ａ )"_s << QStringList();
        QTest::newRow("full-width parentheses") << u"（ A ）"_s << QStringList();
        QTest::newRow("none") << u"火警电话是____。"_s << QStringList();
    }
    void blanks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, blanks);
        // Each returned entry is the blank's full matched text, parentheses and whitespace
        // included.
        QCOMPARE(QDTextColor::sharedInstance().setContentTextFeildNum(text), blanks);
    }

    // The label draws the runs it is given, never markup made of the text.
    void labelShowsMarkupAsText()
    {
        AttributedLabel label;
        // If "<b>1</b>" were read as markup, only a bold "1" would be drawn; the width check below
        // needs more than four widths of "1", which a single drawn "1" cannot reach.
        label.setAttributedText(QDTextColor::sharedInstance().textColorString(u"<b>1</b>"_s, 13));
        QCOMPARE(label.text(), u"<b>1</b>"_s);
        QVERIFY(label.sizeHint().width()
            > QFontMetrics(label.attributedText().font).horizontalAdvance(u"1"_s) * 4);
    }
};

QTEST_MAIN(TestTextColor)
#include "tst_textcolor.moc"
