/*
 * Tests the CSV export and import of receive and transmit frame tables. Stored XML frame files are
 * read into rows, flattened into cells by Cells, written as CSV by Csv_Text, parsed back by
 * Read_Csv_Table and turned into XML again through Rows. Data-driven slots cover the header line,
 * separator detection, column reordering, unknown columns, lenient parsing of hand-edited files
 * and check-box spellings, and the exact error text for malformed input. Error_Of turns a thrown
 * App_Error into its text, so failures compare as strings and an empty string means the import
 * worked.
 */
#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "configurations/CsvTable.h"

#include <QLocale>
#include <QTest>

namespace {

// Appended after both XML files; roundTrip compares bytes, so the XML writers must reproduce this
// trailing comment exactly.
const QByteArray Comment = "<!--SW_VERSION = 2.000-->";
const QByteArray Bom = "\xEF\xBB\xBF";

// Texts a spreadsheet round trip tends to spoil: outer blanks, separators, quotes, line
// breaks, accents, untouched (empty) check boxes.
const QByteArray Receive_File =
    "<Receive_Frames>"
    "<row DataPage=\"0\" PGN=\" 0xFEF1\" SA=\"0\" TransportProtocol=\"\" StartByte=\"\" "
    "NumBytes=\"\" Delete=\"Y\" OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"CCVS, speed\"/>"
    "<row DataPage=\"1\" PGN=\"61444\" SA=\"$FE\" TransportProtocol=\"Y\" StartByte=\"8\" "
    "NumBytes=\"4 \" Delete=\"N\" OnRequest=\"Y\" OnReq_Time=\"250\" "
    "Mnemonic=\"Drehzahl &quot;Motor&quot; ü;é&#10;zweite Zeile\"/>"
    "</Receive_Frames>" +
    Comment;
// The root element here is also named Receive_Frames, so the byte comparison in roundTrip requires
// Send_Frames_Xml to emit that same root.
const QByteArray Send_File =
    "<Receive_Frames>"
    "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0x80\" NumByte=\"8\" OnRequest=\"\" "
    "DataChange=\"Y\" OnTimer=\"N\" OnTimer_Time=\"1000\" Mnemonic=\"\"/>"
    "<row Priority=\"3\" DataPage=\"1\" PGN=\"0\" SA=\"17\" NumByte=\"\" OnRequest=\"N\" "
    "DataChange=\"N\" OnTimer=\"Y\" OnTimer_Time=\"10\" Mnemonic=\"&#9; tab;semi\"/>"
    "</Receive_Frames>" +
    Comment;

// Flattens each row into Row::Count strings in field(i) order, which is the column order of the
// layouts and of the expected cell lists below.
template <typename Row> QList<QStringList> Cells(const QList<Row>& rows)
{
    QList<QStringList> out;
    for (const Row& r : rows) {
        QStringList c;
        for (int i = 0; i < Row::Count; ++i)
            c << r.field(i);
        out << c;
    }
    return out;
}

// Inverse of Cells; c[i] is indexed up to Row::Count with no size check, so every inner list must
// hold at least that many cells, as rows read through a full layout do.
template <typename Row> QList<Row> Rows(const QList<QStringList>& cells)
{
    QList<Row> out;
    for (const QStringList& c : cells) {
        Row r;
        for (int i = 0; i < Row::Count; ++i)
            r.field(i) = c[i];
        out << r;
    }
    return out;
}

// The file name passed here is the one that every expected message in malformed_data begins with.
QString Error_Of(const QByteArray& csv, const Csv_Layout& layout)
{
    try {
        Read_Csv_Table(csv, QStringLiteral("rows.csv"), layout);
    } catch (const App_Error& e) {
        return e.text();
    }
    return {};
}

} // namespace

