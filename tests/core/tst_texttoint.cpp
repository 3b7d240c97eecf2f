/*
 * Checks Real_To_Int64, which turns a double into a qint64 or no value, and Parse_Int and
 * Text_To_Int, which read decimal and hexadecimal text as an int, with Text_To_Int returning a
 * given fallback when the text is no number. The cases sit on the range limits and on the accepted
 * prefixes, signs and blanks.
 */
#include "configurations/TextToInt.h"

#include <QTest>

#include <limits>

class Tst_TextToInt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void realToInt64_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole") << 15.0 << true << qint64(15);
        // Truncation goes toward zero, so -2.7 gives -2, not -3.
        QTest::newRow("fraction truncates") << -2.7 << true << qint64(-2);
        // -2^63 is qint64's lowest value and exact as a double, so it fits. 2^63 is one above the
        // highest value, so it does not.
        QTest::newRow("lowest") << -9223372036854775808.0 << true
                                << std::numeric_limits<qint64>::min();
        QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
        QTest::newRow("1e300") << 1e300 << false << qint64(0);
        QTest::newRow("-1e300") << -1e300 << false << qint64(0);
        // Infinity and NaN give no value, as do magnitudes like 1e300.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(0);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false
                                      << qint64(0);
    }
    void realToInt64()
    {
        QFETCH(double, value);
        QFETCH(bool, fits);
        QFETCH(qint64, expected);
        const std::optional<qint64> v = Real_To_Int64(value);
        QCOMPARE(v.has_value(), fits);
        if (fits)
            QCOMPARE(*v, expected);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<int>("value");

        QTest::newRow("decimal") << "65265" << true << 65265;
        QTest::newRow("leading zero") << "012" << true << 12;
        // Leading blanks are skipped, but a trailing blank, a blank after the sign or a leading
        // tab refuses the text.
        QTest::newRow("leading blanks") << "  42" << true << 42;
        QTest::newRow("trailing blank") << "42 " << false << 0;
        QTest::newRow("negative") << "-17" << true << -17;
        QTest::newRow("plus") << "+17" << true << 17;
        QTest::newRow("lone plus") << "+" << false << 0;
        QTest::newRow("lone minus") << "-" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("only blanks") << "   " << false << 0;
        QTest::newRow("blank after sign") << "- 5" << false << 0;
        // Hex accepts any of 0x, 0X, $, x or X as a prefix, with digits in either case, and may
        // follow a minus sign.
        QTest::newRow("0x prefix") << "0xFEF1" << true << 65265;
        QTest::newRow("0X prefix") << "0XfeF1" << true << 65265;
        QTest::newRow("dollar") << "$FEF1" << true << 65265;
        QTest::newRow("x") << "xFF" << true << 255;
        QTest::newRow("X") << "XFF" << true << 255;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        // Eight hex digits fill the int's bits, so 0xFFFFFFFF gives -1. A ninth digit refuses the
        // text.
        QTest::newRow("hex all ones") << "0xFFFFFFFF" << true << -1;
        QTest::newRow("hex high bit") << "$80000000" << true << int(0x80000000u);
        QTest::newRow("hex nine digits") << "0x100000000" << false << 0;
        QTest::newRow("negative hex") << "-0x10" << true << -16;
        QTest::newRow("hex bad digit") << "0xFG" << false << 0;
        QTest::newRow("blank then hex") << " 0xFEF1" << true << 65265;
        QTest::newRow("hex then blank") << "0xFEF1 " << false << 0;
        // Decimal text does not wrap, so 2147483648 and -2147483649 are refused.
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("over max") << "2147483648" << false << 0;
        QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("under min") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("tab before") << "\t5" << false << 0;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(int, value);
        // Parse_Int is checked only on whether it gives a value.
        const auto r = Parse_Int(text);
        QCOMPARE(r.has_value(), isNumber);
        // 777 is the fallback, which no case expects as a parsed value, so a refused text shows up
        // as 777.
        QCOMPARE(Text_To_Int(text, 777), isNumber ? value : 777);
    }
};

QTEST_GUILESS_MAIN(Tst_TextToInt)
#include "tst_texttoint.moc"
