/*
 * Starts the command-line program named by the SW38591_CLI environment variable as separate
 * processes and checks how runs that overlap share one folder. Run_Together starts both processes
 * before it waits for either, so they overlap. Pair_Of turns a folder's two bank files into one
 * value, and Leftovers lists anything a run left behind. compiles and imports repeat a pair of
 * runs Rounds times. refusesWhileAnotherWrites and holders hold the folder lock from outside the
 * run, through an flock process or a Folder_Lock in this process, and check the refusal message
 * and that the output stays untouched.
 */
#include "app/UComon.h"
#include "configurations/SafeFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Two runs of sw38591-cli at the same moment, as separate processes, many rounds: the folder
// holds the whole result of one of them, never a mix, and a run that says it succeeded has its
// result in place (or a later run's, which replaced it whole).
namespace {

// Number of pairs of runs for each concurrent test, so the two processes get more than one chance
// to interleave differently.
constexpr int Rounds = 20;

// Result of one pair of runs. A code stays -1 when its process did not finish within the wait or
// did not exit normally, so a crash or a hang never matches the 0 the tests expect.
struct Pair_Run {
    int codeA = -1, codeB = -1;
    QByteArray errA, errB;
};

// Both processes are started before either is awaited, so they run at the same time. Each wait
// allows up to 60 seconds, and B is still awaited when A timed out. Standard error is read after
// the wait so that a failed check can show both runs' messages.
Pair_Run Run_Together(const QStringList& a, const QStringList& b)
{
    const QString cli = qEnvironmentVariable("SW38591_CLI");
    QProcess pa, pb;
    pa.start(cli, a);
    pb.start(cli, b);
    Pair_Run r;
    if (pa.waitForFinished(60000) && pa.exitStatus() == QProcess::NormalExit)
        r.codeA = pa.exitCode();
    if (pb.waitForFinished(60000) && pb.exitStatus() == QProcess::NormalExit)
        r.codeB = pb.exitCode();
    r.errA = pa.readAllStandardError();
    r.errB = pb.readAllStandardError();
    return r;
}

// The '|' between the two files means one comparison checks both: a folder with bank1 from one run
// and bank2 from the other matches neither expected pair.
QByteArray Pair_Of(const QString& dir)
{
    return Read_All(Path_Join(dir, "bank1.bin")) + '|' + Read_All(Path_Join(dir, "bank2.bin"));
}

// Lists every entry, hidden ones included, except the lock file and the expected names. Any file a
// run left beside its results makes the list non-empty.
QStringList Leftovers(const QString& dir, const QStringList& expected)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(Folder_Lock_Name);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

// Trailer placed after the root element of the table that imports writes, in the same form the
// configuration writers store.
const QByteArray Comment = "<!--SW_VERSION = 2.000-->";

} // namespace

