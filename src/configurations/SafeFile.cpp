#include "configurations/SafeFile.h"

#include "app/UComon.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The platform layer: raw descriptors, so that every write and the sync report their own
// failure (a buffered file only fails when it is closed, after the damage is done).
#ifdef Q_OS_WIN
int Open_New(const QString& path, const QString&)
{
    return _wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
qsizetype Write_Some(int fd, const char* data, qsizetype size)
{
    return _write(fd, data, unsigned(qMin<qsizetype>(size, 1 << 30)));
}
bool Sync(int fd) { return _commit(fd) == 0; }
void Start_Writeback(int, qint64, qint64) {}
bool Close(int fd) { return _close(fd) == 0; }
QString Last_Error_Text(DWORD code)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString s = text ? QString::fromWCharArray(text).trimmed() : QString::number(code);
    LocalFree(text);
    return s;
}
const wchar_t* W(const QString& s)
{
    return reinterpret_cast<const wchar_t*>(s.utf16());
}
// Empty on success, else the system's reason.
QString Rename_Over(const QString& from, const QString& to)
{
    const QString f = QDir::toNativeSeparators(from), t = QDir::toNativeSeparators(to);
    if (MoveFileExW(W(f), W(t), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return Last_Error_Text(GetLastError());
}
bool Hard_Link(const QString& existing, const QString& link)
{
    return CreateHardLinkW(W(QDir::toNativeSeparators(link)),
                           W(QDir::toNativeSeparators(existing)), nullptr);
}
void Sync_Folder(const QString&) {} // MOVEFILE_WRITE_THROUGH already waited for the disk

// Windows locks are mandatory for the range they cover: the lock takes one byte far past the
// holder's text, so that the text stays readable.
constexpr DWORD Lock_Offset_High = 1;
intptr_t Open_Lock(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    HANDLE h = CreateFileW(W(native), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        h = CreateFileW(W(native), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(h);
}
bool Try_Lock(intptr_t h, bool exclusive)
{
    OVERLAPPED ov{};
    ov.OffsetHigh = Lock_Offset_High;
    return LockFileEx(reinterpret_cast<HANDLE>(h),
                      (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                      0, &ov);
}
void Unlock(intptr_t h)
{
    OVERLAPPED ov{};
    ov.OffsetHigh = Lock_Offset_High;
    UnlockFileEx(reinterpret_cast<HANDLE>(h), 0, 1, 0, &ov);
}
void Close_Lock(intptr_t h) { CloseHandle(reinterpret_cast<HANDLE>(h)); }
void Write_Holder(intptr_t h, const QByteArray& text)
{
    const HANDLE f = reinterpret_cast<HANDLE>(h);
    if (SetFilePointer(f, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(f))
        return;
    DWORD written = 0;
    WriteFile(f, text.constData(), DWORD(text.size()), &written, nullptr);
}
QByteArray Read_Holder(intptr_t h)
{
    QByteArray text(200, '\0');
    OVERLAPPED ov{};
    DWORD read = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(h), text.data(), DWORD(text.size()), &read, &ov))
        return {};
    text.truncate(qsizetype(read));
    return text;
}
qint64 Process_Id() { return qint64(GetCurrentProcessId()); }
#else
int Open_New(const QString& path, const QString& target)
{
    mode_t mode = 0666; // less the umask, as any new file
    struct stat st {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    if (replaces)
        mode = st.st_mode & 07777; // the replacement keeps the permissions of the file it replaces
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 && replaces)
        ::fchmod(fd, mode); // past the umask, also for a file that was 0666
    return fd;
}
qsizetype Write_Some(int fd, const char* data, qsizetype size)
{
    return ::write(fd, data, size_t(size));
}
bool Sync(int fd)
{
    return ::fsync(fd) == 0;
}
// Starts writing a range of a large file to the disk while the rest is still being made, so
// the sync at the end waits for little. Only a hint: the sync still decides.
void Start_Writeback(int fd, qint64 offset, qint64 length)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd) Q_UNUSED(offset) Q_UNUSED(length)
#endif
}
bool Close(int fd)
{
    return ::close(fd) == 0;
}
QString Rename_Over(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}
bool Hard_Link(const QString& existing, const QString& link)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData())
           == 0;
}
// A rename is only durable once the folder holding it is synced.
void Sync_Folder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // some file systems cannot sync a folder; the data itself is synced already
    ::close(fd);
}
intptr_t Open_Lock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) // a lock file that is not ours to write still locks
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}
bool Try_Lock(intptr_t fd, bool exclusive)
{
    return ::flock(int(fd), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}
void Unlock(intptr_t fd)
{
    ::flock(int(fd), LOCK_UN);
}
void Close_Lock(intptr_t fd)
{
    ::close(int(fd));
}
// The holder is found in the system's table of locks, so that taking a lock writes nothing:
// on a full disk even a line of text would take the room of a whole block.
void Write_Holder(intptr_t, const QByteArray&) {}
QByteArray Read_Holder(intptr_t fd)
{
    struct stat st {};
    if (::fstat(int(fd), &st) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:123456 0 EOF"
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.at(1) != "FLOCK" || !(f.at(5) + ' ').endsWith(inode))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(f.at(4))));
        if (!cmdline.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        QByteArray who = QFileInfo(QFile::decodeName(args.value(0))).fileName().toUtf8();
        if (args.size() > 1 && !args.at(1).isEmpty() && !args.at(1).startsWith('-'))
            who += ' ' + args.at(1);
        return who + ", process " + f.at(4);
    }
    return {};
}
qint64 Process_Id()
{
    return qint64(::getpid());
}
#endif

