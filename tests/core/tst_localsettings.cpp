/*
 * Checks Local_Settings, which stores per-window sizes and the last COM port in the file named by
 * File_Name() inside the folder it is given. Setters return an empty string on success and a
 * message naming the file and the reason on a failure that has not been reported yet in this run.
 * Values are read back through a second Local_Settings to show they reached the file. Stored sizes
 * that cannot be used read as an empty QSize.
 */
#include "app/LocalSettings.h"
#include "support/TestSupport.h"

#include <QTest>

class tst_localsettings final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_round_trip()
    {
        Program_Folder folder;
        // A fresh folder has no settings file, so the first read gives an empty QSize.
        const Local_Settings s(folder.path());
        QCOMPARE(s.Window_Size(QStringLiteral("Receive")), QSize());
        QCOMPARE(s.Set_Window_Size(QStringLiteral("Receive"), QSize(1020, 410)), QString());
        QCOMPARE(s.Set_Window_Size(QStringLiteral("Send"), QSize(900, 380)), QString());
        // Another run reads what this one wrote, each window its own.
        const Local_Settings next(folder.path());
        QCOMPARE(next.Window_Size(QStringLiteral("Receive")), QSize(1020, 410));
        QCOMPARE(next.Window_Size(QStringLiteral("Send")), QSize(900, 380));
        QVERIFY(QFileInfo::exists(folder.file(Local_Settings::File_Name())));
    }

    // Each row stores one bad value under [Window_Size]. All must read as an empty QSize, never as
    // a partly parsed or clamped size.
    void unusable_stored_sizes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no x") << QByteArray("Receive=1020");
        QTest::newRow("letters") << QByteArray("Receive=wide x 400");
        // Zero and negative widths are rejected, and so is 99999, which lies beyond the accepted
        // range.
        QTest::newRow("zero") << QByteArray("Receive=0x400");
        QTest::newRow("negative") << QByteArray("Receive=-5x400");
        QTest::newRow("huge") << QByteArray("Receive=99999x400");
        QTest::newRow("three parts") << QByteArray("Receive=10x20x30");
    }
    void unusable_stored_sizes()
    {
        QFETCH(QByteArray, line);
        Program_Folder folder;
        folder.write(Local_Settings::File_Name(), "[Window_Size]\n" + line + "\n");
        QCOMPARE(Local_Settings(folder.path()).Window_Size(QStringLiteral("Receive")), QSize());
    }

    // Without a program folder nothing is written anywhere.
    void no_program_folder_writes_nothing()
    {
        Program_Folder folder;
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        // With an empty folder path, setters report no error and getters give empty values. The
        // listing below shows that nothing fell back to the current directory either.
        const Local_Settings s{QString()};
        QCOMPARE(s.Set_Window_Size(QStringLiteral("Receive"), QSize(10, 10)), QString());
        QCOMPARE(s.Window_Size(QStringLiteral("Receive")), QSize());
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
        // Restores the working directory so later tests are not run inside the removed temporary
        // folder.
        QDir::setCurrent(before);
    }

    // On a full disk the old file stays whole and the reason is said once a run.
    void failure_is_said_once()
    {
        // Small_Disk provides a 256 KiB filesystem whose free space the test can take away. Where
        // one cannot be made, the test is skipped.
        Small_Disk disk(256 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.reason()));
        // The record of an already reported failure lasts for the run, so it is cleared first to
        // let this test see the first report.
        Local_Settings::Forget_Said_Failure();
        const Local_Settings s(disk.path());
        QCOMPARE(s.Set_Window_Size(QStringLiteral("Receive"), QSize(1020, 410)), QString());
        const QByteArray before = Read_All(disk.path() + "/" + Local_Settings::File_Name());
        // With no free space left, the next write fails. Its message must name the file and the
        // system's reason.
        disk.Leave_Free(0);
        const QString first = s.Set_Last_Com_Port(2);
        QVERIFY2(first.contains(Local_Settings::File_Name())
                     && first.contains("No space left on device"),
                 qPrintable(first));
        // The second failure in the run returns an empty string. The file still holds exactly the
        // bytes from before the failures.
        QCOMPARE(s.Set_Window_Size(QStringLiteral("Send"), QSize(900, 380)), QString());
        QCOMPARE(Read_All(disk.path() + "/" + Local_Settings::File_Name()), before);
        disk.Release();
        // Once space is back, writes succeed again. The earlier Receive size still reads back,
        // since the failed writes did not cut the file.
        QCOMPARE(s.Set_Last_Com_Port(2), QString());
        // The argument 4 is not what comes back, so the stored 2 was read.
        QCOMPARE(s.Last_Com_Port(4), 2);
        QCOMPARE(s.Window_Size(QStringLiteral("Receive")), QSize(1020, 410));
    }
};

QTEST_GUILESS_MAIN(tst_localsettings)
#include "tst_localsettings.moc"