class tst_csvtable final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The receive flag picks the layout, the XML reader and the XML writer in roundTrip.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("receive") << true << Receive_File;
        QTest::newRow("transmit") << false << Send_File;
    }

    // Stored file -> CSV -> stored file gives the same bytes.
    void roundTrip()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, file);
        // The temporary folder and the file in it are removed when dir goes out of scope at the
        // end of the slot.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        const Csv_Layout layout = receive ? Receive_Csv_Layout() : Send_Csv_Layout();
        const QList<QStringList> cells =
            receive ? Cells(Read_Receive_Frames(path)) : Cells(Read_Send_Frames(path));
        const QByteArray csv = Csv_Text(layout, cells);
        QVERIFY(csv.startsWith(Bom));
        const Csv_Import back = Read_Csv_Table(csv, QStringLiteral("t.csv"), layout);
        QCOMPARE(back.rows, cells);
        QCOMPARE(back.separator, QChar(u','));
        // unknown collects header titles that match no column of the layout; an exported file must
        // produce none.
        QVERIFY(back.unknown.isEmpty());
        const QByteArray xml = receive ? Receive_Frames_Xml(Rows<Receive_Frame_Row>(back.rows))
                                       : Send_Frames_Xml(Rows<Send_Frame_Row>(back.rows));
        // Byte equality covers attribute order, entity escaping of quotes, line breaks and tabs,
        // blanks kept around values such as " 0xFEF1" and "4 ", and the trailing comment.
        QCOMPARE(xml, file);
    }

    void header()
    {
        // An empty table still yields the BOM and the header line, ended by CR LF.
        const QByteArray csv = Csv_Text(Send_Csv_Layout(), {});
        QCOMPARE(csv, Bom + "Priority,Data Page,PGN,Source Address,Num Byte,On Request,"
                            "Data Change,On Timer,Time(ms),Mnemonic\r\n");
        // Empty cells stay bare, and a cell holding a quote is wrapped in quotes with the quote
        // doubled: a"b becomes "a""b".
        QCOMPARE(Csv_Text(Receive_Csv_Layout(), {{"0", "1", "2", "", "", "", "", "", "", "a\"b"}}),
                 Bom + "Data Page,PGN,Source Address,Transport Protocol,Start Byte,Num Bytes,"
                       "Cancel Data,On Request,Time(ms),Mnemonic\r\n0,1,2,,,,,,,\"a\"\"b\"\r\n");
    }

    void import_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QList<QStringList>>("rows");
        // Expected rows are in layout order whatever the CSV column order. A missing column gets a
        // default: in the first row below, Transport Protocol, Cancel Data and On Request become
        // N, Time(ms) becomes 1000, and Start Byte and Num Bytes stay empty. "Comment" lands in
        // unknown and its cell 1,5 is dropped, and the all-empty line ;;;; yields no row.
        QTest::addColumn<QStringList>("unknown");

        // As a European spreadsheet saves it: semicolons, a BOM, decimal commas left alone,
        // columns in its own order, a column of its own, no line break at the end.
        QTest::newRow("semicolon with BOM")
            << Bom + "Mnemonic;PGN;Data Page;Source Address;Comment\r\n"
                     "Geschwindigkeit \xC3\xBC;0xFEF1;0;0;1,5\r\n"
                     ";;;;\r\n"
                     "\"Temp; Öl\";65262;0;0;"
            << QChar(u';')
            << QList<QStringList>{{"0", "0xFEF1", "0", "N", "", "", "N", "N", "1000",
                                   "Geschwindigkeit ü"},
                                  {"0", "65262", "0", "N", "", "", "N", "N", "1000", "Temp; Öl"}}
            << QStringList{"Comment"};
        // Titles match regardless of case ("pgn"), and attribute names such as SA, DataPage and
        // NumBytes are accepted. Lines end in LF only, and without a BOM the bytes are taken as
        // Windows-1252, as the expected Mnemonic shows.
        QTest::newRow("tab, attribute names, no BOM, Windows-1252")
            << QByteArray("pgn\tSA\tDataPage\tNumBytes\tMnemonic\n"
                          "61444\t0\t0\t8\tw\xE4rme \x80\n")
            << QChar(u'\t')
            << QList<QStringList>{{"0", "61444", "0", "N", "", "8", "N", "N", "1000", "wärme €"}}
            << QStringList{};
        // A quoted cell may span a line break, which is kept as CR LF inside the cell. Four quotes
        // make a cell holding one quote, and absent Data Page and Source Address stay empty.
        QTest::newRow("comma, quoted line break, CR LF")
            << QByteArray("PGN,Mnemonic\r\n1,\"a\r\nb\"\r\n2,\"\"\"\"\r\n") << QChar(u',')
            << QList<QStringList>{{"", "1", "", "N", "", "", "N", "N", "1000", "a\r\nb"},
                                  {"", "2", "", "N", "", "", "N", "N", "1000", "\""}}
            << QStringList{};
    }

    // Hand-edited and spreadsheet-saved files: quotes inside cells, a BOM spoiled by a
    // spreadsheet, ticks written in the ways people write them.
    void lenient_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QList<QStringList>>("rows");

        // A quote that does not start a cell is kept as a literal character and does not open a
        // quoted cell.
        QTest::newRow("quote inside a cell")
            << QByteArray("PGN,Mnemonic\n1,Oil \"press\"\n2,5\" pipe\n")
            << QList<QStringList>{{"", "1", "", "N", "", "", "N", "N", "1000", "Oil \"press\""},
                                  {"", "2", "", "N", "", "", "N", "N", "1000", "5\" pipe"}};
        // The leading bytes the row names as a spoiled BOM are dropped, so the first title still
        // matches Data Page.
        QTest::newRow("BOM read as Windows-1252, saved as UTF-8")
            << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF"
                          "Data Page;PGN;Source Address\r\n0;1;2\r\n")
            << QList<QStringList>{{"0", "1", "2", "N", "", "", "N", "N", "1000", ""}};
        // Both BOMs are stripped before the header is read.
        QTest::newRow("two BOMs") << Bom + Bom + "PGN\n7\n"
                                  << QList<QStringList>{
                                         {"", "7", "", "N", "", "", "N", "N", "1000", ""}};
        // Only PGN and check-box columns are given, so every other column takes its default.
        const QByteArray head = "PGN;Transport Protocol;Cancel Data;On Request\n";
        // 1 and x become Y, 0 and no become N, and blanks and case are ignored, as in " YES ". A
        // present but empty tick stays empty instead of taking the N default.
        QTest::newRow("ticks: 1/0, x/empty, yes/no")
            << head + "1;1;0;\n2;x;;no\n3; YES ;No;y\n"
            << QList<QStringList>{{"", "1", "", "Y", "", "", "N", "", "1000", ""},
                                  {"", "2", "", "Y", "", "", "", "N", "1000", ""},
                                  {"", "3", "", "Y", "", "", "N", "Y", "1000", ""}};
        // TRUE, ja, oui and both accented sì/sí spellings become Y, while false, Nein, non and N
        // become N.
        QTest::newRow("ticks: true/false and the shipped languages")
            << head + "1;TRUE;false;ja\n2;Nein;oui;non\n3;s\xC3\xAC;s\xC3\xAD;N\n"
            << QList<QStringList>{{"", "1", "", "Y", "", "", "N", "Y", "1000", ""},
                                  {"", "2", "", "N", "", "", "Y", "N", "1000", ""},
                                  {"", "3", "", "Y", "", "", "Y", "N", "1000", ""}};
    }

    // Error_Of is checked first, so a failing case reports the message instead of letting the
    // exception escape the slot.
    void lenient()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(Error_Of(csv, Receive_Csv_Layout()), QString());
        QCOMPARE(Read_Csv_Table(csv, QStringLiteral("rows.csv"), Receive_Csv_Layout()).rows, rows);
    }

    // Semicolons where the decimal separator is a comma: the cells holding one are quoted, and
    // the file reads back as it was.
    void semicolonExport()
    {
        const QList<QStringList> rows = {
            {"6", "0", "0xFEF1", "0x80", "8", "", "Y", "N", "1000", "a;b"},
            {"3", "1", "0", "17", "", "N", "N", "Y", "10", "c,d"}};
        // Only the cell containing the separator is quoted ("a;b"); "c,d" holds a comma and stays
        // bare.
        const QByteArray csv = Csv_Text(Send_Csv_Layout(), rows, QLatin1Char(';'));
        QCOMPARE(csv, Bom + "Priority;Data Page;PGN;Source Address;Num Byte;On Request;"
                            "Data Change;On Timer;Time(ms);Mnemonic\r\n"
                            "6;0;0xFEF1;0x80;8;;Y;N;1000;\"a;b\"\r\n"
                            "3;1;0;17;;N;N;Y;10;c,d\r\n");
        const Csv_Import back = Read_Csv_Table(csv, QStringLiteral("t.csv"), Send_Csv_Layout());
        // The semicolon is detected from the file itself; Read_Csv_Table is given no separator.
        QCOMPARE(back.separator, QChar(u';'));
        QCOMPARE(back.rows, rows);
    }

    // A locale with a decimal comma gives ';' and one with a decimal point gives ','.
    void systemSeparator()
    {
        // Holds the current default locale so it can be set back after the two changes.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(Csv_System_Separator(), QChar(u';'));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Csv_System_Separator(), QChar(u','));
        QLocale::setDefault(saved);
    }

    void import()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QChar, separator);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, unknown);
        const Csv_Import r = Read_Csv_Table(csv, QStringLiteral("rows.csv"), Receive_Csv_Layout());
        QCOMPARE(r.separator, separator);
        QCOMPARE(r.rows, rows);
        QCOMPARE(r.unknown, unknown);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::newRow("open quote") << QByteArray("PGN,Mnemonic\n1,a\n2,\"open\nstill\n")
                                    << "rows.csv, line 3: a quoted cell is not closed";
        QTest::newRow("cells") << QByteArray("PGN,Mnemonic\r\n1,a\r\n2,b,c\r\n")
                               << "rows.csv, line 3: 3 cells, expected 2 as in the header";
        QTest::newRow("after quote") << QByteArray("PGN;Mnemonic\n1;a\n\"x\" y;b\n")
                                     << "rows.csv, line 3: text after the closing quote of a cell";
        QTest::newRow("key cell") << QByteArray("PGN;Mnemonic\n1;a\n\n ;b\n")
                                  << "rows.csv, line 4: the cell \"PGN\" is blank; a row "
                                     "without it would end the table";
        QTest::newRow("no key column") << QByteArray("Mnemonic;Data Page\na;0\n")
                                       << "rows.csv, line 1: expected a column \"PGN\"";
        // "PGN" and "pgn" count as the same column because titles match regardless of case.
        QTest::newRow("twice") << QByteArray("PGN,pgn\n1,2\n")
                               << "rows.csv, line 1: the column \"PGN\" is given twice";
        // Here the unknown title is named in the error together with the missing column, whereas
        // "Comment" in import_data was only listed in unknown.
        QTest::newRow("misspelt title")
            << QByteArray("PGN;Data Pge;Source Address\n1;0;0\n")
            << "rows.csv, line 1: expected a column \"Data Page\"; not a column of the table: "
               "\"Data Pge\"";
        QTest::newRow("tick of another kind")
            << QByteArray("PGN;Data Page;Source Address;Cancel Data\n1;0;0;ja\n2;0;0;vielleicht\n")
            << "rows.csv, line 3: row 2, column \"Cancel Data\": \"vielleicht\" is no check-box "
               "value (Y/N, 1/0, x/empty, yes/no, true/false, ja/nein, oui/non, sì/no, sí/no)";
        QTest::newRow("empty") << QByteArray(Bom)
                               << "rows.csv, line 1: expected a header line "
                                  "with the column titles";
    }

    // Every malformed case uses the receive layout, whose key column is PGN.
    void malformed()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        QCOMPARE(Error_Of(csv, Receive_Csv_Layout()), error);
    }
};

QTEST_GUILESS_MAIN(tst_csvtable)
#include "tst_csvtable.moc"