QString Errno_Text()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Beside(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    return Path_Join(info.path(), QLatin1Char('.') + info.fileName() + suffix);
}

// The mark of a group being put in place, and the same mark renamed once the group is being
// undone: a rename needs no room on a full disk.
const QString Group_Mark = QStringLiteral(".sw38591-group");
const QString Undo_Mark = QStringLiteral(".sw38591-undo");
const QString New_Suffix = QStringLiteral(".new");
const QString Old_Suffix = QStringLiteral(".old");

[[noreturn]] void Cannot_Write(const QString& path, const QString& reason)
{
    throw App_Error(QStringLiteral("Cannot write the file %1: %2").arg(Shown(path), reason));
}

bool Has_Group_Marks(const QString& dir)
{
    return QFileInfo::exists(Path_Join(dir, Group_Mark))
           || QFileInfo::exists(Path_Join(dir, Undo_Mark));
}

// The locks this process holds, by folder: flock and LockFileEx treat a second descriptor of
// the same process as a stranger, so nesting is counted here.
struct Held_Lock {
    intptr_t handle = -1; // -1: the folder is used without a lock
    bool exclusive = false;
    int count = 0;
};

struct Lock_Table {
    QMutex mutex;
    QHash<QString, Held_Lock> held;
    int waitMs = 5000;
};

Lock_Table& Locks()
{
    static Lock_Table table;
    return table;
}

QString Lock_Key(const QString& dir)
{
    const QFileInfo info(dir);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// "sw38591-cli compile, process 1234": the program and its command.
QString Holder_Text()
{
    const QStringList args = QCoreApplication::arguments();
    QString who = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-')))
        who += QLatin1Char(' ') + args.at(1);
    return QStringLiteral("%1, process %2").arg(who).arg(Process_Id());
}

// Polls for the lock until the wait is over; a blocking wait could not be given up.
bool Wait_For_Lock(intptr_t handle, bool exclusive, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (Try_Lock(handle, exclusive))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5 + QRandomGenerator::global()->bounded(20));
    }
}

[[noreturn]] void Folder_In_Use(const QString& dir, intptr_t handle)
{
    const QString holder = QString::fromUtf8(Read_Holder(handle)).simplified();
    throw App_Error(QStringLiteral("The folder %1 is in use by %2; try again when it has finished.")
                        .arg(Shown(dir),
                             holder.isEmpty() ? QStringLiteral("another program") : holder));
}

void Acquire_Lock(const QString& key, const QString& dir, bool exclusive)
{
    Lock_Table& t = Locks();
    QMutexLocker guard(&t.mutex);
    Held_Lock& h = t.held[key];
    if (h.count > 0) {
        if (exclusive && !h.exclusive && h.handle >= 0) {
            // Not atomic anywhere: the read lock goes first, and comes back if the write lock
            // cannot be had.
            Unlock(h.handle);
            if (!Wait_For_Lock(h.handle, true, t.waitMs)) {
                Wait_For_Lock(h.handle, false, t.waitMs);
                Folder_In_Use(dir, h.handle);
            }
            h.exclusive = true;
            Write_Holder(h.handle, Holder_Text().toUtf8());
        }
        ++h.count;
        return;
    }
    h.handle = QFileInfo(dir).isDir() ? Open_Lock(Path_Join(dir, Folder_Lock_Name)) : -1;
    h.exclusive = exclusive;
    if (h.handle >= 0 && !Wait_For_Lock(h.handle, exclusive, t.waitMs)) {
        const intptr_t handle = h.handle;
        t.held.remove(key);
        try {
            Folder_In_Use(dir, handle);
        } catch (...) {
            Close_Lock(handle);
            throw;
        }
    }
    if (h.handle >= 0 && exclusive)
        Write_Holder(h.handle, Holder_Text().toUtf8());
    h.count = 1;
}

