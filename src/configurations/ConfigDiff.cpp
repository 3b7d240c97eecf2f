/*
 * Builds the list of differences between two configuration folders and turns each into one line of
 * text. Compare_Configurations holds shared locks on both folders and compares the ParGen settings
 * field by field. It then hands each frame table to Compare_Rows, which pairs rows by position,
 * and finally lets Compare_Signal_Databases compare the signals folders by file name and content
 * hash. Every finding is appended to one output list in that order, and Difference_Line formats an
 * entry according to its kind.
 */
#include "configurations/ConfigDiff.h"

#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "configurations/CsvTable.h"
#include "configurations/SafeFile.h"
#include "configurations/XmlFile.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>

namespace {

// Rows are paired by index, not by any key, so a row inserted in the middle of B shifts every
// later comparison. For a row both sides hold, one entry is emitted per differing cell, all
// sharing the file and row number. A row only one side holds yields a single entry with all its
// cells. Example: A with 3 rows and B with 2 gives n = 3, and row 3 becomes Only_In_A.
template <typename Row>
void Compare_Rows(const QString& file, const QList<Row>& a, const QList<Row>& b,
                  const QStringList& titles, QList<Config_Difference>& out)
{
    const auto cells = [](const Row& r) {
        QStringList c;
        for (int i = 0; i < Row::Count; ++i)
            c << r.field(i);
        return c.join(QStringLiteral(", "));
    };
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        Config_Difference d;
        d.file = file;
        d.row = int(i) + 1;
        if (i >= b.size()) {
            d.kind = Config_Difference::Kind::Only_In_A;
            d.a = cells(a[i]);
            out << d;
            continue;
        }
        if (i >= a.size()) {
            d.kind = Config_Difference::Kind::Only_In_B;
            d.b = cells(b[i]);
            out << d;
            continue;
        }
        for (int c = 0; c < Row::Count; ++c) {
            if (a[i].field(c) == b[i].field(c))
                continue;
            // titles.value(c) yields an empty title instead of failing when the layout has fewer
            // titles than the row has fields.
            d.column = titles.value(c);
            d.cell = c;
            d.a = a[i].field(c);
            d.b = b[i].field(c);
            out << d;
        }
    }
}

// A cell's line break would split the difference over two lines.
QString Quoted(const QString& s)
{
    return QLatin1Char('"') + One_Line_Text(s) + QLatin1Char('"');
}

// The databases a configuration carries, compared as files: which one only one side has, and
// which differ (by their SHA-256).
void Compare_Signal_Databases(const QString& dirA, const QString& dirB,
                              QList<Config_Difference>& out)
{
    const auto files = [](const QString& dir) {
        QStringList names = QDir(Path_Join(dir, QStringLiteral("signals")))
                                .entryList({QStringLiteral("*.dbc"), QStringLiteral("*.DBC")},
                                           QDir::Files, QDir::Name);
        // Keeps each name once if both patterns list the same file.
        names.removeDuplicates();
        return names;
    };
    const QStringList a = files(dirA), b = files(dirB);
    // The sorted union of both listings fixes the output order, whichever folder holds a file.
    QStringList all = a + b;
    all.removeDuplicates();
    std::sort(all.begin(), all.end());
    const auto hash = [](const QString& path) {
        return QString::fromLatin1(
            QCryptographicHash::hash(Read_Whole_File(path), QCryptographicHash::Sha256).toHex());
    };
    for (const QString& name : all) {
        Config_Difference d;
        d.file = QStringLiteral("signals/") + name;
        if (!b.contains(name)) {
            d.kind = Config_Difference::Kind::Only_In_A;
            d.a = name;
        } else if (!a.contains(name)) {
            d.kind = Config_Difference::Kind::Only_In_B;
            d.b = name;
        } else {
            d.column = QStringLiteral("SHA-256");
            d.a = hash(Path_Join(dirA, d.file));
            d.b = hash(Path_Join(dirB, d.file));
            // Files on both sides with equal hashes are not reported; a content mismatch is
            // reported with the two hex digests as its values.
            if (d.a == d.b)
                continue;
        }
        out << d;
    }
}

} // namespace

QList<Config_Difference> Compare_Configurations(const QString& dirA, const QString& dirB)
{
    QList<Config_Difference> out;
    // Both locks live until the function returns, covering every read below.
    const Folder_Lock readingA(dirA, Folder_Lock::Shared);
    const Folder_Lock readingB(dirB, Folder_Lock::Shared);
    const QString parGen = QStringLiteral("ParGen.xml");
    const ParGen_Settings a = Read_ParGen(Path_Join(dirA, parGen)).values;
    const ParGen_Settings b = Read_ParGen(Path_Join(dirB, parGen)).values;
    for (int i = 0; i < ParGen_Settings::Count; ++i) {
        if (a.field(i) == b.field(i))
            continue;
        Config_Difference d;
        d.file = parGen;
        d.column = QString::fromLatin1(ParGen_Settings::Names()[i]);
        d.a = a.field(i);
        d.b = b.field(i);
        out << d;
    }
    const QString receive = QStringLiteral("Receive_Frame.xml");
    Compare_Rows(receive, Read_Receive_Frames(Path_Join(dirA, receive)),
                 Read_Receive_Frames(Path_Join(dirB, receive)), Receive_Csv_Layout().titles, out);
    const QString send = QStringLiteral("Send_Frame.xml");
    Compare_Rows(send, Read_Send_Frames(Path_Join(dirA, send)),
                 Read_Send_Frames(Path_Join(dirB, send)), Send_Csv_Layout().titles, out);
    Compare_Signal_Databases(dirA, dirB, out);
    return out;
}

QString Difference_Line(const Config_Difference& d)
{
    QString line = d.file + QStringLiteral(": ");
    // row stays 0 for ParGen.xml and signal database entries, so only frame table entries get a
    // row part.
    if (d.row > 0)
        line += QStringLiteral("row ") + QString::number(d.row) + QStringLiteral(": ");
    switch (d.kind) {
    case Config_Difference::Kind::Only_In_A:
        return line + QStringLiteral("only in A");
    case Config_Difference::Kind::Only_In_B:
        return line + QStringLiteral("only in B");
    case Config_Difference::Kind::Value:
        break;
    }
    // Only Value entries reach this line. Example: a Can_Baud change from 5 to 4 reads
    // `ParGen.xml: Can_Baud: "5" -> "4"`.
    return line + d.column + QStringLiteral(": ") + Quoted(d.a) + QStringLiteral(" -> ") +
           Quoted(d.b);
}
