/*
 * Runs the command-line tool's import and export of the receive and transmit frame tables against
 * folders built for each case. It compares the exit code, standard output, standard error and the
 * stored XML byte for byte. ParGen.xml with Device_Type 1 or 0 gives the rows named full or
 * reduced, and every XML file ends in the same version comment. Sources are CSV files, comma or
 * semicolon separated, and DBC files from the test data, optionally narrowed with --messages and
 * --sa. Refused imports must leave both table files exactly as stored, and they exit with 1, or
 * with 2 for a bad argument.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

using Run = Cli_Text_Run;

// Runs the tool with args and returns its exit code and its captured output and error text as a
// Run.
Run Cli(const QStringList& args)
{
    return Run_Cli_Text(args);
}

// Every table file and ParGen.xml here ends with this comment. The round trip shows that export
// followed by import keeps it.
const QByteArray Comment = "<!--SW_VERSION = 2.000-->";
const QByteArray Bom = "\xEF\xBB\xBF";
// Device_Type 0 is used by the rows named "reduced", and 1 by those named "full".
const QByteArray Without_Ethernet = "<Par_Gen><Device_Type>0</Device_Type></Par_Gen>" + Comment;
const QByteArray With_Ethernet = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>" + Comment;

// Hidden cells that the reduced table keeps untouched, texts a spreadsheet tends to spoil.
const QByteArray Receive_File =
    "<Receive_Frames>"
    "<row DataPage=\"0\" PGN=\" 0xFEF1\" SA=\"0x11\" TransportProtocol=\"\" StartByte=\"5000\" "
    "NumBytes=\"\" Delete=\"Y\" OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"Geschwindigkeit, "
    "&quot;Rad&quot; &#10;ü\"/>"
    "<row DataPage=\"1\" PGN=\"61444\" SA=\"0\" TransportProtocol=\"Y\" StartByte=\"\" "
    "NumBytes=\"4\" Delete=\"N\" OnRequest=\"Y\" OnReq_Time=\"250\" Mnemonic=\"\"/>"
    "</Receive_Frames>" +
    Comment;
// The transmit table is stored under the same Receive_Frames root element as the receive table.
// Its Mnemonic cells hold a semicolon, and a tab character reference followed by a blank.
const QByteArray Send_File =
    "<Receive_Frames>"
    "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0x80\" NumByte=\"\" OnRequest=\"\" "
    "DataChange=\"Y\" OnTimer=\"N\" OnTimer_Time=\"1000\" Mnemonic=\"a;b\"/>"
    "<row Priority=\"3\" DataPage=\"1\" PGN=\"0\" SA=\"17\" NumByte=\"8\" OnRequest=\"N\" "
    "DataChange=\"N\" OnTimer=\"Y\" OnTimer_Time=\"10\" Mnemonic=\"&#9;x \"/>"
    "</Receive_Frames>" +
    Comment;

// Returns the path of a DBC file in the test data folder.
QString Dbc(const QString& name)
{
    return Test_Data(QStringLiteral("dbc/") + name);
}

} // namespace

class tst_tablecommands final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every case needs SW38591_CLI to be set, so a failure here stops the run before any test.
    void initTestCase() { QVERIFY(!qEnvironmentVariableIsEmpty("SW38591_CLI")); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QByteArray>("content");
        // The reduced table does not check the hidden cells, so the transmit row with an empty
        // Num Byte only passes there.
        QTest::newRow("receive, full") << "receive"
                                       << "Receive_Frame.xml" << With_Ethernet
                                       << QByteArray(Receive_File).replace("5000", "3");
        QTest::newRow("receive, reduced")
            << "receive"
            << "Receive_Frame.xml" << Without_Ethernet << Receive_File;
        QTest::newRow("transmit, full")
            << "transmit"
            << "Send_Frame.xml" << With_Ethernet
            << QByteArray(Send_File).replace("NumByte=\"\"", "NumByte=\"0\"");
        QTest::newRow("transmit, reduced") << "transmit"
                                           << "Send_Frame.xml" << Without_Ethernet << Send_File;
    }

    // export, then import into an empty configuration of the same device type: the same file.
    void roundTrip()
    {
        QFETCH(QString, table);
        QFETCH(QString, file);
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, content);
        Program_Folder folder;
        folder.write("a/ParGen.xml", parGen);
        folder.write("a/" + file, content);
        folder.write("b/ParGen.xml", parGen);
        const QString csv = folder.file("t.csv");
        Run r = Cli({"export", folder.file("a"), "--table", table, "--csv", csv});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // Each test file holds two rows, and the reported path uses native separators.
        QCOMPARE(r.out, "exported 2 rows to " + QDir::toNativeSeparators(csv) + "\n");
        // The exported CSV opens with the Bom bytes.
        QVERIFY(folder.read("t.csv").startsWith(Bom));
        // b holds only ParGen.xml, so the import builds the table from the CSV alone. The result
        // must equal a's file byte for byte, hidden cells and comment included.
        r = Cli({"import", folder.file("b"), "--table", table, "--csv", csv});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(folder.read("b/" + file), content);
    }

    // As a European spreadsheet saves it; --append puts the rows after the stored ones.
    void semicolonCsv()
    {
        Program_Folder folder;
        folder.write("c/ParGen.xml", With_Ethernet);
        // c holds one stored row, so the appended rows are numbered from 2.
        folder.write("c/Receive_Frame.xml",
                     "<Receive_Frames><row DataPage=\"0\" PGN=\"65262\" SA=\"0\" "
                     "TransportProtocol=\"N\" StartByte=\"\" NumBytes=\"\" Delete=\"N\" "
                     "OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"ET1\"/></Receive_Frames>" +
                         Comment);
        folder.write("rows.csv", Bom + "Mnemonic;PGN;Source Address;Data Page;Notiz\r\n"
                                       "\"Drehzahl; Motor\";0xF004;0;0;1,5\r\n"
                                       ";;;;\r\n"
                                       "K\xC3\xBChlung;0xFEEE;3;0;\r\n");
        const Run r = Cli({"import", folder.file("c"), "--table", "receive", "--csv",
                           folder.file("rows.csv"), "--append"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // The engine's source address 0 is no advice: the converter's own address is the
        // default 0 here, which the editors point out once, not on every engine row.
        QCOMPARE(r.out, "warning: the column \"Notiz\" is not one of the table's; it is not "
                        "imported\nrow 2: from line 2\nrow 3: from line 4\n");
        // Cells missing from the CSV take the values shown: TransportProtocol N, Delete N,
        // OnReq_Time 1000, and empty StartByte and NumBytes. The PGN keeps its hex text, and the
        // quoted mnemonic loses its quotes but keeps its semicolon.
        QCOMPARE(folder.read("c/Receive_Frame.xml"),
                 "<Receive_Frames><row DataPage=\"0\" PGN=\"65262\" SA=\"0\" "
                 "TransportProtocol=\"N\" StartByte=\"\" NumBytes=\"\" Delete=\"N\" "
                 "OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"ET1\"/>"
                 "<row DataPage=\"0\" PGN=\"0xF004\" SA=\"0\" TransportProtocol=\"N\" "
                 "StartByte=\"\" NumBytes=\"\" Delete=\"N\" OnRequest=\"N\" OnReq_Time=\"1000\" "
                 "Mnemonic=\"Drehzahl; Motor\"/>"
                 "<row DataPage=\"0\" PGN=\"0xFEEE\" SA=\"3\" TransportProtocol=\"N\" "
                 "StartByte=\"\" NumBytes=\"\" Delete=\"N\" OnRequest=\"N\" OnReq_Time=\"1000\" "
                 "Mnemonic=\"Kühlung\"/></Receive_Frames>" +
                     Comment);
    }

    void dbc_data()
    {
        // The options are appended to the import command after the DBC path.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("rows"); // the stored rows after the import

        // Without --sa, each row takes its source address from the identifier's low byte. For
        // example, 0x0CF00400 gives PGN 0xF004 and address 0, and 0x18FEF1FE gives 254, which
        // draws the note and the warning for row 2. TSC1's PGN 0x0000 carries destination 0, not
        // 255 or 33, so it draws the warning for row 3.
        QTest::newRow("receive, all that fit")
            << QStringList{"--table", "receive"}
            << "row 1: EEC1, identifier 0x0CF00400, PGN 0xF004 (61444), 8 bytes\n"
               "row 2: CCVS, identifier 0x18FEF1FE, PGN 0xFEF1 (65265), 8 bytes\n"
               "note: row 2: source address 254 is the file's placeholder (null address); "
               "choose the one to use\n"
               "row 3: TSC1, identifier 0x0C000003, PGN 0x0000 (0), 8 bytes\n"
               "row 4: PropDP1, identifier 0x19FE1021, PGN 0xFE10 (65040), 6 bytes\n"
               "skipped ExtDataPage: the extended data page bit is set (identifier 0x1AFE1105)\n"
               "skipped Diag11bit: standard 11-bit frame 0x123; the tables hold J1939 frames "
               "only\n"
               "skipped DM1: larger than the table allows: 1785 bytes, at most 455\n"
               "row 5: ET1, identifier 0x18FEEE00, PGN 0xFEEE (65262), 8 bytes\n"
               "warning: row 2: Source address 254 (null) or 255 (global) never sends data: "
               "enter the address of the node that sends this PGN\n"
               "warning: row 3: PDU1 PGN sent to another node: the converter receives it only "
               "when its low byte (the destination address) is 255 or the converter's own "
               "address 33\n"
            << QByteArray("<row DataPage=\"0\" PGN=\"0xF004\" SA=\"0\" TransportProtocol=\"N\" "
                          "StartByte=\"0\" NumBytes=\"8\" Delete=\"N\" OnRequest=\"N\" "
                          "OnReq_Time=\"1000\" Mnemonic=\"EEC1\"/>");
        // --sa 0x21 replaces each identifier's low byte, so 0x18FEF1FE becomes 0x18FEF121, and the
        // address is stored as decimal 33. The two chosen messages come out in the file's order
        // (CCVS, then ET1), not in the order of the option.
        QTest::newRow("transmit, chosen, one source address")
            << QStringList{"--table", "transmit", "--messages", "ET1,CCVS", "--sa", "0x21"}
            << "row 1: CCVS, identifier 0x18FEF121, PGN 0xFEF1 (65265), 8 bytes\n"
               "row 2: ET1, identifier 0x18FEEE21, PGN 0xFEEE (65262), 8 bytes\n"
            << QByteArray("<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"33\" "
                          "NumByte=\"8\" OnRequest=\"N\" DataChange=\"N\" OnTimer=\"N\" "
                          "OnTimer_Time=\"1000\" Mnemonic=\"CCVS\"/>");
    }

    void dbc()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        QFETCH(QByteArray, rows);
        Program_Folder folder;
        // The converter's own address 0x21, peer-to-peer on: the advice is about row 2 alone.
        folder.write("c/ParGen.xml", "<Par_Gen><Device_Type>1</Device_Type><PeerToPeer>1"
                                     "</PeerToPeer><J1939_Device_ID>33</J1939_Device_ID>"
                                     "</Par_Gen>" +
                                         Comment);
        const Run r =
            Cli(QStringList{"import", folder.file("c"), "--dbc", Dbc("engine_cp1252_crlf.dbc")} +
                options);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, out);
        // options[1] is the table name, since every options list starts with --table.
        const QString file = options[1] == "receive" ? "c/Receive_Frame.xml" : "c/Send_Frame.xml";
        // Only the first stored row is compared. Both table files open with a Receive_Frames
        // element.
        QVERIFY(folder.read(file).startsWith("<Receive_Frames>" + rows));
    }

    // Nothing is written when the input cannot be read, a check fails or the rows do not fit.
    void refused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        // A parse error names the input file with native separators and the line where parsing
        // stopped, and nothing goes to standard output.
        QTest::newRow("malformed DBC")
            << QStringList{"--table", "receive", "--dbc", Dbc("missing_colon.dbc")} << QByteArray()
            << 1 << QString()
            << "error: " + QDir::toNativeSeparators(Dbc("missing_colon.dbc")) + ", line 8: expected ':', found '8'\n";
        // "CSV" stands for rows.csv, which refused() writes from the csv column. The DBC rows
        // below use the same file for their DBC text.
        QTest::newRow("malformed CSV") << QStringList{"--table", "receive", "--csv", "CSV"}
                                       << QByteArray("PGN,Mnemonic\n1,a\n2,\"b\n") << 1 << QString()
                                       << "error: CSV, line 3: a quoted cell is not closed\n";
        // 0x1FEF1 is above 0xFFFF, so row 2 fails the table check after both rows were read. The
        // check's message goes to standard output and the refusal to standard error.
        QTest::newRow("check fails")
            << QStringList{"--table", "transmit", "--csv", "CSV"}
            << QByteArray("Priority;PGN;Data Page;Source Address\n6;0xFEF1;0;0\n6;0x1FEF1;0;0\n")
            << 1
            << "row 1: from line 2\nrow 2: from line 3\n"
               "Send_Frame.xml: Error in row 2!! PGN must be between 0x00000 and 0xFFFF\n"
            << "error: nothing imported; CONF/Send_Frame.xml is unchanged\n";
        // An import that imports nothing leaves the table as it was, and says why.
        QTest::newRow("CSV of titles only")
            << QStringList{"--table", "receive", "--csv", "CSV"}
            << QByteArray("Data Page,PGN,Source Address\r\n") << 1 << QString()
            << "error: nothing imported: the file holds no row; CONF/Receive_Frame.xml is "
               "unchanged\n";
        // Message ids 291 and 1024 are reported as standard 11-bit frames 0x123 and 0x400, so
        // neither message gives a row of the table.
        QTest::newRow("DBC of 11-bit messages")
            << QStringList{"--table", "receive", "--dbc", "CSV"}
            << QByteArray("VERSION \"\"\nNS_ :\n\tVAL_TABLE_\nBS_:\nBU_: A\n"
                          "BO_ 291 Diag: 8 A\nBO_ 1024 Other: 8 A\n")
            << 1
            << "skipped Diag: standard 11-bit frame 0x123; the tables hold J1939 frames only\n"
               "skipped Other: standard 11-bit frame 0x400; the tables hold J1939 frames only\n"
            << "error: nothing imported: no message of the file gives a row of the table; "
               "CONF/Receive_Frame.xml is unchanged\n";
        QTest::newRow("DBC without messages")
            << QStringList{"--table", "transmit", "--dbc", "CSV"}
            << QByteArray("VERSION \"\"\nBU_: A\n") << 1 << QString()
            << "error: nothing imported: the file holds no message; CONF/Send_Frame.xml is "
               "unchanged\n";
        QTest::newRow("chosen message with no row")
            << QStringList{"--table",    "receive",  "--dbc", Dbc("engine_cp1252_crlf.dbc"),
                           "--messages", "Diag11bit"}
            << QByteArray() << 1
            << "skipped Diag11bit: standard 11-bit frame 0x123; the tables hold J1939 frames "
               "only\n"
            << "error: nothing imported: no message of the file gives a row of the table; "
               "CONF/Receive_Frame.xml is unchanged\n";
        // With --append, the 55 stored rows leave one row and 400 bytes. Two 8-byte messages need
        // 2 rows but only 16 bytes, so the row count refuses them.
        QTest::newRow("chosen messages do not fit")
            << QStringList{"--table",  "receive",    "--dbc",    Dbc("engine_cp1252_crlf.dbc"),
                           "--append", "--messages", "EEC1,CCVS"}
            << QByteArray() << 1 << QString()
            << "error: the chosen messages need 2 rows and 16 bytes; the table has 1 rows left "
               "and 400 bytes of its budget\n";
        // An unknown message name counts as a bad argument, so the exit code is 2 and the text
        // starts with the tool's name and the command.
        QTest::newRow("unknown message")
            << QStringList{"--table",    "receive",  "--dbc", Dbc("engine_cp1252_crlf.dbc"),
                           "--messages", "EEC1,Nope"}
            << QByteArray() << 2 << QString()
            << "sw38591-cli import: no message named Nope in " +
                   QDir::toNativeSeparators(Dbc("engine_cp1252_crlf.dbc")) + "\n";
    }

    void refused()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, csv);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Program_Folder folder;
        folder.write("c/ParGen.xml", With_Ethernet);
        // 55 rows of 1 byte: one row and 400 bytes left.
        QByteArray stored = "<Receive_Frames>";
        // PGNs 0 to 54, each with NumBytes 1, use 55 bytes of the 455-byte budget that the DBC
        // test reports.
        for (int i = 0; i < 55; ++i)
            stored += "<row DataPage=\"0\" PGN=\"" + QByteArray::number(i) +
                      "\" SA=\"1\" NumBytes=\"1\"/>";
        stored += "</Receive_Frames>" + Comment;
        folder.write("c/Receive_Frame.xml", stored);
        folder.write("c/Send_Frame.xml", Send_File);
        folder.write("rows.csv", csv);
        // Only an option that is exactly "CSV" becomes the path of rows.csv.
        options.replaceInStrings(QRegularExpression("^CSV$"), folder.file("rows.csv"));
        const Run r = Cli(QStringList{"import", folder.file("c")} + options);
        QCOMPARE(r.out, out);
        // Every "CSV" and "CONF/" in the expected error becomes the real path with native
        // separators.
        QCOMPARE(r.err, QString(err)
                            .replace("CSV", QDir::toNativeSeparators(folder.file("rows.csv")))
                            .replace("CONF/", QDir::toNativeSeparators(folder.file("c") + '/')));
        // QTEST compares the exit code with the row's code column.
        QTEST(r.code, "code");
        // Both table files must be unchanged byte for byte, whichever check refused the import.
        QCOMPARE(folder.read("c/Receive_Frame.xml"), stored);
        QCOMPARE(folder.read("c/Send_Frame.xml"), Send_File);
    }

    // The separator spreadsheets expect where the decimal separator is a comma; the file read
    // back gives the stored table byte for byte.
    void semicolonExport()
    {
        Program_Folder folder;
        folder.write("a/ParGen.xml", Without_Ethernet);
        folder.write("a/Send_Frame.xml", Send_File);
        folder.write("b/ParGen.xml", Without_Ethernet);
        const QString csv = folder.file("t.csv");
        Run r = Cli({"export", folder.file("a"), "--table", "transmit", "--csv", csv, "--separator",
                     "semicolon"});
        QCOMPARE(r.code, 0);
        // After the Bom bytes, the header lists the columns in the stored attribute order,
        // separated by semicolons.
        QVERIFY(folder.read("t.csv").startsWith(Bom + "Priority;Data Page;PGN;"));
        // The mnemonic a;b holds the separator, so it is quoted, and rows end in CRLF.
        QVERIFY(folder.read("t.csv").contains(";\"a;b\"\r\n"));
        // The import gets no --separator and still reads the semicolon file back to the stored
        // bytes.
        r = Cli({"import", folder.file("b"), "--table", "transmit", "--csv", csv});
        QCOMPARE(r.code, 0);
        QCOMPARE(folder.read("b/Send_Frame.xml"), Send_File);
        // "tab" is refused as a bad argument with exit code 2.
        r = Cli({"export", folder.file("a"), "--table", "transmit", "--csv", csv, "--separator",
                 "tab"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("--separator takes comma or semicolon"));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        // "C" stands for the folder. Each row misuses the options, from a missing or unknown
        // --table to --sa with a CSV or with 256.
        QTest::newRow("no table") << QStringList{"import", "C", "--csv", "x.csv"};
        QTest::newRow("bad table") << QStringList{"export", "C", "--table", "rx", "--csv", "x"};
        QTest::newRow("both sources")
            << QStringList{"import", "C", "--table", "receive", "--csv", "x", "--dbc", "y"};
        QTest::newRow("no source") << QStringList{"import", "C", "--table", "receive"};
        QTest::newRow("--sa with CSV")
            << QStringList{"import", "C", "--table", "receive", "--csv", "x", "--sa", "1"};
        QTest::newRow("--sa too large")
            << QStringList{"import", "C", "--table", "receive", "--dbc", "y", "--sa", "256"};
        QTest::newRow("export without --csv") << QStringList{"export", "C", "--table", "receive"};
    }

    void usage()
    {
        QFETCH(QStringList, args);
        Program_Folder folder;
        folder.write("C/ParGen.xml", With_Ethernet);
        // Only an argument that is exactly "C" becomes the folder path.
        args.replaceInStrings(QRegularExpression("^C$"), folder.file("C"));
        const Run r = Cli(args);
        QCOMPARE(r.code, 2);
        // The usage text names the command given as the first argument.
        QVERIFY(r.err.contains("Usage: sw38591-cli " + args[0]));
        // A usage error must not create a table file.
        QVERIFY(!QFileInfo::exists(folder.file("C/Receive_Frame.xml")));
    }
};

QTEST_GUILESS_MAIN(tst_tablecommands)
#include "tst_tablecommands.moc"
