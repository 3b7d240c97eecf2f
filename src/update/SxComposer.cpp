#include "update/SxComposer.h"

#include "app/UComon.h"
#include "compiler/BankDump.h"
#include "compiler/ConfigImage.h"
#include "configurations/SafeFile.h"
#include "configurations/TextToInt.h"
#include "update/SxVerify.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace {

const Bank_Window Banks[Bank_Count] = {
    {QStringLiteral("bank1.bin"), 0x388000, 0x38BFFF},
    {QStringLiteral("bank2.bin"), 0x398000, 0x39BFFF},
};

const char Hex_Digits[] = "0123456789ABCDEF";

void Append_Hex(QByteArray& out, quint32 value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.append(Hex_Digits[(value >> shift) & 0xF]);
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QString Lock_Name = QStringLiteral("lock");

// Firmware files run to megabytes: they stream through small buffers instead of being held
// whole, which keeps the compose quick and its memory the same at any size.
constexpr qsizetype Chunk = 256 * 1024;

} // namespace

class Sx_Line_Reader final {
public:
    explicit Sx_Line_Reader(const QString& path) : m_file(path), m_buffer(Chunk, Qt::Uninitialized)
    {
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            Fail();
    }

    qint64 Size() const { return m_file.size(); }
    // Bytes read from the file so far.
    qint64 Read() const { return m_read; }
    // Sees every block as it is read, before its lines are handed out.
    std::function<void(const char*, qsizetype)> On_Block;

    // The next line without its CR LF or LF; valid until the next call.
    bool Next(const char*& line, qsizetype& length)
    {
        if (!m_carry.isEmpty())
            m_carry.resize(0);
        for (;;) {
            const char* start = m_buffer.constData() + m_pos;
            const char* end = m_buffer.constData() + m_end;
            const auto* newline =
                static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
            if (newline) {
                m_pos = newline + 1 - m_buffer.constData();
                if (m_carry.isEmpty()) {
                    line = start;
                    length = newline - start;
                } else {
                    m_carry.append(start, newline - start);
                    line = m_carry.constData();
                    length = m_carry.size();
                }
                break;
            }
            m_carry.append(start, end - start);
            m_pos = 0;
            m_end = Fill();
            if (m_end == 0) {
                if (m_carry.isEmpty())
                    return false;
                line = m_carry.constData();
                length = m_carry.size();
                break;
            }
        }
        if (length > 0 && line[length - 1] == '\r')
            --length;
        return true;
    }

private:
    qsizetype Fill()
    {
        const qint64 got = m_file.read(m_buffer.data(), m_buffer.size());
        if (got < 0)
            Fail();
        m_read += got;
        if (got > 0 && On_Block)
            On_Block(m_buffer.constData(), qsizetype(got));
        return qsizetype(got);
    }

    [[noreturn]] void Fail() const
    {
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(Shown(m_file.fileName()), m_file.errorString()));
    }

    QFile m_file;
    QByteArray m_buffer;
    QByteArray m_carry;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_read = 0;
};

// Collects lines into blocks for the result's temporary file, which only reaches the result's
// name once it is complete and checked.
class Sx_Line_Writer final {
public:
    explicit Sx_Line_Writer(Atomic_File& file) : m_file(file), m_buffer(new char[Chunk]) {}

    void Line(const char* text, qsizetype length)
    {
        Raw(text, length);
        Raw("\r\n", 2);
    }

    // Text as it is, line ends included.
    void Raw(const char* text, qsizetype length)
    {
        if (m_used + length > Chunk) {
            Flush();
            if (length > Chunk)
                return m_file.Write(text, length);
        }
        std::memcpy(m_buffer.get() + m_used, text, size_t(length));
        m_used += length;
    }

    void Flush()
    {
        m_file.Write(m_buffer.get(), m_used);
        m_used = 0;
    }

private:
    Atomic_File& m_file;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
};

const Bank_Window& Bank_Of(int bank)
{
    Q_ASSERT(bank >= 0 && bank < Bank_Count);
    return Banks[bank];
}

QByteArray Calc_Checksum(const QByteArray& record, bool checksumOnly)
{
    const qsizetype length = record.size();
    unsigned sum = 0;
    for (qsizetype i = 2; i + 1 <= length - 3; i += 2) {
        const int high = Hex_Value(record.at(i));
        const int low = Hex_Value(record.at(i + 1));
        if (high >= 0 && low >= 0)
            sum += unsigned(high * 16 + low);
    }
    QByteArray digits;
    Append_Hex(digits, 255 - (sum % 256), 2);
    if (checksumOnly)
        return digits;
    QByteArray whole = record;
    if (length >= 2)
        whole.replace(length - 2, 2, digits);
    return whole;
}