class tst_ConcurrentWriters final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both rows compile one_row_each as A. The second row uses the same configuration as B, so
    // then both accepted pairs are the same.
    void compiles_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("two configurations into one folder") << "empty_tables";
        QTest::newRow("the same configuration twice") << "one_row_each";
    }
    void compiles()
    {
        QFETCH(QString, second);
        QTemporaryDir out;
        const QString a = Test_Data("compiler/one_row_each");
        const QString b = Test_Data("compiler/" + second);
        const QByteArray pairA = Pair_Of(Path_Join(a, "expected"));
        const QByteArray pairB = Pair_Of(Path_Join(b, "expected"));
        for (int round = 0; round < Rounds; ++round) {
            const Pair_Run r = Run_Together({"compile", a, "--out", out.path()},
                                            {"compile", b, "--out", out.path()});
            // Neither run may fail here. The message joins both processes' standard error, so
            // whichever run failed can be seen.
            QVERIFY2(r.codeA == 0 && r.codeB == 0, (r.errA + r.errB).constData());
            const QByteArray now = Pair_Of(out.path());
            // The folder must hold one run's complete output, whichever finished last.
            QVERIFY2(now == pairA || now == pairB, qPrintable(QString("round %1").arg(round)));
            QCOMPARE(Leftovers(out.path(), {"bank1.bin", "bank2.bin"}), QStringList());
        }
    }

    // Each run reads the table, adds or replaces rows and writes it back: a second run must
    // not write over rows the first one has just stored.
    void imports_data()
    {
        QTest::addColumn<bool>("append");
        QTest::newRow("append") << true;
        QTest::newRow("replace") << false;
    }
    void imports()
    {
        QFETCH(bool, append);
        Program_Folder folder;
        folder.write("c/ParGen.xml", Read_All(Test_Data("compiler/one_row_each/ParGen.xml")));
        folder.write("a.csv", "Mnemonic,PGN,Source Address,Data Page\r\nRunA,0xF004,3,0\r\n");
        folder.write("b.csv", "Mnemonic,PGN,Source Address,Data Page\r\nRunB,0xFEEE,3,0\r\n");
        const QString conf = folder.file("c");
        const QString table = folder.file("c/Receive_Frame.xml");
        QStringList a{"import", conf, "--table", "receive", "--csv", folder.file("a.csv")};
        QStringList b{"import", conf, "--table", "receive", "--csv", folder.file("b.csv")};
        if (append) {
            a << "--append";
            b << "--append";
        }
        // The table is reset to its single "Stored" row before each round, so every round starts
        // from the same state.
        for (int round = 0; round < Rounds; ++round) {
            folder.write("c/Receive_Frame.xml",
                         "<Receive_Frames><row DataPage=\"0\" PGN=\"65262\" SA=\"0\" "
                         "TransportProtocol=\"N\" StartByte=\"\" NumBytes=\"\" Delete=\"N\" "
                         "OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"Stored\"/>"
                         "</Receive_Frames>"
                             + Comment);
            // Both runs import into the same receive table of configuration c, each from its own
            // CSV with one row, RunA or RunB.
            const Pair_Run r = Run_Together(a, b);
            QVERIFY2(r.codeA == 0 && r.codeB == 0, (r.errA + r.errB).constData());
            const QByteArray now = Read_All(table);
            const int stored = int(now.count("Mnemonic=\"Stored\""));
            const int rowsA = int(now.count("Mnemonic=\"RunA\""));
            const int rowsB = int(now.count("Mnemonic=\"RunB\""));
            // With --append, each run adds its row to the stored one, so 1 + 1 + 1 = 3. If the
            // second run had written over the first run's table, one row would be missing and the
            // sum would be 2.
            if (append) {
                QCOMPARE(stored + rowsA + rowsB, 3);
            } else {
                // Without --append, each run replaces the whole table with its own single row. The
                // stored row must be gone and only the last writer's row may remain.
                QCOMPARE(stored, 0);
                QCOMPARE(rowsA + rowsB, 1);
            }
            QCOMPARE(Leftovers(conf, {"ParGen.xml", "Receive_Frame.xml"}), QStringList());
        }
    }

    // A run that cannot have the folder in time says who holds it and writes nothing.
    void refusesWhileAnotherWrites()
    {
#ifdef Q_OS_WIN
        QSKIP("flock(1) is a Linux program; holders_data has the Windows holder");
#endif
        QTemporaryDir out;
        const QString a = Test_Data("compiler/one_row_each");
        QFile::copy(Path_Join(a, "expected/bank1.bin"), out.filePath("bank1.bin"));
        QProcess holder;
        // flock holds the folder's lock file for as long as "sleep 8" runs. The 300 ms wait gives
        // it time to take the lock before the compile starts.
        holder.start("flock", {out.filePath(Folder_Lock_Name), "sleep", "8"});
        QVERIFY(holder.waitForStarted());
        QTest::qWait(300);
        const Cli_Text_Run r = Run_Cli_Text({"compile", Test_Data("compiler/empty_tables"),
                                             "--out", out.path()});
        // The holder is left to finish, so that its process has ended before the checks run and
        // before the temporary folder is removed.
        holder.waitForFinished();
        // Exit code 1 marks a refusal. The message must name the folder with native separators and
        // say which process holds it.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(out.path())) && r.err.contains("in use by")
                     && r.err.contains("process "),
                 qPrintable(r.err));
        // The bank1.bin copied in beforehand must be unchanged, and bank2.bin must never be
        // created.
        QCOMPARE(Read_All(out.filePath("bank1.bin")),
                 Read_All(Path_Join(a, "expected/bank1.bin")));
        QVERIFY(!QFile::exists(out.filePath("bank2.bin")));
    }

    // This test program holds a folder's lock while a run of sw38591-cli, another process,
    // compiles: readers share the configuration folder, a writer or a reader of the folder
    // written shuts the run out, and the refusal names the holder.
    void holders_data()
    {
        // onResult chooses between the output folder and the configuration folder as the locked
        // folder, exclusive chooses the kind of lock, and refused is the outcome expected. Only a
        // shared lock on the configuration folder lets the compile go ahead.
        QTest::addColumn<bool>("onResult");
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<bool>("refused");
        QTest::newRow("reader of the configuration") << false << false << false;
        QTest::newRow("writer of the configuration") << false << true << true;
        QTest::newRow("reader of the result folder") << true << false << true;
        QTest::newRow("writer of the result folder") << true << true << true;
    }
    void holders()
    {
        QFETCH(bool, onResult);
        QFETCH(bool, exclusive);
        QFETCH(bool, refused);
        Program_Folder folder;
        const QString source = Test_Data("compiler/one_row_each");
        for (const char* name : {"ParGen.xml", "Receive_Frame.xml", "Send_Frame.xml"})
            folder.write(QStringLiteral("conf/") + name, Read_All(Path_Join(source, name)));
        // "old" is set in the output before the run, so a refused run can be seen to have left it
        // alone.
        folder.write("out/bank1.bin", "old");
        const QString held = folder.file(onResult ? "out" : "conf");
        Cli_Text_Run r;
        {
            // The lock lives only within these braces. It is released as soon as the run returns,
            // before the checks.
            const Folder_Lock lock(held, exclusive ? Folder_Lock::Exclusive : Folder_Lock::Shared);
            r = Run_Cli_Text({"compile", folder.file("conf"), "--out", folder.file("out")});
        }
        if (!refused) {
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(Pair_Of(folder.file("out")), Pair_Of(Path_Join(source, "expected")));
            return;
        }
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(held)), qPrintable(r.err));
        // Windows keeps no table of lock holders: only a writer leaves its name in the file.
        bool named = exclusive;
#ifndef Q_OS_WIN
        // On platforms other than Windows the holder is named for both kinds of lock.
        named = true;
#endif
        if (named) {
            // The expected holder is this test program itself: its file's base name and its
            // process id, followed by ';'.
            const QString program =
                QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
            QVERIFY2(r.err.contains("in use by " + program)
                         && r.err.contains(
                             QStringLiteral(", process %1;").arg(QCoreApplication::applicationPid())),
                     qPrintable(r.err));
        } else {
            QVERIFY2(r.err.contains("in use by another program"), qPrintable(r.err));
        }
        // On refusal the previous output stays byte for byte.
        QCOMPARE(folder.read("out/bank1.bin"), QByteArray("old"));
        QVERIFY(!QFile::exists(folder.file("out/bank2.bin")));
    }
};

QTEST_GUILESS_MAIN(tst_ConcurrentWriters)
#include "tst_concurrentwriters.moc"
