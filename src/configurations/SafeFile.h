#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

#include <optional>

// Files are replaced whole: the new content goes into a file beside the target, every write is
// checked, the data is synced to the disk and only then renamed over the target. A failure at
// any point leaves the old file byte for byte and throws App_Error naming the file and the
// system's reason ("No space left on device").
//
// A file or folder without the owner's write permission counts as read-only and is never
// replaced, also for an administrator who could override it.

// The whole content of a file. Throws App_Error naming the file and the reason.
QByteArray Read_Whole_File(const QString& path);

// Throws App_Error when `path` may not be replaced or created under the rule above.
void Check_Writable(const QString& path);

// Writes a whole file atomically.
void Write_File_Atomic(const QString& path, const QByteArray& data);

struct File_Content {
    QString path;
    QByteArray data;
};

// Writes files of one folder as a group: all are replaced or none. Each is written and synced
// in full first; a commit mark then records that the group is complete, the files are put in
// place one by one and the mark is removed. A failure before the mark changes nothing; a
// failure while putting in place undoes what was done; an interruption (a kill, a power loss)
// after the mark is completed by Recover_File_Group, and one before it is discarded. Every
// file is checked against the read-only rule before anything is written.
void Write_Files_Atomic(const QList<File_Content>& files);

// Completes or discards an interrupted Write_Files_Atomic in `dir`, so that its files are all
// old or all new: a group that cannot be completed, or whose undo was interrupted, goes back to
// the old files. Every reader of such a group calls it first. Throws App_Error when a file
// cannot be put back.
void Recover_File_Group(const QString& dir);

// Whether the QLockFile at `path` belongs to nobody: missing, or not held by a live process.
// Its own stale check is not enough: a run killed while it wrote the lock, or while it
// reclaimed a dead one, leaves files that QLockFile never takes for stale. A live holder keeps
// its lock file locked natively from the moment it exists (on Windows: open, which forbids
// removing it), so a lock nobody holds is a dead run's.
bool Lock_Abandoned(const QString& path);

// One writer at a time per folder, readers beside each other: an advisory lock (flock,
// LockFileEx) on a file in the folder that is never removed, since a removal races with the
// next locker. Held by one process as often as it likes (the count is kept here); an exclusive
// request while this process reads the folder converts its lock. A lock that cannot be had
// within the wait refuses with App_Error naming the folder and, where the system tells, the
// holder ("in use by sw38591-cli compile, process 1234"). A folder where no lock file can be made (read-only, missing) is used
// without a lock: nobody can write there anyway. Every writer of this file takes the exclusive
// lock itself; an operation that reads, decides and writes holds it around all of that.
inline const QString Folder_Lock_Name = QStringLiteral(".sw38591-lock");

class Folder_Lock final {
public:
    enum Mode { Shared, Exclusive };
    // A reader's lock also completes or discards an interrupted group first (see
    // Recover_File_Group), so that it never reads a pair half-placed.
    Folder_Lock(const QString& dir, Mode mode);
    ~Folder_Lock();
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;

private:
    QString m_key;
};

// How long a lock is waited for; 5 s unless a test says otherwise.
void Set_Folder_Lock_Wait(int milliseconds);

// Held by a configurator for its whole run, on its data folder, so that a second one started
// there learns that it runs and who it is; without a lock file (a read-only folder) it counts
// as held.
class Run_Lock final {
public:
    explicit Run_Lock(const QString& dir);
    ~Run_Lock();
    Run_Lock(const Run_Lock&) = delete;
    Run_Lock& operator=(const Run_Lock&) = delete;

    bool Held() const { return m_held; }
    // "sw38591, process 1234", where the system tells; else empty.
    const QString& Holder() const { return m_holder; }

private:
    intptr_t m_handle = -1;
    bool m_held = true;
    QString m_holder;
};

// What a window loaded, to tell on saving whether another program changed the file since.
struct File_Stamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0; // milliseconds since the epoch
    QByteArray hash;

    static File_Stamp Of(const QString& path);
    bool operator==(const File_Stamp&) const = default;
};

// Writes one file in pieces, as Write_File_Atomic does. The temporary file is removed when the
// object goes without Commit().
class Atomic_File final {
public:
    // Checks the rule above and creates the temporary file beside `path`. Throws App_Error.
    explicit Atomic_File(const QString& path);
    ~Atomic_File();
    Atomic_File(const Atomic_File&) = delete;
    Atomic_File& operator=(const Atomic_File&) = delete;

    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& data) { Write(data.constData(), data.size()); }

    // Syncs and closes the temporary file, then renames it over the target.
    void Commit();

    // The first two steps of Commit alone; the temporary file stays for Put_In_Place.
    void Finish();
    void Put_In_Place();

    const QString& Target() const { return m_path; }
    const QString& Temporary() const { return m_temp; }

private:
    [[noreturn]] void Fail(const QString& reason);

    QString m_path;
    std::optional<Folder_Lock> m_lock;
    QString m_temp;
    int m_fd = -1;
    bool m_placed = false;
    qint64 m_written = 0;
    qint64 m_flushed = 0; // written out ahead of the sync up to here
    static constexpr qint64 Writeback_Step = 256 << 10;
};
