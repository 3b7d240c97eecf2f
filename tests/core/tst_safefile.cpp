/*
 * Tests the atomic file writes: one file replaced in place, a group of files replaced all or
 * nothing, recovery of a group cut short, the folder's run lock, and the stamp that tells whether
 * a file changed. Each case builds files in a temporary folder or on a small disk and calls
 * Write_File_Atomic, Write_Files_Atomic, Recover_File_Group, Run_Lock or File_Stamp. It then
 * checks the bytes left on disk and, through Entries, that no helper file stays behind. Error_Of
 * turns a thrown App_Error into its text. The recovery tests lay out by hand the hidden ".new" and
 * ".old" copies and the ".sw38591-group" or ".sw38591-undo" mark that a cut-short group write
 * leaves.
 */
#include "app/UComon.h"
#include "configurations/SafeFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Creates or truncates path and writes data. A failed QVERIFY here returns from Put alone, so the
// calling test records the failure and goes on.
void Put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// Returns the text of the App_Error that f throws, or an empty string when f returns normally. Any
// other exception passes through to the test.
QString Error_Of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const App_Error& e) {
        return e.text();
    }
    return {};
}

// Everything but the folder's lock, which stays for good.
QStringList Entries(const QString& dir)
{
    // Sorting by name gives the lists a fixed order to compare. Hidden is needed because the
    // helper copies and marks start with a dot.
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::Name);
    names.removeAll(Folder_Lock_Name);
    return names;
}

} // namespace