void Release_Lock(const QString& key)
{
    Lock_Table& t = Locks();
    QMutexLocker guard(&t.mutex);
    const auto it = t.held.find(key);
    if (it == t.held.end() || --it->count > 0)
        return;
    if (it->handle >= 0) {
        if (it->exclusive)
            Write_Holder(it->handle, {});
        Unlock(it->handle);
        Close_Lock(it->handle);
    }
    t.held.erase(it);
}

// Under the folder's write lock every temporary file of `path` is a dead run's.
void Remove_Dead_Temporaries(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QDir dir(info.absolutePath());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(prefix) && name.endsWith(QLatin1String(".tmp")))
            QFile::remove(dir.filePath(name));
    }
}

// A name no other run uses: the process id, and a random part for a second file of the same
// name in this process.
QString Unique_Temporary(const QString& path)
{
    return Beside(path, QStringLiteral(".%1-%2.tmp")
                            .arg(Process_Id())
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}


} // namespace

QByteArray Read_Whole_File(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw App_Error(
            QStringLiteral("Cannot read the file %1: %2").arg(Shown(path), f.errorString()));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw App_Error(
            QStringLiteral("Cannot read the file %1: %2").arg(Shown(path), f.errorString()));
    return data;
}

bool Lock_Abandoned(const QString& path)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
#else
    return !QFileInfo::exists(path) || QFile::remove(path);
#endif
}

void Check_Writable(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        Cannot_Write(path, QStringLiteral("the file is read-only"));
    const QFileInfo dir(info.absolutePath());
    if (!dir.isDir())
        Cannot_Write(path, QStringLiteral("the folder %1 does not exist").arg(Shown(dir.filePath())));
    if (!(dir.permissions() & QFileDevice::WriteOwner))
        Cannot_Write(path, QStringLiteral("the folder is read-only"));
}

Folder_Lock::Folder_Lock(const QString& dir, Mode mode) : m_key(Lock_Key(dir))
{
    if (mode == Shared)
        Recover_File_Group(dir); // under the write lock, before readers share the folder
    Acquire_Lock(m_key, dir, mode == Exclusive);
    if (mode == Shared && Has_Group_Marks(dir)) {
        // Nobody writes the folder now: the mark is a dead run's.
        try {
            Recover_File_Group(dir);
        } catch (...) {
            Release_Lock(m_key);
            throw;
        }
    }
}

Folder_Lock::~Folder_Lock()
{
    Release_Lock(m_key);
}

void Set_Folder_Lock_Wait(int milliseconds)
{
    QMutexLocker guard(&Locks().mutex);
    Locks().waitMs = milliseconds;
}

Atomic_File::Atomic_File(const QString& path) : m_path(path), m_temp(Unique_Temporary(path))
{
    m_lock.emplace(QFileInfo(path).absolutePath(), Folder_Lock::Exclusive);
    Check_Writable(path);
    Remove_Dead_Temporaries(path);
    m_fd = Open_New(m_temp, m_path);
    if (m_fd < 0)
        Cannot_Write(m_path, Errno_Text());
}

Atomic_File::~Atomic_File()
{
    if (m_fd >= 0)
        Close(m_fd);
    if (!m_placed)
        QFile::remove(m_temp);
}

void Atomic_File::Fail(const QString& reason)
{
    if (m_fd >= 0)
        Close(m_fd);
    m_fd = -1;
    QFile::remove(m_temp);
    Cannot_Write(m_path, reason);
}

void Atomic_File::Write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        Fail(QStringLiteral("the file is already closed"));
    while (size > 0) {
        const qsizetype n = Write_Some(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(Errno_Text());
        }
        if (n == 0) {
            errno = ENOSPC;
            Fail(Errno_Text());
        }
        data += n;
        size -= n;
        m_written += n;
    }
    if (m_written - m_flushed >= Writeback_Step) {
        Start_Writeback(m_fd, m_flushed, m_written - m_flushed);
        m_flushed = m_written;
    }
}

