/*
 * Tests where Set_Program_Folders places the data, master and project folders and the settings
 * file. They stay in the program folder while it can be written and move to the folder given by
 * Set_User_Data_Folder when it cannot, while languages are read from the program folder in both
 * cases shown. Read_Only_Folder makes a temporary program folder unwritable for as long as it
 * lives and undoes that in its destructor; where it cannot, the slot is skipped with its reason.
 * init resets the shared state and loads the default language before each slot, and cleanup clears
 * the user data folder so it does not reach the next slot.
 */
#include "app/Settings.h"
#include "app/UComon.h"
#include "language/ULanguage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>
#endif

namespace {

// A program folder that cannot be written, as an installed program's. Root writes through the
// permission bits, so there the folder is bound read-only onto itself; where that is refused,
// ok() is false and reason() says why.
class Read_Only_Folder {
public:
    // m_ok becomes true only once the folder is known to refuse writes. m_reason is read only when
    // m_ok is false.
    explicit Read_Only_Folder(const QString& path) : m_path(path)
    {
#ifdef Q_OS_UNIX
        // Without root, dropping the owner's write bit is enough. m_chmod records that so the
        // destructor gives write permission back.
        if (geteuid() != 0) {
            m_ok = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            m_chmod = m_ok;
            m_reason = QStringLiteral("cannot make %1 read-only").arg(path);
            return;
        }
        // Root ignores the permission bits, so the folder is bound onto itself and then remounted
        // read-only. m_mounted is set after the first mount so the destructor unmounts even if the
        // remount fails.
        if (QProcess::execute(QStringLiteral("mount"), {"--bind", path, path}) != 0) {
            m_reason = QStringLiteral("mount --bind refused (a read-only folder needs it as root)");
            return;
        }
        m_mounted = true;
        m_ok = QProcess::execute(QStringLiteral("mount"), {"-o", "remount,bind,ro", path}) == 0;
        m_reason = QStringLiteral("remount read-only refused");
#elif defined(Q_OS_WIN)
        // An access list that denies this user new entries, as Program Files has for a user
        // without administrator rights.
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        // The old access list lives inside m_security, which is kept until the destructor so the
        // list can be put back there.
        PACL old = nullptr;
        if (GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &old, nullptr, &m_security) != ERROR_SUCCESS) {
            m_reason = QStringLiteral("cannot read the access list of %1").arg(path);
            return;
        }
        m_oldAcl = old;
        EXPLICIT_ACCESS_W deny{};
        // NO_INHERITANCE limits the deny entry to the folder itself, so only creating entries
        // directly in it is refused.
        BuildExplicitAccessWithNameW(&deny, const_cast<wchar_t*>(L"CURRENT_USER"),
                                     FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY, DENY_ACCESS,
                                     NO_INHERITANCE);
        PACL acl = nullptr;
        // SetEntriesInAclW builds a new list from the old one plus the deny entry. That list is
        // freed on both the failure and the success path.
        if (SetEntriesInAclW(1, &deny, old, &acl) != ERROR_SUCCESS
            || SetNamedSecurityInfoW(const_cast<wchar_t*>(native.c_str()), SE_FILE_OBJECT,
                                     DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr)
                   != ERROR_SUCCESS) {
            LocalFree(acl);
            m_reason = QStringLiteral("cannot deny new files in %1").arg(path);
            return;
        }
        LocalFree(acl);
        m_denied = true;
        // Probes whether the deny took effect. If the file opens, it is removed again and the
        // folder counts as writable.
        QFile probe(path + QStringLiteral("/.probe"));
        m_ok = !probe.open(QIODevice::WriteOnly);
        if (!m_ok) {
            probe.remove();
            m_reason = Under_Wine()
                           ? QStringLiteral("Wine keeps a folder's access list but never applies it")
                           : QStringLiteral("the access list denying new files was not applied");
        }
#else
        m_reason = QStringLiteral("read-only folders are tested on Linux and Windows only");
#endif
    }
    // Undoes whatever the constructor managed, guided by m_denied, m_mounted and m_chmod, so a
    // half-finished setup is also reverted.
    ~Read_Only_Folder()
    {
#ifdef Q_OS_WIN
        if (m_denied)
            SetNamedSecurityInfoW(const_cast<wchar_t*>(
                                      QDir::toNativeSeparators(m_path).toStdWString().c_str()),
                                  SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  static_cast<PACL>(m_oldAcl), nullptr);
        LocalFree(m_security);
#endif
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
        if (m_chmod)
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Copying is deleted because a copy's destructor would undo the protection a second time.
    Read_Only_Folder(const Read_Only_Folder&) = delete;
    Read_Only_Folder& operator=(const Read_Only_Folder&) = delete;

    bool ok() const
    {
        return m_ok;
    }
    const QString& reason() const
    {
        return m_reason;
    }

private:
    QString m_path;
    bool m_ok = false;
    bool m_mounted = false;
    bool m_chmod = false;
#ifdef Q_OS_WIN
    bool m_denied = false;
    void* m_oldAcl = nullptr;          // inside m_security
    PSECURITY_DESCRIPTOR m_security = nullptr;
#endif
    QString m_reason;
};

// Sorted names including hidden entries, so a stray hidden file in a folder would also fail the
// comparisons.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class Tst_DataFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Reset_Shared();
        Load_Default_Language();
    }
    void cleanup() { Set_User_Data_Folder(QString()); }

    // A writable program folder keeps everything, also with a user data folder to fall back on.
    void writableProgramFolderKeepsEverything()
    {
        Program_Folder program, user;
        Set_User_Data_Folder(user.file("SW38591"));
        Set_Program_Folders(program.path());
        QCOMPARE(Shared.Dir_Data, program.path());
        QCOMPARE(Shared.Dir_Master, program.file("MASTER"));
        QCOMPARE(Shared.Dir_Projects, program.file("PROJECTS"));
        QCOMPARE(Shared.Dir_Language, program.file("LANGUAGE"));
        QCOMPARE(Settings_File_Path(), program.file("Tessaform.xml"));
        // A writable program folder gets exactly the three subfolders and no settings file yet.
        QCOMPARE(Entries(program.path()), (QStringList{"LANGUAGE", "MASTER", "PROJECTS"}));
        QCOMPARE(Data_Folder_Notice(), QString());
        QVERIFY(!QFileInfo::exists(user.file("SW38591")));
    }

    void readOnlyProgramFolder()
    {
        Program_Folder program, user;
        // The language file is written before the folder is made read-only.
        program.write("LANGUAGE/Deutsch.lng", "STR11 = Offen\n");
        Read_Only_Folder readOnly(program.path());
        if (!readOnly.ok())
            QSKIP(qPrintable(readOnly.reason()));
        QVERIFY(!Folder_Writable(program.path()));
        const QString data = user.file("share/SW38591");
        Set_User_Data_Folder(data);

        Set_Program_Folders(program.path());
        QCOMPARE(Shared.Dir_Program, program.path());
        QCOMPARE(Shared.Dir_Data, data);
        QCOMPARE(Shared.Dir_Master, data + "/MASTER");
        QCOMPARE(Shared.Dir_Projects, data + "/PROJECTS");
        QCOMPARE(Shared.Dir_Language, program.file("LANGUAGE"));
        QCOMPARE(Entries(data), (QStringList{"MASTER", "PROJECTS"}));
        QCOMPARE(Settings_File_Path(), data + "/Tessaform.xml");
        // The notice is Msg(33) followed by the data folder in native separators.
        QCOMPARE(Data_Folder_Notice(), Msg(33) + QDir::toNativeSeparators(data));

        // The settings round-trip through the data folder; the notice is for the first start.
        QVERIFY(QDir().mkpath(data + "/PROJECTS/Line 3"));
        Shared.Conf_Name = QStringLiteral("Line 3");
        Shared.Language_Name = QStringLiteral("Deutsch");
        // Once the settings are saved, the notice is empty.
        Save_Setting();
        QCOMPARE(Data_Folder_Notice(), QString());
        // A reset followed by the same two calls stands for the next start; the settings must then
        // be found in the data folder.
        Reset_Shared();
        Set_Program_Folders(program.path());
        Read_Settings();
        QCOMPARE(Shared.Language_Name, QStringLiteral("Deutsch"));
        QVERIFY(Restore_Configuration());
        QCOMPARE(Shared.Conf_Dir, data + "/PROJECTS/Line 3");
        // Nothing was written into the read-only program folder.
        QCOMPARE(Entries(program.path()), QStringList{"LANGUAGE"});
    }

    // Without a folder to fall back on (the tests, the command line) nothing moves.
    void readOnlyWithoutUserFolder()
    {
        // No user data folder is set, since cleanup cleared it after the previous slot.
        Program_Folder program;
        Read_Only_Folder readOnly(program.path());
        if (!readOnly.ok())
            QSKIP(qPrintable(readOnly.reason()));
        Set_Program_Folders(program.path());
        QCOMPARE(Shared.Dir_Data, program.path());
        QCOMPARE(Settings_File_Path(), program.file("Tessaform.xml"));
        QCOMPARE(Data_Folder_Notice(), QString());
    }
};

QTEST_GUILESS_MAIN(Tst_DataFolder)
#include "tst_datafolder.moc"