namespace {

// One bank record's 76 characters, without its line end; the pairs come from a table, since a
// compose renders a thousand of them before it writes a line.
void Write_Bank_Record(char* out, quint32 address, const char* data)
{
    static const auto pairs = [] {
        std::array<char, 512> t{};
        for (int v = 0; v < 256; ++v) {
            t[size_t(2 * v)] = Hex_Digits[v >> 4];
            t[size_t(2 * v + 1)] = Hex_Digits[v & 0xF];
        }
        return t;
    }();
    const auto put = [&](quint8 v) {
        std::memcpy(out, &pairs[size_t(2 * v)], 2);
        out += 2;
    };
    std::memcpy(out, "S2", 2);
    out += 2;
    const quint8 head[4] = {quint8(3 + Bank_Record_Bytes + 1), quint8(address >> 16),
                            quint8(address >> 8), quint8(address)};
    unsigned sum = 0;
    for (quint8 b : head) {
        put(b);
        sum += b;
    }
    for (int i = 0; i < Bank_Record_Bytes; ++i) {
        put(quint8(data[i]));
        sum += quint8(data[i]);
    }
    put(quint8(255 - sum % 256));
}

constexpr int Bank_Record_Text = 2 + 2 * (4 + Bank_Record_Bytes + 1);
static_assert(Bank_Record_Text + 2 == Bank_Record_Line);

} // namespace

QByteArray Bank_Record(quint32 address, const char* data)
{
    QByteArray record(Bank_Record_Text, Qt::Uninitialized);
    Write_Bank_Record(record.data(), address, data);
    return record;
}

QByteArray Render_Bank(const QByteArray& image, quint32 first)
{
    Q_ASSERT(image.size() >= Bank_Size);
    QByteArray out(qsizetype(Bank_Records) * Bank_Record_Line, Qt::Uninitialized);
    char* at = out.data();
    for (int r = 0; r < Bank_Records; ++r, at += Bank_Record_Line) {
        Write_Bank_Record(at, first + quint32(r * Bank_Record_Bytes),
                          image.constData() + r * Bank_Record_Bytes);
        std::memcpy(at + Bank_Record_Text, "\r\n", 2);
    }
    return out;
}

void Sx_Composer::Message(const QString& text)
{
    ++m_messages;
    if (On_Message)
        On_Message(text);
}

void Sx_Composer::Progress(qint64 value, bool end) const
{
    // A full bar tells that the pass is over, not that its last block was read.
    const int maximum = int(m_maximum >> m_progress_shift);
    if (On_Progress)
        On_Progress(end ? maximum : qMin(int(value >> m_progress_shift), maximum - 1), maximum);
}

QString Sx_Composer::Work_Folder_Prefix(const QString& resultName)
{
    return QLatin1Char('.') + resultName + QStringLiteral(".compose-");
}