void Atomic_File::Finish()
{
    if (m_fd < 0)
        Fail(QStringLiteral("the file is already closed"));
    if (!Sync(m_fd))
        Fail(Errno_Text());
    const int fd = m_fd;
    m_fd = -1;
    if (!Close(fd))
        Fail(Errno_Text());
}

void Atomic_File::Put_In_Place()
{
    const QString reason = Rename_Over(m_temp, m_path);
    if (!reason.isEmpty()) {
        QFile::remove(m_temp);
        Cannot_Write(m_path, reason);
    }
    m_placed = true;
    Sync_Folder(QFileInfo(m_path).absolutePath());
}

void Atomic_File::Commit()
{
    Finish();
    Put_In_Place();
}

void Write_File_Atomic(const QString& path, const QByteArray& data)
{
    Atomic_File f(path);
    f.Write(data);
    f.Commit();
}

namespace {

// The old file stays reachable under `backup` while the group is put in place.
bool Keep_Backup(const QString& path, const QString& backup)
{
    QFile::remove(backup);
    if (Hard_Link(path, backup))
        return true;
    // A file system without hard links: a checked, synced copy.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    try {
        Write_File_Atomic(backup, data);
    } catch (const App_Error&) {
        return false;
    }
    return true;
}

// One file of a group. Its temporary files have fixed names, so that a later run finds them.
// While the mark exists: a `.new` file means the target is still the old one; without it the
// target is new, and `.old` holds the old file when there was one.
struct Group_Entry {
    QString path;
    bool hadOld = true; // unknown counts as true: an undo then never removes a file

    QString New() const { return Beside(path, New_Suffix); }
    QString Old() const { return Beside(path, Old_Suffix); }
};

QByteArray Mark_Text(const QList<Group_Entry>& entries)
{
    QByteArray text;
    for (const Group_Entry& e : entries)
        text += QFileInfo(e.path).fileName().toUtf8() + (e.hadOld ? "\t1\n" : "\t0\n");
    return text;
}

QList<Group_Entry> Mark_Entries(const QString& dir, const QString& mark)
{
    QFile f(mark);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Group_Entry> entries;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        const QString name = QString::fromUtf8(fields.first());
        if (name.isEmpty() || Is_Unsafe_Path_Name(name))
            continue;
        entries.append({Path_Join(dir, name), fields.size() < 2 || fields.at(1) != "0"});
    }
    return entries;
}

// Puts every file still waiting in place. Returns the first failure, or an empty text.
QString Roll_Forward(const QList<Group_Entry>& entries)
{
    for (const Group_Entry& e : entries) {
        if (!QFileInfo::exists(e.New()))
            continue;
        if (QFileInfo::exists(e.path) && !QFileInfo::exists(e.Old())
            && !Keep_Backup(e.path, e.Old()))
            return QStringLiteral("Cannot write the file %1: the old file cannot be kept "
                                  "while it is replaced")
                .arg(Shown(e.path));
        const QString reason = Rename_Over(e.New(), e.path);
        if (!reason.isEmpty())
            return QStringLiteral("Cannot write the file %1: %2").arg(Shown(e.path), reason);
    }
    return {};
}

// Brings every file back to its old state; running it again after an interruption is harmless.
// Returns what could not be restored, or an empty text.
QString Roll_Back(const QList<Group_Entry>& entries)
{
    QString failure;
    for (const Group_Entry& e : entries) {
        if (QFileInfo::exists(e.New())) {
            // Never put in place: the target is still the old file, a backup is surplus.
            QFile::remove(e.New());
            QFile::remove(e.Old());
            continue;
        }
        QString reason;
        if (e.hadOld) {
            if (QFileInfo::exists(e.Old()))
                reason = Rename_Over(e.Old(), e.path);
        } else if (QFileInfo::exists(e.path) && !QFile::remove(e.path)) {
            reason = QStringLiteral("cannot remove it");
        }
        if (!reason.isEmpty())
            failure += QStringLiteral(" The file %1 could not be restored: %2.")
                           .arg(Shown(e.path), reason);
    }
    return failure;
}

void Finish_Group(const QString& dir, const QString& mark, const QList<Group_Entry>& entries)
{
    Sync_Folder(dir);
    for (const Group_Entry& e : entries)
        QFile::remove(e.Old());
    QFile::remove(mark);
    Sync_Folder(dir);
}

