/*
 * Runs the command-line program's check command on configuration folders built by each test, and
 * compares what it prints and its exit code with the expected text. Each test writes up to three
 * XML files under conf (ParGen.xml settings, Receive_Frame.xml and Send_Frame.xml tables) into a
 * Program_Folder, runs the program through Cli and inspects the Run it returns. Qt Test pairs each
 * _data function with the test of the same name, one run per row. The expected texts show the
 * report order: settings first, then the receive table, then the send table, each line prefixed
 * with its file name. Exit code 0 is a pass (warnings alone included), 1 means errors were found,
 * and 2 means bad arguments or a missing folder.
 */
#include "support/TestSupport.h"

#include <QTest>

namespace {

using Run = Cli_Text_Run;

// The Run it returns carries out, err and code, which the tests below compare.
Run Cli(const QStringList& args)
{
    return Run_Cli_Text(args);
}

// Appended after the root element of several receive tables; the tables in all_and_warnings and
// warnings_alone_pass are written without it and are still checked row by row.
const QByteArray Comment = "<!--SW_VERSION = 2.000-->";

} // namespace

class tst_checkcommand final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stops the whole test case at once when SW38591_CLI is unset or empty, instead of letting
    // every test fail on its own.
    void initTestCase() { QVERIFY(!qEnvironmentVariableIsEmpty("SW38591_CLI")); }

    void check_data()
    {
        QTest::addColumn<QByteArray>("parGen");  // empty: no file
        QTest::addColumn<QByteArray>("receive"); // empty: no file
        QTest::addColumn<QByteArray>("send");    // empty: no file
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");

        const QByteArray rx_ok = "<Receive_Frames><row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\"/>"
                                 "</Receive_Frames>" +
                                 Comment;
        // Rows 1 and 2 carry PGN 1 and 2, which are in range; row 3 carries 65536, one past 0xFFFF
        // (65535), so only row 3 is reported.
        const QByteArray rx_bad_pgn =
            "<Receive_Frames><row DataPage=\"0\" PGN=\"1\" SA=\"0\"/><row DataPage=\"0\" PGN=\"2\" "
            "SA=\"0\"/><row DataPage=\"0\" PGN=\"65536\" SA=\"0\"/></Receive_Frames>" +
            Comment;
        // StartByte 5000 is above the 1785 limit reported with Ethernet, yet the same row passes
        // on the device without Ethernet (see the two rows that use it).
        const QByteArray rx_hidden = "<Receive_Frames><row DataPage=\"0\" PGN=\"1\" SA=\"0\" "
                                     "StartByte=\"5000\"/></Receive_Frames>" +
                                     Comment;
        // Priority 8 is one past the 0 to 7 range, so row 1 fails.
        const QByteArray tx_bad = "<Receive_Frames><row Priority=\"8\" DataPage=\"0\" PGN=\"1\" "
                                  "SA=\"0\"/></Receive_Frames>" +
                                  Comment;
        // 20 rows; row 17 would fail, but the table of the device without Ethernet port ends at 16.
        QByteArray tx_20 = "<Receive_Frames>";
        // Row 17 has Priority 9 and no other attributes. Without Ethernet, the 20-row count is
        // refused before any row is checked; with Ethernet, row 17 is the first row reported.
        for (int i = 1; i <= 20; ++i)
            tx_20 += i == 17 ? "<row Priority=\"9\"/>"
                             : "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"0\"/>";
        tx_20 += "</Receive_Frames>";
        // Device_Type 0 and 1 select the device without and with Ethernet, as the row names below
        // show.
        const QByteArray without = "<Par_Gen><Device_Type>0</Device_Type></Par_Gen>";
        const QByteArray with = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";

        // A conf folder that holds only bin/.keep passes silently, so an absent file is not an
        // error.
        QTest::newRow("no files") << QByteArray() << QByteArray() << QByteArray() << 0 << "";
        // An empty table with no rows passes.
        QTest::newRow("both pass") << with << rx_ok << QByteArray("<Receive_Frames/>") << 0 << "";
        QTest::newRow("bad PGN in row 3")
            << QByteArray() << rx_bad_pgn << QByteArray() << 1
            << "Receive_Frame.xml: Error in row 3!! PGN must be between 0x00000 and 0xFFFF\n";
        QTest::newRow("both fail")
            << QByteArray() << rx_bad_pgn << tx_bad << 1
            << "Receive_Frame.xml: Error in row 3!! PGN must be between 0x00000 and 0xFFFF\n"
               "Send_Frame.xml: Error in row 1!! Priority must be between 0 and 7\n";
        QTest::newRow("hidden value, without Ethernet")
            << without << rx_hidden << QByteArray() << 0 << "";
        QTest::newRow("same value, with Ethernet")
            << with << rx_hidden << QByteArray() << 1
            << "Receive_Frame.xml: Error in row 1!! Start Byte must be between 0 and 1785\n";
        // The settings are checked as the editor opens them: missing elements take their defaults.
        QTest::newRow("settings timeout")
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type><TimeOut_Data>10001</TimeOut_Data>"
                          "</Par_Gen>")
            << QByteArray() << QByteArray() << 1
            << "ParGen.xml: Error J1939!! TimeOut Data must be between 0 and 10000 seconds\n";
        // No Device_Type is given, so the device without Ethernet applies: Ethernet_IP1 300 is
        // ignored, while How_Send 1 with Delay_Send 0 falls below the 1 to 65535 ms timer range.
        QTest::newRow("settings without Ethernet: timer on, address ignored")
            << QByteArray("<Par_Gen><How_Send>1</How_Send><Delay_Send>0</Delay_Send>"
                          "<Ethernet_IP1>300</Ethernet_IP1></Par_Gen>")
            << QByteArray() << QByteArray() << 1
            << "ParGen.xml: Error J1939!! Send Timer must be between 1 and 65535 ms\n";
        // Ethernet_GAT2 256 is checked only because Ethernet_EN_GAT is 1; the next row omits that
        // element and the same value passes.
        QTest::newRow("settings gateway only when enabled")
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type><Ethernet_GAT2>256</Ethernet_GAT2>"
                          "<Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen>")
            << QByteArray() << QByteArray() << 1
            << "ParGen.xml: Error Ethernet!! GATEWAY IP 2 must be between 0 and 255\n";
        QTest::newRow("settings gateway disabled")
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type><Ethernet_GAT2>256</Ethernet_GAT2>"
                          "</Par_Gen>")
            << QByteArray() << QByteArray() << 0 << "";
        // Net_Dev_Id 0x40 is 64, one past 63, so hex text is read as a number.
        QTest::newRow("settings first, then the tables")
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type><Net_Dev_Id>0x40</Net_Dev_Id>"
                          "</Par_Gen>")
            << rx_bad_pgn << QByteArray() << 1
            << "ParGen.xml: Error DeviceNet Slave!! ID Device must be between 0 and 63\n"
               "Receive_Frame.xml: Error in row 3!! PGN must be between 0x00000 and 0xFFFF\n";
        // Rows the editor would not keep are refused, as OK in the editor would ask about them.
        QTest::newRow("rows beyond 16 refused")
            << without << QByteArray() << tx_20 << 1
            << "Send_Frame.xml: The file of this table holds 20 rows, but the table keeps only "
               "16\n";
        QTest::newRow("row 17 counts with Ethernet")
            << with << QByteArray() << tx_20 << 1
            << "Send_Frame.xml: Error in row 17!! Priority must be between 0 and 7\n";
    }

    void check()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, receive);
        QFETCH(QByteArray, send);
        QFETCH(int, code);
        QFETCH(QString, out);
        // Each data row gets its own folder object, and only the files for that row's non-empty
        // columns are written.
        Program_Folder folder;
        if (!parGen.isEmpty())
            folder.write("conf/ParGen.xml", parGen);
        if (!receive.isEmpty())
            folder.write("conf/Receive_Frame.xml", receive);
        if (!send.isEmpty())
            folder.write("conf/Send_Frame.xml", send);
        // Makes sure conf and conf/bin exist even when no XML file is written, as in "no files";
        // bad_arguments shows that a missing folder gives code 2 instead of 0.
        folder.write("conf/bin/.keep", "");
        const Run r = Cli({"check", folder.file("conf")});
        // The output is compared before the code, so a failure shows the differing text first.
        QCOMPARE(r.out, out);
        QCOMPARE(r.code, code);
    }

    // A table that passes check compiles: what the compiler refuses, check refuses with the
    // compiler's text.
    void row_limits_agree_with_compile_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("checkCode");
        QTest::addColumn<int>("compileCode");
        // 56 rows fill the table; 57 rows still compile but check refuses them; 256 rows are
        // refused by both.
        QTest::newRow("56 rows, the table full") << 56 << 0 << 0;
        QTest::newRow("57 rows in the 56-row table") << 57 << 1 << 0;
        QTest::newRow("256 rows") << 256 << 1 << 1;
    }
    void row_limits_agree_with_compile()
    {
        QFETCH(int, rows);
        QFETCH(int, checkCode);
        QFETCH(int, compileCode);
        Program_Folder folder;
        // The settings come from a stored test file, so only the row count of the receive table
        // varies.
        folder.write("conf/ParGen.xml", Read_All(Test_Data("compiler/one_row_each/ParGen.xml")));
        QByteArray xml = "<Receive_Frames>";
        // PGNs run upward from 65000, so even 256 rows end at 65255, below 0xFFFF, and no row
        // fails on its own values.
        for (int i = 0; i < rows; ++i)
            xml += QStringLiteral("<row DataPage=\"0\" PGN=\"%1\" SA=\"0\" TransportProtocol=\"N\" "
                                  "StartByte=\"0\" NumBytes=\"1\" Delete=\"N\" OnRequest=\"N\" "
                                  "OnReq_Time=\"0\" Mnemonic=\"r\"/>")
                       .arg(65000 + i)
                       .toUtf8();
        folder.write("conf/Receive_Frame.xml", xml + "</Receive_Frames>" + Comment);
        const Run compiled = Cli({"compile", folder.file("conf")});
        const Run checked = Cli({"check", folder.file("conf")});
        QCOMPARE(compiled.code, compileCode);
        QCOMPARE(checked.code, checkCode);
        // The compiler's message starts with "error: " (7 characters); mid(7) drops it, and check
        // must print the rest after the file name.
        if (compileCode != 0) {
            QVERIFY(compiled.err.startsWith("error: "));
            QCOMPARE(checked.out, "Receive_Frame.xml: " + compiled.err.mid(7));
        } else if (checkCode != 0) {
            QCOMPARE(checked.out, QStringLiteral("Receive_Frame.xml: The file of this table holds "
                                                 "%1 rows, but the table keeps only 56\n")
                                      .arg(rows));
        }
    }

    void all_and_warnings_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        const QString r3 = "Receive_Frame.xml: Error in row 3!! PGN must be between 0x00000 and "
                           "0xFFFF\n";
        // Row 3 has PGN 70000, above 0xFFFF, and row 4 has SA 256, above 255; without --all only
        // the first failing row, row 3, is printed.
        const QString r4 = "Receive_Frame.xml: Error in row 4!! Source Address must be between 0 and 255\n";
        const QString w1 = "Receive_Frame.xml: warning: row 1: Source address 254 (null) or 255 "
                           "(global) never sends data: enter the address of the node that sends "
                           "this PGN\n";
        // Row 5 gives PGN 0xFEEF (65263) and SA $01 (1), the same page, PGN and address as row 2.
        const QString w5 = "Receive_Frame.xml: warning: row 5: Delete or change this row: the same "
                           "data page, PGN and source address are already in row 2\n";
        // The send row has SA 17 while J1939_Device_ID in the settings is 16.
        const QString t1 = "Send_Frame.xml: warning: row 1: The converter sends with its own "
                           "address: set the source address to 16\n";
        // Errors always come before warnings, and the code stays 1 because errors are present.
        QTest::newRow("as before") << QStringList() << 1 << r3;
        QTest::newRow("every failing row") << QStringList{"--all"} << 1 << r3 + r4;
        QTest::newRow("warnings") << QStringList{"--warnings"} << 1 << r3 + w1 + w5 + t1;
        QTest::newRow("both") << QStringList{"--warnings", "--all"} << 1 << r3 + r4 + w1 + w5 + t1;
    }
    void all_and_warnings()
    {
        QFETCH(QStringList, flags);
        QFETCH(int, code);
        QFETCH(QString, out);
        Program_Folder folder;
        folder.write("conf/ParGen.xml", "<Par_Gen><Device_Type>1</Device_Type>"
                                        "<J1939_Device_ID>16</J1939_Device_ID></Par_Gen>");
        folder.write("conf/Receive_Frame.xml",
                     "<Receive_Frames><row DataPage=\"0\" PGN=\"65262\" SA=\"254\"/>"
                     "<row DataPage=\"0\" PGN=\"65263\" SA=\"1\"/>"
                     "<row DataPage=\"0\" PGN=\"70000\" SA=\"1\"/>"
                     "<row DataPage=\"0\" PGN=\"65264\" SA=\"256\"/>"
                     "<row DataPage=\"0\" PGN=\"0xFEEF\" SA=\"$01\"/></Receive_Frames>");
        folder.write("conf/Send_Frame.xml", "<Send_Frames><row Priority=\"6\" DataPage=\"0\" "
                                            "PGN=\"65265\" SA=\"17\" NumByte=\"8\"/>"
                                            "</Send_Frames>");
        const Run r = Cli(QStringList{"check"} + flags + QStringList{folder.file("conf")});
        QCOMPARE(r.out, out);
        QCOMPARE(r.code, code);
    }

    // With warnings only and no errors, the exit code is 0 even when --warnings and --all are both
    // given.
    void warnings_alone_pass()
    {
        Program_Folder folder;
        folder.write("conf/Receive_Frame.xml",
                     "<Receive_Frames><row DataPage=\"0\" PGN=\"65262\" SA=\"254\"/>"
                     "</Receive_Frames>");
        const Run r = Cli({"check", "--warnings", "--all", folder.file("conf")});
        QVERIFY2(r.out.startsWith("Receive_Frame.xml: warning: row 1: "), qPrintable(r.out));
        QCOMPARE(r.code, 0);
    }

    void not_well_formed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lines");
        // The send table is cut off inside its first tag, so exactly one line is printed.
        QTest::newRow("send table")
            << "Send_Frame.xml" << QByteArray("<Receive_Frames><row Priority=\"1\"") << 1;
        // The frame editors read the device type from it too, so none of the three would open.
        QTest::newRow("settings") << "ParGen.xml"
                                  << QByteArray("<Par_Gen><Device_Type>1</Device_Type>") << 3;
    }

    void not_well_formed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(int, lines);
        Program_Folder folder;
        folder.write("conf/" + file, content);
        const Run r = Cli({"check", folder.file("conf")});
        QCOMPARE(r.code, 1);
        // SkipEmptyParts drops the empty part after the final newline, so lines counts only
        // printed messages.
        const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), lines);
        QVERIFY2(out.first().startsWith(file + ": "), qPrintable(r.out));
        QVERIFY2(out.first().contains("line 1"), qPrintable(r.out));
    }

    void bad_arguments()
    {
        Program_Folder folder;
        // No folder argument, an unknown flag such as --every, and a folder that does not exist
        // all give code 2; the last prints on err and nothing on out.
        QCOMPARE(Cli({"check"}).code, 2);
        QCOMPARE(Cli({"check", "--every", folder.path()}).code, 2);
        const Run missing = Cli({"check", folder.file("nowhere")});
        QCOMPARE(missing.code, 2);
        QVERIFY(missing.out.isEmpty());
        QVERIFY(!missing.err.isEmpty());
    }
};

// Builds main without a GUI application; the moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_checkcommand)
#include "tst_checkcommand.moc"
