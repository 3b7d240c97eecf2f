/*
 * Builds S-record text and byte images for tests of the firmware composer. Srec_Line forms every
 * record; S2_Line, Window_Lines and Synthetic_Firmware build on it, and Join_Lines turns records
 * into file text. Compose_Folder writes two pattern images into a temporary configuration's bin
 * folder when constructed. Expected then predicts the composed output by putting each image's 512
 * window records in place of its marker line.
 */
#include "support/SyntheticFirmware.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

QByteArray Srec_Line(const QByteArray& type, int addressBytes, quint32 address,
                     const QByteArray& data)
{
    QByteArray bytes;
    // The count byte covers the address, the data and the checksum byte itself.
    bytes.append(char(addressBytes + data.size() + 1));
    // Address bytes go most significant first.
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.append(char((address >> (8 * i)) & 0xFF));
    bytes.append(data);
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    // The checksum is the ones' complement of the sum's low byte: "S9" with 2 address bytes at 0
    // has count 3 and sum 3, giving "S9030000FC".
    bytes.append(char(~sum & 0xFF));
    return type + bytes.toHex().toUpper();
}

QByteArray S2_Line(quint32 address, const QByteArray& data)
{
    return Srec_Line("S2", 3, address, data);
}

QByteArrayList Window_Lines(const QByteArray& image, quint32 first)
{
    QByteArrayList lines;
    // 0x4000 / 32 gives 512 records; an image shorter than 16384 bytes yields short or empty data
    // in the last records.
    for (int offset = 0; offset < 0x4000; offset += 32)
        lines.append(S2_Line(first + quint32(offset), image.mid(offset, 32)));
    return lines;
}

QByteArray Pattern_Image(int size, int seed)
{
    QByteArray image(size, 0);
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + seed + i / 251) & 0xFF);
    return image;
}

QByteArrayList Synthetic_Firmware()
{
    QByteArrayList lines;
    lines.append(Srec_Line("S0", 2, 0, "synthetic"));
    lines.append(Srec_Line("S1", 2, 0x0000, QByteArray(16, '\x01')));
    lines.append(Srec_Line("S1", 2, 0x0010, QByteArray(16, '\x02')));
    // Against the windows Expected uses (0x388000 and 0x398000, 16384 bytes each), 0x387FE0 ends
    // just before the first, 0x38BFE0 is its last record and 0x38C000 lies just past it; 0x39C000
    // lies just past the second.
    lines.append(S2_Line(0x387FE0, QByteArray(32, '\x10')));
    lines.append(S2_Line(0x388000, QByteArray(32, '\x11')));
    lines.append(S2_Line(0x38BFE0, QByteArray(32, '\x12')));
    lines.append(S2_Line(0x38C000, QByteArray(32, '\x13')));
    lines.append(S2_Line(0x398000, QByteArray(32, '\x21')));
    lines.append(S2_Line(0x39A000, QByteArray(32, '\x22')));
    lines.append(S2_Line(0x39C000, QByteArray(32, '\x23')));
    lines.append(Srec_Line("S9", 2, 0x0000, {}));
    return lines;
}

QByteArray Join_Lines(const QByteArrayList& lines, const QByteArray& eol)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + eol;
    return out;
}

Compose_Folder::Compose_Folder()
{
    // Creating master and bin also creates PROJECTS/A, since bin lies inside it.
    QDir().mkpath(master);
    QDir().mkpath(bin);
    Write(bin + QStringLiteral("/bank1.bin"), bank1);
    Write(bin + QStringLiteral("/bank2.bin"), bank2);
}

void Compose_Folder::Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A failed open or short write stops the test run rather than leaving a partial fixture.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray Compose_Folder::Expected(const QByteArrayList& lines) const
{
    QByteArrayList out;
    for (const QByteArray& l : lines) {
        if (l == "BANK1")
            out += Window_Lines(bank1, 0x388000);
        else if (l == "BANK2")
            out += Window_Lines(bank2, 0x398000);
        else
            out.append(l);
    }
    // Lines end in CR LF, the Join_Lines default.
    return Join_Lines(out);
}

QStringList Compose_Folder::Leftovers() const
{
    // Only files are listed, so the bin folder itself never appears; its other files are added
    // below with a "bin/" prefix.
    QStringList files = QDir(conf).entryList(QDir::Files);
    files.removeAll(QStringLiteral("New_sx38591.sx"));
    files.removeAll(QStringLiteral("update-log.csv")); // the record of a hand-over to the tool
    const QStringList binFiles = QDir(bin).entryList(QDir::Files);
    for (const QString& f : binFiles)
        if (f != QLatin1String("bank1.bin") && f != QLatin1String("bank2.bin"))
            files.append(QStringLiteral("bin/") + f);
    return files;
}

QByteArray Compiled_Bank2_Header()
{
    // The last 2048 bytes of a stored compiler output; a missing file gives an empty header, since
    // Read_All returns an empty array.
    return Read_All(Test_Data(QStringLiteral("compiler/empty_tables/expected/bank2.bin"))).right(2048);
}