// From the forward mark on, an undo must not be completed by a later recovery instead.
[[noreturn]] void Undo_Group(const QString& dir, const QList<Group_Entry>& entries,
                             const QString& failure)
{
    const QString mark = Path_Join(dir, Group_Mark);
    const QString undo = Path_Join(dir, Undo_Mark);
    const QString reason = Rename_Over(mark, undo);
    if (!reason.isEmpty())
        throw App_Error(failure); // the mark stays: the next recovery tries again
    Sync_Folder(dir);
    const QString undoFailure = Roll_Back(entries);
    if (undoFailure.isEmpty()) {
        QFile::remove(undo);
        Sync_Folder(dir);
    }
    throw App_Error(failure + undoFailure);
}

} // namespace

void Recover_File_Group(const QString& dir)
{
    if (!Has_Group_Marks(dir))
        return;
    const Folder_Lock lock(dir, Folder_Lock::Exclusive);
    const QString undo = Path_Join(dir, Undo_Mark);
    if (QFileInfo::exists(undo)) {
        const QString failure = Roll_Back(Mark_Entries(dir, undo));
        if (!failure.isEmpty())
            throw App_Error(failure.trimmed());
        QFile::remove(undo);
        Sync_Folder(dir);
    }
    const QString mark = Path_Join(dir, Group_Mark);
    if (!QFileInfo::exists(mark))
        return;
    // The mark is only written once every new file is complete: finish putting them in place,
    // or, where that fails, go back to the old files.
    const QList<Group_Entry> entries = Mark_Entries(dir, mark);
    const QString failure = Roll_Forward(entries);
    if (!failure.isEmpty())
        Undo_Group(dir, entries, failure);
    Finish_Group(dir, mark, entries);
}

void Write_Files_Atomic(const QList<File_Content>& files)
{
    if (files.isEmpty())
        return;
    const QString dir = QFileInfo(files.first().path).path();
    QList<Group_Entry> entries;
    for (const File_Content& f : files) {
        Q_ASSERT(QFileInfo(f.path).path() == dir);
        entries.append({f.path, false});
    }
    const Folder_Lock lock(dir, Folder_Lock::Exclusive);
    Recover_File_Group(dir);
    for (const File_Content& f : files)
        Check_Writable(f.path);

    // A failure anywhere leaves no new file behind, where it would fill a full disk further.
    struct New_Files_Gone {
        const QList<Group_Entry>& entries;
        ~New_Files_Gone()
        {
            for (const Group_Entry& e : entries)
                QFile::remove(e.New());
        }
    } const newGone{entries};

    // Everything is written and synced before anything is replaced.
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile::remove(entries[i].New());
        Atomic_File t(files[i].path);
        t.Write(files[i].data);
        t.Finish();
        const QString reason = Rename_Over(t.Temporary(), entries[i].New());
        if (!reason.isEmpty())
            Cannot_Write(files[i].path, reason);
    }

    for (Group_Entry& e : entries) {
        e.hadOld = QFileInfo::exists(e.path);
        QFile::remove(e.Old()); // a stale backup must not stand in for the old file
    }
    const QString mark = Path_Join(dir, Group_Mark);
    Write_File_Atomic(mark, Mark_Text(entries));

    const QString failure = Roll_Forward(entries);
    if (!failure.isEmpty())
        Undo_Group(dir, entries, failure);
    Finish_Group(dir, mark, entries);
}

Run_Lock::Run_Lock(const QString& dir)
{
    m_handle = Open_Lock(Path_Join(dir, QStringLiteral(".sw38591-running")));
    if (m_handle < 0 || Try_Lock(m_handle, true)) {
        if (m_handle >= 0)
            Write_Holder(m_handle, Holder_Text().toUtf8());
        return;
    }
    m_held = false;
    m_holder = QString::fromUtf8(Read_Holder(m_handle)).simplified();
    Close_Lock(m_handle);
    m_handle = -1;
}

Run_Lock::~Run_Lock()
{
    if (m_handle >= 0) {
        Write_Holder(m_handle, {});
        Unlock(m_handle);
        Close_Lock(m_handle);
    }
}

File_Stamp File_Stamp::Of(const QString& path)
{
    File_Stamp s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    s.exists = true;
    s.size = f.size();
    s.modified = QFileInfo(f).lastModified().toMSecsSinceEpoch();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    s.hash = hash.result();
    return s;
}
