/*
 * Checks the input limits. Oversized files of each kind are refused from their size alone, and a
 * file exactly at the CSV limit is still read. XML nested past Xml_Depth_Limit is refused with a
 * depth message, while badly formed XML keeps the parser's own reason. Error_Of turns a thrown
 * App_Error into its text, Sparse makes large files by resizing, and Nested builds the deep
 * documents.
 */
#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "configurations/CsvTable.h"
#include "configurations/DbcFile.h"
#include "configurations/InputLimits.h"
#include "configurations/XmlFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Returns the App_Error text, or an empty string when f returns normally; other exception types
// are not caught here.
QString Error_Of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const App_Error& e) {
        return e.text();
    }
    return {};
}

// A file of `size` bytes that takes no room: only its size is looked at before it is refused.
void Sparse(const QString& path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // resize extends the new empty file to size bytes without writing them.
    QVERIFY(f.resize(size));
}

// Nested(n) wraps n levels of <a> in Par_Gen, so the document is n + 1 elements deep; the reserves
// match the 3 and 4 characters of each tag.
QByteArray Nested(int depth)
{
    QByteArray open, close;
    open.reserve(depth * 3);
    close.reserve(depth * 4);
    for (int i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return "<Par_Gen>" + open + close + "</Par_Gen>";
}

} // namespace

class tst_InputLimits final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each kind of file beyond its size is refused before a byte of it is parsed, with the
    // file, its size and the limit.
    void oversizedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("configuration") << "Receive_Frame.xml" << qint64(130) * 1024 * 1024
                                       << "Receive_Frame.xml is 130 MB; a configuration file "
                                          "is at most 4 MB";
        QTest::newRow("DBC") << "big.dbc" << qint64(50) * 1024 * 1024
                             << "big.dbc is 50 MB; a DBC file is at most 32 MB";
        QTest::newRow("CSV") << "rows.csv" << qint64(17) * 1024 * 1024
                             << "rows.csv is 17 MB; a CSV file is at most 16 MB";
        // One byte over 4 MB is shown rounded as 4.0 MB, yet it is still refused.
        QTest::newRow("just past the limit")
            << "ParGen.xml" << qint64(4) * 1024 * 1024 + 1
            << "ParGen.xml is 4.0 MB; a configuration file is at most 4 MB";
    }
    void oversizedFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        Sparse(path, size);
        QString error;
        // The reader is chosen by name so each kind is measured against its own limit.
        if (name.endsWith(".dbc"))
            error = Error_Of([&] { Read_Dbc_File(path); });
        else if (name.endsWith(".csv"))
            error = Error_Of([&] { Read_Input_File(path, Input_Kind::Csv); });
        else if (name == "ParGen.xml")
            error = Error_Of([&] { Read_ParGen(path); });
        else
            error = Error_Of([&] { Read_Receive_Frames(path); });
        // The message begins with the full native path of the refused file.
        QCOMPARE(error, QDir::toNativeSeparators(dir.path()) + QDir::separator() + expected);
    }

    void filesAtTheLimitAreRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.csv");
        // A file of exactly the limit is read in full, so the limit is inclusive.
        Sparse(path, Input_Size_Limit(Input_Kind::Csv));
        QCOMPARE(Read_Input_File(path, Input_Kind::Csv).size(), Input_Size_Limit(Input_Kind::Csv));
    }

    // Real files are three deep; the limit lets a good deal more pass and stops the depths
    // that took the parser minutes.
    void deepXmlIsRefused_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("refused");
        // Because Nested puts Par_Gen on top, the passing row is Xml_Depth_Limit elements deep and
        // the refused row one more.
        QTest::newRow("at the limit") << Xml_Depth_Limit - 1 << false;
        QTest::newRow("one past") << Xml_Depth_Limit << true;
        QTest::newRow("100,000 deep") << 100000 << true;
    }
    void deepXmlIsRefused()
    {
        QFETCH(int, depth);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Nested(depth));
        f.close();
        const QString error = Error_Of([&] { Read_ParGen(path); });
        if (!refused) {
            QCOMPARE(error, QString());
            return;
        }
        QCOMPARE(error, QStringLiteral("Error in file %1: elements are nested more than 32 deep "
                                       "(line 1)")
                            .arg(QDir::toNativeSeparators(path)));
    }

    // A broken file is still named by the parser's own reason, not by the depth scan.
    void brokenXmlKeepsItsReason()
    {
        // </b> does not close <a>, a parse error at depth 2, far below the limit.
        const QString error =
            Error_Of([] { Parse_Xml_Bytes("<Par_Gen><a></b></Par_Gen>", "ParGen.xml"); });
        QVERIFY2(error.startsWith("Error in file ParGen.xml: ") && !error.contains("nested"),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(tst_InputLimits)
#include "tst_inputlimits.moc"