QString Sx_Composer::Bank_Image_Fault() const
{
    if (NomeDirBin.isEmpty())
        return {};
    const Folder_Lock reading(NomeDirBin, Folder_Lock::Shared);
    for (int bank = 0; bank < Bank_Count; ++bank) {
        if (!Merge_Switch[size_t(bank)])
            continue;
        const QString name = Bank_Of(bank).image;
        QFile file(NomeDirBin + name);
        // A missing, short or replaced image is said by its stage's checks, in their order.
        const QByteArray& expected = Expected_Images[size_t(bank)];
        if (file.size() < Bank_Size || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray image = file.read(4 * Bank_Size);
        if (!expected.isEmpty() && image.left(Bank_Size) != expected.left(Bank_Size))
            continue;
        // Exactly what a compilation writes: an image cut or grown by something else would put
        // bytes into the device that no configuration gave.
        const int size = bank == 0 ? Config_Image_Data::Bank1_Size : Config_Image_Data::Bank2_Size;
        if (file.size() != size)
            return QStringLiteral("File %1 Has %2 Bytes, Not %3,Abort Procedure")
                .arg(name)
                .arg(file.size())
                .arg(size);
        if (const QStringList faults = Bank_Faults(image); !faults.isEmpty())
            return QStringLiteral("File %1 Not Valid (%2),Abort Procedure")
                .arg(name, faults.first());
    }
    return {};
}

QString Sx_Composer::Bank_Checks(int bank, const QString& input, QByteArray& image) const
{
    const Bank_Window& window = Bank_Of(bank);
    if (!input.isEmpty() && !QFileInfo(input).isFile())
        return QStringLiteral("File *.Sx Not Found,Abort Procedure");
    if (NomeFileSxNew.isEmpty())
        return QStringLiteral("File New *.Sx Not Found,Abort Procedure");
    if (NomeDirBin.isEmpty() || !QFileInfo(NomeDirBin).isDir())
        return QStringLiteral("Directory Bin Not Found,Abort Procedure");
    // An interrupted write of the bank pair is completed or undone before either is read.
    Recover_File_Group(NomeDirBin);
    const QString imagePath = NomeDirBin + window.image;
    if (!QFileInfo(imagePath).isFile())
        return QStringLiteral("File %1 Not Found,Abort Procedure").arg(window.image);
    image = Read_Whole_File(imagePath);
    // Padding a short image would put undefined bytes into the device.
    if (image.size() < Bank_Size)
        return QStringLiteral("File %1 Too Short,Abort Procedure").arg(window.image);
    const QByteArray& expected = Expected_Images[size_t(bank)];
    if (!expected.isEmpty() && image.left(Bank_Size) != expected.left(Bank_Size))
        return QStringLiteral("File %1 Changed Since This Update Wrote It,Abort Procedure")
            .arg(window.image);
    image.truncate(Bank_Size);
    return {};
}

// A merging stage's outcome from what the pass saw, with the message of its stop.
int Sx_Composer::Stage_Outcome(int bank, const Pass_Result& pass, const QString& inputName)
{
    const QString image = Bank_Of(bank).image;
    int result = pass.result[size_t(bank)];
    if (pass.unreadable) {
        Message(QStringLiteral("File New Sx Not Create,Abort Procedure"));
        result = -1;
    } else if (result == 0 && pass.merged[size_t(bank)]) {
        // The window's records only came after the end record.
        Message(
            QStringLiteral("Address Window of %1 After End Record S9,Abort Procedure").arg(image));
        result = -1;
    } else if (result == 0) {
        Message(QStringLiteral("Address Window of %1 Not Found,Abort Procedure").arg(image));
        result = -1;
    } else if (result == -1) {
        Message(
            QStringLiteral("No S9 Record in %1, No File Created,Abort Procedure").arg(inputName));
    }
    Stage_Result[size_t(bank)] = result;
    return result;
}

// Every merging stage reads what the one before wrote and changes only its own window's
// records, so one pass over the firmware makes what the stages would make one after the other.
// A stage that stops ends the run: the earlier stages' outcomes decide which stop is told.
bool Sx_Composer::Compose(const QString& firmware)
{
    Stage_Result = {};
    m_messages = 0;
    if (NomeDirSxNew.isEmpty() || NomeFileSxNew.isEmpty()) {
        // Nowhere to write: the first stage's checks, before anything is written.
        Stage_Result[0] = -1;
        Message(QFileInfo(firmware).isFile()
                    ? QStringLiteral("File New *.Sx Not Found,Abort Procedure")
                    : QStringLiteral("File *.Sx Not Found,Abort Procedure"));
        return false;
    }
    // Refused before anything is written, also for an administrator.
    Check_Writable(Result_Path());
    if (const QString fault = Bank_Image_Fault(); !fault.isEmpty()) {
        Stage_Result[0] = -1;
        Message(fault);
        return false;
    }
    Remove_Stale_Work_Folders();

    // The checks of every merging stage come before the pass. Those of the first are told at
    // once; a later stage's stop or error waits until the stages before it are known to pass.
    std::array<QByteArray, Bank_Count> images;
    std::array<bool, Bank_Count> merging{};
    int first = -1;
    int later = -1; // the first later stage whose checks stop it
    QString laterStop;
    std::exception_ptr laterError;
    for (int bank = 0; bank < Bank_Count; ++bank) {
        if (!Merge_Switch[size_t(bank)])
            continue;
        if (first < 0) {
            first = bank;
            for (int b = 0; b < bank; ++b)
                Stage_Result[size_t(b)] = 0;
            const QString stop =
                Bank_Checks(bank, bank == 0 ? firmware : QString(), images[size_t(bank)]);
            if (!stop.isEmpty()) {
                Message(stop);
                Stage_Result[size_t(bank)] = -1;
                return false;
            }
        } else {
            try {
                laterStop = Bank_Checks(bank, QString(), images[size_t(bank)]);
            } catch (...) {
                laterError = std::current_exception();
            }
            if (!laterStop.isEmpty() || laterError) {
                later = bank;
                break;
            }
        }
        merging[size_t(bank)] = true;
    }

    Atomic_File result(Result_Path());
    Sx_Line_Writer out(result);
    Sx_Line_Reader in(firmware);
    Bank_Images checked;
    for (int b = 0; b < Bank_Count; ++b)
        if (merging[size_t(b)])
            checked[size_t(b)] = images[size_t(b)];
    Record_Check check(checked);
    const Pass_Result pass =
        first < 0 ? Copy_Pass(in, out, check) : Merge_Pass(in, out, check, merging, images);
    out.Flush();
    Progress(m_maximum, true);

    for (int stage = 1; stage <= Stage_Count; ++stage) {
        const int bank = stage - 1;
        if (bank == later) {
            Stage_Result[size_t(bank)] = -1;
            if (laterError)
                std::rethrow_exception(laterError);
            Message(laterStop);
            return false;
        }
        if (bank < Bank_Count && merging[size_t(bank)]) {
            const QString inputName =
                stage == 1 ? QFileInfo(firmware).fileName() : QStringLiteral("B%1.sx").arg(bank);
            if (Stage_Outcome(bank, pass, inputName) == -1)
                return false;
        } else {
            Stage_Result[size_t(bank)] = 0;
        }
    }

    if (Verify && !check.Passed()) {
        // The reason is read back from the file: a refusal is rare and may take its time.
        const QString reason = Verify_Composed(result.Temporary(), checked);
        if (!reason.isEmpty()) {
            Message(QStringLiteral("Check of %1 Failed (%2),Abort Procedure")
                        .arg(NomeFileSxNew, reason));
            return false;
        }
    }
    result.Commit();
    return true;
}

void Sx_Composer::Start_Progress(qint64 maximum)
{
    m_maximum = qMax<qint64>(maximum, 2);
    m_progress_shift = 0;
    while ((m_maximum >> m_progress_shift) > std::numeric_limits<int>::max() / 2)
        ++m_progress_shift;
    if (On_Progress)
        On_Progress(0, 0);
    Progress(0);
}

// No stage merges: the firmware is passed on byte for byte.
Sx_Composer::Pass_Result Sx_Composer::Copy_Pass(Sx_Line_Reader& in, Sx_Line_Writer& out,
                                                Record_Check& check)
{
    Start_Progress(in.Size());
    in.On_Block = [&](const char* data, qsizetype size) {
        out.Raw(data, size);
        Progress(in.Read());
    };
    const char* p = nullptr;
    qsizetype length = 0;
    while (in.Next(p, length))
        if (Verify)
            check.Line(p, length);
    return {};
}

Sx_Composer::Pass_Result Sx_Composer::Merge_Pass(Sx_Line_Reader& in, Sx_Line_Writer& out,
                                                 Record_Check& check,
                                                 const std::array<bool, Bank_Count>& merging,
                                                 const std::array<QByteArray, Bank_Count>& images)
{
    std::array<QByteArray, Bank_Count> records;
    qint64 generated = 0;
    for (int b = 0; b < Bank_Count; ++b) {
        if (merging[size_t(b)]) {
            records[size_t(b)] = Render_Bank(images[size_t(b)], Bank_Of(b).first);
            generated += records[size_t(b)].size();
        }
    }
    Start_Progress(in.Size() + generated);
    qint64 inserted = 0;
    in.On_Block = [&](const char*, qsizetype) { Progress(in.Read() + inserted); };

    Pass_Result pass;
    bool ended = false; // an S9 line came
    const char* p = nullptr;
    qsizetype length = 0;
    while (in.Next(p, length)) {
        if (length == 0)
            continue;
        if (length >= 2 && p[0] == 'S' && p[1] == '2') {
            quint32 address = 0;
            if (length < 10 || !S2_Address(p + 4, address)) {
                pass.unreadable = true;
                break;
            }
            int inside = -1;
            for (int b = 0; b < Bank_Count; ++b)
                if (merging[size_t(b)] && address >= Banks[b].first && address <= Banks[b].last)
                    inside = b;
            if (inside >= 0) {
                if (!pass.merged[size_t(inside)]) {
                    const QByteArray& text = records[size_t(inside)];
                    out.Raw(text.constData(), text.size());
                    if (Verify) {
                        for (qsizetype at = 0; at < text.size(); at += Bank_Record_Line)
                            check.Line(text.constData() + at, Bank_Record_Line - 2);
                    }
                    inserted += text.size();
                    Progress(in.Read() + inserted);
                    pass.merged[size_t(inside)] = true;
                }
                continue;
            }
        } else if (length >= 2 && p[0] == 'S' && p[1] == '9') {
            if (!ended) {
                for (int b = 0; b < Bank_Count; ++b)
                    pass.result[size_t(b)] = pass.merged[size_t(b)] ? 1 : 0;
            }
            ended = true;
        }
        out.Line(p, length);
        if (Verify)
            check.Line(p, length);
    }
    return pass;
}

// A killed compose of an earlier version leaves its private folder behind; its lock tells a
// live one from a dead one.
void Sx_Composer::Remove_Stale_Work_Folders() const
{
    const QDir dir(NomeDirSxNew);
    const QStringList found = dir.entryList({Work_Folder_Prefix(NomeFileSxNew) + QLatin1Char('*')},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : found) {
        const QString path = dir.filePath(name);
        if (!Lock_Abandoned(Path_Join(path, Lock_Name)))
            continue;
        QDir(path).removeRecursively();
    }
}