class tst_SafeFile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacesAndKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xml");
        Put(path, "old");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Write_File_Atomic(path, "new content");
        QCOMPARE(Read_All(path), QByteArray("new content"));
        // The mask keeps Qt's owner, user, group and other bits. The User flags describe the
        // current user, who owns the file here, so they mirror the Owner flags that were set.
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser);
        // Only the file itself remains, so the replacement left no temporary copy beside it.
        QCOMPARE(Entries(dir.path()), QStringList{"a.xml"});
    }

    void refusesReadOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xml");
        Put(path, "old");
        // With owner read alone, Write_File_Atomic must throw instead of replacing the file. The
        // second call aims into a folder "none" that was never made.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QVERIFY(Error_Of([&] { Write_File_Atomic(path, "new"); }).contains("read-only"));
        QCOMPARE(Read_All(path), QByteArray("old"));
        QVERIFY(Error_Of([&] { Write_File_Atomic(dir.filePath("none/b.xml"), "x"); })
                    .contains("does not exist"));
    }

    // A buffered writer only learns of a full disk when it closes; the short file then
    // replaced the old one.
    void fullDiskKeepsTheOldFile_data()
    {
        // Each size, below, at and far above 16 KiB, must still end in the no-space error and
        // leave "old" in the file.
        QTest::addColumn<int>("size");
        QTest::newRow("small, below any buffer") << 3000;
        QTest::newRow("exactly 16 KiB") << 16384;
        QTest::newRow("large") << 200000;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, size);
        // Skips, with the disk's own reason, when such a disk cannot be set up.
        Small_Disk disk(256 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.reason()));
        const QString path = Path_Join(disk.path(), "bank1.bin");
        Put(path, "old");
        // Called after "old" is in place, so the old file exists before the replacement is
        // attempted and meets the no-space error.
        disk.Leave_Free(0);
        const QString error = Error_Of([&] { Write_File_Atomic(path, QByteArray(size, 'n')); });
        QVERIFY2(error.contains("bank1.bin") && error.contains("No space left on device"),
                 qPrintable(error));
        QCOMPARE(Read_All(path), QByteArray("old"));
        // Entries is read after Release and must list bank1.bin alone, with no temporary copy left
        // on the disk.
        disk.Release();
        QCOMPARE(Entries(disk.path()), QStringList{"bank1.bin"});
    }

    // A replacement keeps the permissions of the file it replaces, whatever the umask.
    void keepsPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0666") << 0666;
    }
    void keepsPermissions()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xml");
        Put(path, "old");
        // The mode is set and read through the raw chmod and stat calls, so Qt's permission
        // mapping plays no part.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        // Umask 022 holds during the write, and the old mask is put back afterwards. With 0666, a
        // newly created file would get 0644 under this mask, so only a copied mode passes.
        const mode_t mask = ::umask(022);
        Write_File_Atomic(path, "new");
        ::umask(mask);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits
        // of st_mode.
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    // The read-only rule holds for every file of a group, checked before anything is written.
    void groupRefusesReadOnly_data()
    {
        // With ".", the folder itself is read-only, so the group is refused even though both files
        // are writable.
        QTest::addColumn<QString>("readOnly");
        QTest::newRow("first file") << "bank1.bin";
        QTest::newRow("second file") << "bank2.bin";
        QTest::newRow("the folder") << ".";
    }
    void groupRefusesReadOnly()
    {
        QFETCH(QString, readOnly);
        QTemporaryDir dir;
        const QString a = dir.filePath("bank1.bin"), b = dir.filePath("bank2.bin");
        Put(a, "old1");
        Put(b, "old2");
        const QString locked = QDir::cleanPath(dir.filePath(readOnly));
        const QFileDevice::Permissions before = QFileInfo(locked).permissions();
        // Read and enter only: the folder stays listable, but on the "." row nothing inside it can
        // be created or renamed.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString error = Error_Of([&] { Write_Files_Atomic({{a, "new1"}, {b, "new2"}}); });
        // Permissions go back before any check, so a failing check cannot leave a folder that the
        // temporary directory cannot clean up.
        QFile::setPermissions(locked, before);
        QVERIFY2(error.contains("read-only"), qPrintable(error));
        QCOMPARE(Read_All(a), QByteArray("old1"));
        QCOMPARE(Read_All(b), QByteArray("old2"));
        // Neither file changed, and no helper copy remains.
        QCOMPARE(Entries(dir.path()), (QStringList{"bank1.bin", "bank2.bin"}));
    }

    // The second file does not fit: neither changes, and the first one's new copy does not
    // stay behind on the full disk.
    void groupOnAFullDisk()
    {
        Small_Disk disk(256 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.reason()));
        const QString a = Path_Join(disk.path(), "bank1.bin"), b = Path_Join(disk.path(), "bank2.bin");
        Put(a, "old1");
        Put(b, "old2");
        // bank1.bin's 16384 bytes fit in 20000, but together with bank2.bin's 18432 they need
        // 34816. The group therefore fails on bank2.bin.
        disk.Leave_Free(20000);
        const QString error = Error_Of(
            [&] { Write_Files_Atomic({{a, QByteArray(16384, '1')}, {b, QByteArray(18432, '2')}}); });
        QVERIFY2(error.contains("bank2.bin") && error.contains("No space left on device"),
                 qPrintable(error));
        QCOMPARE(Read_All(a), QByteArray("old1"));
        QCOMPARE(Read_All(b), QByteArray("old2"));
        disk.Release();
        QCOMPARE(Entries(disk.path()), (QStringList{"bank1.bin", "bank2.bin"}));
    }

    void groupIsAllOrNothing()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("bank1.bin"), b = dir.filePath("bank2.bin");
        Put(a, "old1");
        Put(b, "old2");
        Write_Files_Atomic({{a, "new1"}, {b, "new2"}});
        QCOMPARE(Read_All(a), QByteArray("new1"));
        QCOMPARE(Read_All(b), QByteArray("new2"));
        QCOMPARE(Entries(dir.path()), (QStringList{"bank1.bin", "bank2.bin"}));

        // Read-only second file: refused before anything is replaced.
        QFile::setPermissions(b, QFileDevice::ReadOwner);
        // The error must name bank2.bin, and a keeps "new1" from the previous write even though it
        // is listed first.
        QVERIFY(Error_Of([&] { Write_Files_Atomic({{a, "x1"}, {b, "x2"}}); })
                    .contains("bank2.bin"));
        QCOMPARE(Read_All(a), QByteArray("new1"));
        QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A folder where the second file belongs: its rename fails after the first is in
        // place, which is undone.
        QFile::remove(b);
        QVERIFY(QDir().mkdir(b));
        // The file inside keeps the folder at b's path non-empty.
        Put(b + "/keep", "k");
        QVERIFY(!Error_Of([&] { Write_Files_Atomic({{a, "y1"}, {b, "y2"}}); }).isEmpty());
        QCOMPARE(Read_All(a), QByteArray("new1"));
        QVERIFY(QFileInfo(b).isDir());
        // Here bank2.bin is the folder, and no copy of either file remains.
        QCOMPARE(Entries(dir.path()), (QStringList{"bank1.bin", "bank2.bin"}));
    }

    void recoveryCompletesAMarkedGroup()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("bank1.bin"), b = dir.filePath("bank2.bin");
        // As a kill after the first rename leaves it.
        Put(a, "new1");
        Put(b, "old2");
        Put(dir.filePath(".bank2.bin.new"), "new2");
        Put(dir.filePath(".bank1.bin.old"), "old1");
        // The mark lists both names, one per line.
        Put(dir.filePath(".sw38591-group"), "bank1.bin\nbank2.bin");
        // Recovery puts b's pending copy in place and clears the backup and the mark, as the
        // listing then shows.
        Recover_File_Group(dir.path());
        QCOMPARE(Read_All(a), QByteArray("new1"));
        QCOMPARE(Read_All(b), QByteArray("new2"));
        QCOMPARE(Entries(dir.path()), (QStringList{"bank1.bin", "bank2.bin"}));

        // Without the mark a new file is an unfinished write: never put in place.
        Put(dir.filePath(".bank1.bin.new"), "half");
        Recover_File_Group(dir.path());
        QCOMPARE(Read_All(a), QByteArray("new1"));
        // After a later group write, only the two files are listed, so the stray unmarked copy is
        // gone by then.
        Write_Files_Atomic({{a, "n1"}, {b, "n2"}});
        QCOMPARE(Entries(dir.path()), (QStringList{"bank1.bin", "bank2.bin"}));
    }

    // A marked group that cannot be completed, and an undo cut short, both end with the old
    // files: never one new file beside an old one.
    void recoveryGoesBackWhenTheGroupCannotBeCompleted_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("folderInTheWay");
        QTest::newRow("undo interrupted") << ".sw38591-undo" << false;
        QTest::newRow("second file cannot be placed") << ".sw38591-group" << true;
    }
    void recoveryGoesBackWhenTheGroupCannotBeCompleted()
    {
        QFETCH(QString, mark);
        QFETCH(bool, folderInTheWay);
        QTemporaryDir dir;
        const QString a = dir.filePath("bank1.bin"), b = dir.filePath("bank2.bin");
        // As a kill leaves it after the first file was put in place.
        Put(a, "new1");
        Put(dir.filePath(".bank1.bin.old"), "old1");
        Put(dir.filePath(".bank2.bin.new"), "new2");
        // Here each mark line carries a tab and a second field after the name.
        Put(dir.filePath(".sw38591-group"), "bank1.bin\t1\nbank2.bin\t1\n");
        if (folderInTheWay) {
            QVERIFY(QDir().mkdir(b));
            Put(b + "/keep", "k");
            Put(dir.filePath(".bank2.bin.old"), "backup made before the rename failed");
        } else {
            Put(b, "old2");
            // On the undo row, the mark takes the undo name and b still holds its old content.
            QVERIFY(QFile::rename(dir.filePath(".sw38591-group"), dir.filePath(mark)));
        }
        // On both rows, a ends as "old1" from its backup. Only the row whose folder blocks
        // bank2.bin reports an error, and that error names the file.
        const QString error = Error_Of([&] { Recover_File_Group(dir.path()); });
        QCOMPARE(Read_All(a), QByteArray("old1"));
        if (folderInTheWay) {
            QVERIFY2(error.contains("bank2.bin"), qPrintable(error));
            QVERIFY(QFileInfo(b).isDir());
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(Read_All(b), QByteArray("old2"));
        }
        // On both rows, every hidden copy and the mark are gone, including the backup beside the
        // folder.
        QCOMPARE(Entries(dir.path()), (QStringList{"bank1.bin", "bank2.bin"}));
    }

    // A file that did not exist before the group goes again on an undo.
    void undoRemovesAFileThatWasNew()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("bank1.bin"), b = dir.filePath("bank2.bin");
        // An empty folder at b's path makes the group fail. Since a did not exist before, the undo
        // removes it instead of restoring a backup.
        QVERIFY(QDir().mkdir(b));
        QVERIFY(!Error_Of([&] { Write_Files_Atomic({{a, "new1"}, {b, "new2"}}); }).isEmpty());
        QVERIFY(!QFileInfo::exists(a));
        QCOMPARE(Entries(dir.path()), QStringList{"bank2.bin"});
    }

    // A second configurator on the same folder learns that one runs, and which.
    void runLockTellsTheHolder()
    {
        QTemporaryDir dir;
        {
            // Both locks are taken in this one process, so the refusal does not rest on a second
            // process.
            const Run_Lock first(dir.path());
            QVERIFY(first.Held());
            const Run_Lock second(dir.path());
            QVERIFY(!second.Held());
            // The holder text ends with the holding process's id.
            QVERIFY2(second.Holder().endsWith(QStringLiteral("process %1")
                                                  .arg(QCoreApplication::applicationPid())),
                     qPrintable(second.Holder()));
        }
        // Leaving the scope frees both locks, so a new lock on the same folder is held again.
        QVERIFY(Run_Lock(dir.path()).Held());
    }

    // What a window loaded tells a change of the bytes, also one that keeps the size.
    void stampTellsAChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xml");
        // A missing file gives a stamp equal to the default one.
        QCOMPARE(File_Stamp::Of(path), File_Stamp{});
        Put(path, "abc");
        const File_Stamp loaded = File_Stamp::Of(path);
        QVERIFY(loaded.exists);
        // Stamping the same unchanged file twice gives equal stamps.
        QCOMPARE(File_Stamp::Of(path), loaded);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
        // "abd" has the same size as "abc", and the modification time is set back. Size and time
        // alone would therefore not tell the change.
        f.write("abd");
        f.setFileTime(modified, QFileDevice::FileModificationTime);
        f.close();
        QVERIFY(File_Stamp::Of(path) != loaded);
    }
};

// The GUI-less main creates the QCoreApplication whose process id runLockTellsTheHolder compares.
QTEST_GUILESS_MAIN(tst_SafeFile)
#include "tst_safefile.moc"
