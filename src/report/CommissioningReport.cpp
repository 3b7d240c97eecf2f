/*
 * Builds a commissioning report for one configuration folder as a flat list of blocks: titles,
 * headings, lines, alerts, tables, byte bars, notes and signatures. Make_Report points the shared
 * file paths at the folder, compiles the byte map, reads the settings and frame tables, and runs
 * the frame-file checks. It then appends the sections in a fixed order, each built by a helper
 * here. The update log's full hashes are gathered while its section is built but appended only
 * after the signatures. Texts flattens every string of a finished document.
 */
#include "report/CommissioningReport.h"
#include "signals/FieldReport.h"

#include "app/UComon.h"
#include "compiler/BankDump.h"
#include "compiler/USaveBincc.h"
#include "compiler/ConfigImage.h"
#include "configurations/ConfigFiles.h"
#include "configurations/CsvTable.h"
#include "configurations/SafeFile.h"
#include "configurations/TextToInt.h"
#include "configurations/XmlFile.h"
#include "editors/FrameTables.h"
#include "language/ULanguage.h"
#include "report/ReportDetails.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

namespace M {
inline constexpr int Title = 467, Configuration = 468, Folder = 469, Date_Time = 470,
                     Version = 471, Device_Type = 472, Settings = 473, Setting = 474,
                     Stored = 475, Meaning = 476, Bit_Per_s = 477, Byte_Map = 479, Row = 481,
                     Offset = 482, Bytes = 483, Receive_Data = 485,
                     Transmit_Data = 486, Bytes_Of = 488, Over_Budget = 489, Data_Area = 490,
                     Bank_Files = 491, File = 492, Sha256 = 493, Not_Present = 494,
                     Checksum_Stored = 495, Checksum_Computed = 496, Matches = 497,
                     Does_Not_Match = 498, Warnings = 520, None = 501,
                     Failures = 502, Failures_Note = 503, Updates = 506, Yes = 510, No = 511,
                     Not_Used = 512, Ms = 513, Seconds = 514, Checksum = 515, Data_Size = 516,
                     Receive_Row = 517, Transmit_Row = 518, More_Records = 519;
// The hand-over: who the report is for, the update records as a table, the signatures.
inline constexpr int Date = 328, Tool = 329, Written = 330, Result = 331, Appendix = 332,
                     Customer = 333, Site = 334, Serial = 335, Technician = 336,
                     Signatures = 337, Hash_File = 343;
}

Report_Block Block(Report_Block::Kind kind, const QString& text = {})
{
    Report_Block b;
    b.kind = kind;
    b.text = text;
    return b;
}

Report_Block Table(const QStringList& headers, const QList<QStringList>& rows)
{
    Report_Block b = Block(Report_Block::Kind::Table);
    b.headers = headers;
    b.rows = rows;
    return b;
}

// Editor captions carry blanks for their frame.
QString Caption(int n)
{
    return Msg(n).trimmed();
}

QString Dotted(const std::array<quint8, 4>& a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

QString Choice(const QString& text, std::initializer_list<int> messages)
{
    // For example, Choice("1", {408, 409}) gives Msg(409). "2", or any text that Text_To_Int turns
    // into -1, gives an empty meaning.
    const qint32 i = Text_To_Int(text, -1);
    return i >= 0 && i < qint32(messages.size()) ? Msg(messages.begin()[i]) : QString();
}

QString Switch(const QString& text)
{
    // Only exactly "1" counts as yes; an empty or any other text shows no.
    return text == QLatin1String("1") ? Msg(M::Yes) : Msg(M::No);
}

// The settings as typed, each with what the compiled image makes of it.
Report_Block Settings_Table(const ParGen_Settings& s, bool reduced)
{
    const Image_Header_Fields& h = Config_Image.Image_Header;
    const QString j1939 = Caption(405) + QStringLiteral(": ");
    const QString deviceNet = Caption(413) + QStringLiteral(": ");
    const QString ethernet = Caption(416) + QStringLiteral(": ");
    // Each row holds the caption, the value as stored in the settings, and what the compiled image
    // header holds, so the stored text and the compiled value sit side by side.
    QList<QStringList> rows = {
        {Caption(402), s.Device_Type, reduced ? Msg(403) : Msg(404)},
        {j1939 + Msg(406), s.Can_Baud, QString::number(h.J1939_Bit_Rate) + Msg(M::Bit_Per_s)},
    };
    if (reduced) {
        rows << QStringList{j1939 + Msg(407), s.How_Send, Choice(s.How_Send, {408, 409})};
        rows << QStringList{j1939 + Msg(410), s.Delay_Send,
                            QString::number(Text_To_Int(s.Delay_Send, 0)) + Msg(M::Ms)};
    }
    // This is integer division, so a timeout of 2500 ms shows as 2 seconds.
    rows << QStringList{j1939 + Msg(411), s.TimeOut_Data,
                        QString::number(Config_Image.Data_Timeout_ms / 1000u) + Msg(M::Seconds)};
    rows << QStringList{j1939 + Msg(412), s.PeerToPeer, Switch(s.PeerToPeer)};
    // A reduced device gets the send-mode and delay rows in place of the device-ID row and the
    // three Ethernet rows.
    if (!reduced)
        rows << QStringList{j1939 + Msg(460), s.J1939_Device_ID,
                            QString::number(h.J1939_Device_Address)};
    rows << QStringList{deviceNet + Msg(414), s.Net_Dev_Id,
                        QString::number(h.DeviceNet_Node_Address)};
    rows << QStringList{deviceNet + Msg(415), s.Net_Baud,
                        QString::number(h.DeviceNet_Bit_Rate) + Msg(M::Bit_Per_s)};
    if (!reduced) {
        const QString dot = QStringLiteral(".");
        rows << QStringList{ethernet + Msg(417),
                            QStringList{s.Ethernet_IP1, s.Ethernet_IP2, s.Ethernet_IP3,
                                        s.Ethernet_IP4}
                                .join(dot),
                            Dotted(h.IP_Address)};
        rows << QStringList{ethernet + Msg(418),
                            QStringList{s.Ethernet_SM1, s.Ethernet_SM2, s.Ethernet_SM3,
                                        s.Ethernet_SM4}
                                .join(dot),
                            Dotted(h.Subnet_Mask)};
        const bool gateway = s.Ethernet_EN_GAT == QLatin1String("1");
        // The typed gateway address is listed even when unused; the meaning column then says not
        // used instead of giving the compiled value.
        rows << QStringList{ethernet + Msg(419),
                            QStringList{s.Ethernet_GAT1, s.Ethernet_GAT2, s.Ethernet_GAT3,
                                        s.Ethernet_GAT4}
                                .join(dot),
                            gateway ? Dotted(h.Gateway) : Msg(M::Not_Used)};
    }
    return Table({Msg(M::Setting), Msg(M::Stored), Msg(M::Meaning)}, rows);
}

// A frame table with the columns its editor shows in this layout.
Report_Block Frame_Table(const Frame_Table_Kind& kind, const Frame_Table_Content& content)
{
    QStringList headers;
    QList<int> shown;
    // The reduced layout keeps only the columns marked shown_reduced. `shown` records the original
    // column numbers, so cells can be picked by them.
    for (int c = 0; c < int(kind.columns.size()); ++c)
        if (!content.reduced || kind.columns[c].shown_reduced) {
            headers << Msg(kind.columns[c].header);
            shown << c;
        }
    QList<QStringList> rows;
    for (qsizetype r = 0; r < content.rows.size(); ++r) {
        const Frame_Cells& cells = content.rows[r];
        // Rows whose cells are all blank are left out, but the number shown stays the row's
        // position in the file. For example, rows 1 and 3 show when row 2 is empty.
        if (cells.join(QString()).trimmed().isEmpty())
            continue;
        QStringList line;
        for (int c : shown)
            line << (c == 0 ? QString::number(r + 1) : cells.value(c - 1));
        rows << line;
    }
    return Table(headers, rows);
}

QList<Report_Block> Byte_Map_Blocks(const Byte_Map_Table& t, int tableCaption, int rowLetter)
{
    QList<Report_Block> out;
    out << Block(Report_Block::Kind::Heading, Msg(M::Byte_Map) + QStringLiteral(" - ") +
                                                  Msg(tableCaption));
    // The receive map has one more column, the start byte, which shows as 0 when a row has none.
    const bool receive = rowLetter == M::Receive_Row;
    QStringList headers = {Msg(M::Row),  Msg(M::Offset), Msg(M::Bytes), Msg(615),
                           Msg(616),     Msg(617)};
    if (receive)
        headers << Msg(619);
    headers << Msg(624);
    QList<QStringList> rows;
    // The bar draws each row as a box at its data offset and byte count against Frame_Byte_Budget.
    // Each box is labelled with the row letter, the row number and the mnemonic.
    Report_Block bar = Block(Report_Block::Kind::Bar, Msg(M::Data_Area));
    bar.budget = Frame_Byte_Budget;
    bar.used = t.Data_Size;
    for (const Byte_Map_Row& r : t.rows) {
        QStringList line = {QString::number(r.row),      QString::number(r.Data_Offset),
                            QString::number(r.Byte_Count), QString::number(r.Data_Page),
                            Pgn_Text(r.PGN),             QString::number(r.SA)};
        if (receive)
            line << QString::number(r.Start_Byte.value_or(0));
        line << r.Mnemonic;
        rows << line;
        Report_Bar_Box box;
        box.offset = r.Data_Offset;
        box.bytes = r.Byte_Count;
        box.label = Msg(rowLetter) + QString::number(r.row);
        if (!r.Mnemonic.trimmed().isEmpty())
            box.label += QStringLiteral(" ") + r.Mnemonic.trimmed();
        bar.boxes << box;
    }
    out << Table(headers, rows);
    const QString total = Msg(receive ? M::Receive_Data : M::Transmit_Data) +
                          QString::number(t.Data_Size) + Msg(M::Bytes_Of) +
                          QString::number(Frame_Byte_Budget);
    // When the table is over budget, the total becomes an alert with a warning text added.
    out << Block(t.Over_Budget() ? Report_Block::Kind::Alert : Report_Block::Kind::Line,
                 t.Over_Budget() ? total + Msg(M::Over_Budget) : total);
    out << bar;
    return out;
}

QList<Report_Block> File_Blocks(const QString& confDir)
{
    QList<Report_Block> out;
    out << Block(Report_Block::Kind::Heading, Msg(M::Bank_Files));
    QList<QStringList> rows;
    const QString binDir = Path_Join(confDir, QStringLiteral("bin"));
    // The shared lock on the bin folder is held until the function returns, across the three
    // hashes and the checksum read.
    const Folder_Lock reading(binDir, Folder_Lock::Shared); // never half a pair
    // Named from the configuration folder, which the report names above.
    const auto hashRow = [&](const QString& relative) {
        // A missing file gives an empty hash and shows as not present, so the report still gets
        // built.
        const QString sha = File_Sha256(Path_Join(confDir, relative));
        rows << QStringList{QDir::toNativeSeparators(relative),
                            sha.isEmpty() ? Msg(M::Not_Present) : sha};
    };
    const QString bank2 = Path_Join(binDir, QStringLiteral("bank2.bin"));
    hashRow(QStringLiteral("bin/bank1.bin"));
    hashRow(QStringLiteral("bin/bank2.bin"));
    hashRow(QStringLiteral("New_sx38591.sx"));
    out << Table({Msg(M::File), Msg(M::Sha256)}, rows);
    if (QFileInfo(bank2).isFile()) {
        const std::optional<Bank2_Checksum> sum = Bank2_Checksum_Of(Read_Whole_File(bank2));
        if (sum) {
            // For example, 255 gives 0x000000FF: eight upper-case hex digits behind a lower-case
            // prefix.
            const auto hex = [](quint32 v) {
                return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')).toUpper().replace(
                    QStringLiteral("0X"), QStringLiteral("0x"));
            };
            const bool same = sum->stored == sum->computed;
            out << Block(Report_Block::Kind::Line, Msg(M::Checksum_Stored) + hex(sum->stored));
            out << Block(same ? Report_Block::Kind::Line : Report_Block::Kind::Alert,
                         Msg(M::Checksum_Computed) + hex(sum->computed) + QStringLiteral(" - ") +
                             Msg(same ? M::Matches : M::Does_Not_Match));
        } else {
            // A bank2.bin whose checksum cannot be read is reported as an alert together with its
            // size in bytes.
            out << Block(Report_Block::Kind::Alert, Msg(M::Checksum) + Msg(M::Data_Size) +
                                                        QString::number(QFileInfo(bank2).size()));
        }
    }
    return out;
}

// One record of update-log.csv, by the names of its columns (older files may lack some).
struct Update_Log_Entry {
    QString time, route, target, choice, status;
    struct File {
        QString path, size, sha256;
    };
    QList<File> files;

    // Columns are found by header name, so a missing column or a short record gives empty text
    // instead of an error. Files 1 and 2 count only when their path is filled.
    static Update_Log_Entry Of(const QStringList& headers, const QStringList& record)
    {
        const auto cell = [&](const QString& name) {
            const qsizetype i = headers.indexOf(name);
            return i >= 0 ? record.value(i) : QString();
        };
        Update_Log_Entry e{cell(QStringLiteral("time")), cell(QStringLiteral("route")),
                           cell(QStringLiteral("port_or_address")),
                           cell(QStringLiteral("update_choice")),
                           cell(QStringLiteral("tool_status")), {}};
        for (const QString& k : {QStringLiteral("1"), QStringLiteral("2")}) {
            File f{cell(QStringLiteral("file_") + k), cell(QStringLiteral("size_") + k),
                   cell(QStringLiteral("sha256_") + k)};
            if (!f.path.isEmpty())
                e.files << f;
        }
        return e;
    }
    QString Date_Text() const
    {
        // A time that is not in ISO 8601 form is shown as written.
        const QDateTime t = QDateTime::fromString(time, Qt::ISODate);
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : time;
    }
};

QString File_Name_Of(const QString& path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).fileName();
}

// Date, tool, what was written and the result, a line a reader takes in at a glance; the
// hashes cut to 12 characters, enough to tell files apart.
Report_Block Update_Records_Table(const QList<Update_Log_Entry>& entries)
{
    QList<QStringList> rows;
    for (const Update_Log_Entry& e : entries) {
        QStringList written{e.choice};
        for (const Update_Log_Entry::File& f : e.files) {
            // Each written file goes on its own line under the update choice, by file name only,
            // without its folder.
            QString line = File_Name_Of(f.path);
            if (!f.sha256.isEmpty())
                line += QStringLiteral(" (") + f.sha256.left(12) + QStringLiteral("…)");
            written << line;
        }
        // Route and target are joined with a blank and trimmed, so a record that lacks one shows
        // only the other.
        rows << QStringList{e.Date_Text(), (e.route + QLatin1Char(' ') + e.target).trimmed(),
                            written.join(QLatin1Char('\n')), e.status};
    }
    return Table({Msg(M::Date), Msg(M::Tool), Msg(M::Written), Msg(M::Result)}, rows);
}

// The whole hashes, for whoever compares them with the files.
QList<Report_Block> Update_Hashes_Appendix(const QList<Update_Log_Entry>& entries)
{
    QList<QStringList> rows;
    for (const Update_Log_Entry& e : entries) {
        for (const Update_Log_Entry::File& f : e.files) {
            if (!f.sha256.isEmpty())
                rows << QStringList{e.Date_Text(), File_Name_Of(f.path), f.sha256};
        }
    }
    // When no record has a hash, the appendix, heading included, is left out.
    if (rows.isEmpty())
        return {};
    return {Block(Report_Block::Kind::Heading, Msg(M::Appendix)),
            Table({Msg(M::Date), Msg(M::Hash_File), Msg(M::Sha256)}, rows)};
}

// Who and where the report is for; a field not filled in is left as a line to write on.
QList<Report_Block> Details_Blocks(const Report_Details& d)
{
    QList<Report_Block> out;
    const std::pair<int, const QString*> fields[] = {{M::Customer, &d.customer},
                                                     {M::Site, &d.site},
                                                     {M::Serial, &d.serial},
                                                     {M::Technician, &d.technician}};
    for (const auto& [label, value] : fields)
        out << Block(Report_Block::Kind::Line,
                     Msg(label) + QStringLiteral(": ")
                         + (value->trimmed().isEmpty() ? QStringLiteral("____________________")
                                                       : *value));
    return out;
}

QList<Report_Block> Signature_Blocks(const Report_Details& d)
{
    // Two headings over one row holding the names from the details, either of which may be empty.
    Report_Block b = Block(Report_Block::Kind::Signatures);
    b.headers = {Msg(M::Technician), Msg(M::Customer)};
    b.rows = {{d.technician, d.customer}};
    return {Block(Report_Block::Kind::Heading, Msg(M::Signatures)), b};
}

// The folder is the technician's business, not the customer's: in small print at the end.
Report_Block Folder_Note(const QString& confDir)
{
    return Block(Report_Block::Kind::Note,
                 Msg(M::Folder) + QDir::toNativeSeparators(QFileInfo(confDir).absoluteFilePath()));
}

// The records as a table; their whole hashes into `appendix`.
QList<Report_Block> Update_Log_Blocks(const QString& confDir, QList<Report_Block>& appendix)
{
    // No log file means no update section at all, not even a heading.
    const QString path = Path_Join(confDir, QStringLiteral("update-log.csv"));
    if (!QFileInfo(path).isFile())
        return {};
    const QByteArray bytes = Read_Whole_File(path);
    QList<QStringList> records;
    try {
        // When reading the whole file throws App_Error, each line is then tried on its own.
        records = Read_Csv_Records(bytes, path);
    } catch (const App_Error&) {
        // A record cut by a crash must not hide the others: read line by line, leave it out.
        for (const QByteArray& line : bytes.split('\n')) {
            try {
                // A line that fails on its own adds nothing.
                records << Read_Csv_Records(line, path);
            } catch (const App_Error&) {
            }
        }
    }
    if (records.isEmpty())
        return {};
    QList<Report_Block> out;
    out << Block(Report_Block::Kind::Heading, Msg(M::Updates));
    // The first record is taken as the header row, so a file with only headers gives the heading
    // and an empty table.
    const QStringList headers = records.takeFirst();
    // Only the last Report_Update_Records records are shown, and the earlier ones are counted. For
    // example, with a limit of 10 and 14 records, 4 are skipped and their count is named in a
    // line.
    const qsizetype skipped = std::max<qsizetype>(0, records.size() - Report_Update_Records);
    if (skipped > 0)
        out << Block(Report_Block::Kind::Line, Msg(M::More_Records) + QString::number(skipped));
    if (!headers.contains(QStringLiteral("time"))) {
        // Not a record the program wrote: shown as it is.
        QList<QStringList> rows;
        for (qsizetype i = skipped; i < records.size(); ++i)
            rows << (records[i] + QStringList(headers.size(), QString())).mid(0, headers.size());
        out << Table(headers, rows);
        return out;
    }
    QList<Update_Log_Entry> entries;
    for (qsizetype i = skipped; i < records.size(); ++i)
        entries << Update_Log_Entry::Of(headers, records[i]);
    out << Update_Records_Table(entries);
    // The full hashes go into the caller's appendix, which Make_Report places after the
    // signatures.
    appendix << Update_Hashes_Appendix(entries);
    return out;
}

} // namespace

QStringList Report_Document::Texts() const
{
    // The title comes first, then for each block, in block order, its text, headers, every row's
    // cells and every bar label. An empty block text is skipped, but empty cells and labels are
    // kept.
    QStringList out = {title};
    for (const Report_Block& b : blocks) {
        if (!b.text.isEmpty())
            out << b.text;
        out << b.headers;
        for (const QStringList& r : b.rows)
            out << r;
        for (const Report_Bar_Box& box : b.boxes)
            out << box.label;
    }
    return out;
}

QString File_Sha256(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    // Returns the SHA-256 of the whole file as lower-case hex, 64 characters; an absent path or a
    // folder gives an empty string.
    return QString::fromLatin1(
        QCryptographicHash::hash(Read_Whole_File(path), QCryptographicHash::Sha256).toHex());
}

Report_Document Make_Report(const QString& confDir, const QDateTime& when,
                            std::optional<int> startWord)
{
    // The guard lives until the return, so it spans every read below.
    const Xml_Parse_Once parseOnce; // compilation, checks and tables read the same files
    // The folder must be set before Set_Files derives the file paths, and those paths must exist
    // before the byte map is compiled and the settings are read.
    Shared.Conf_Dir = confDir;
    Set_Files();
    const Byte_Map map = Compile_Byte_Map();

    const ParGen_Load parGen = Read_ParGen(Shared.File_ParGen);
    // `reduced` decides the device-type line and which settings rows appear.
    const bool reduced = Is_Device_Without_Ethernet(Shared.File_ParGen);

    Report_Document doc;
    doc.title = Msg(M::Title);
    auto& b = doc.blocks;
    using K = Report_Block::Kind;
    b << Block(K::Title, doc.title);
    // The configuration is named by the last part of the folder path.
    const QString name = QFileInfo(confDir).fileName();
    const Report_Details details = Read_Report_Details(confDir);
    b << Details_Blocks(details);
    b << Block(K::Line, Msg(M::Configuration) + name);
    b << Block(K::Line, Msg(M::Date_Time) + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    b << Block(K::Line, Msg(M::Version) + SW_Version_Text);
    b << Block(K::Line, Msg(M::Device_Type) + (reduced ? Msg(403) : Msg(404)));

    const Frame_Table_Kind* kinds[] = {&Receive_Table, &Send_Table};
    QStringList failures;
    QStringList warnings;
    // Both tables are checked before anything of theirs is shown, so failures can head the report
    // above the settings. Each message is prefixed with its table's caption.
    for (const Frame_Table_Kind* kind : kinds) {
        // file_path is a pointer to the member of Shared that holds the table's file.
        const QString path = Shared.*(kind->file_path);
        const QString caption = Msg(kind->msg);
        for (const QString& f : Check_Frame_File_All(*kind, Shared.File_ParGen, path))
            failures << caption + QStringLiteral(": ") + f.simplified();
        for (const QString& w : Frame_File_Warnings(*kind, Shared.File_ParGen, path))
            warnings << caption + QStringLiteral(": ") + w;
    }
    // The failures section appears only when some check failed. The warnings section further down
    // always appears, with a none line when it is empty.
    if (!failures.isEmpty()) {
        b << Block(K::Heading, Msg(M::Failures));
        b << Block(K::Alert, Msg(M::Failures_Note));
        for (const QString& f : failures)
            b << Block(K::Alert, f);
    }

    b << Block(K::Heading, Msg(M::Settings));
    b << Settings_Table(parGen.values, reduced);

    for (const Frame_Table_Kind* kind : kinds) {
        b << Block(K::Heading, Msg(kind->msg));
        b << Frame_Table(*kind, Load_Frame_Table(*kind, Shared.File_ParGen, Shared.*(kind->file_path)));
    }

    // Each byte map is followed by the field blocks of the same direction, receive first: true
    // goes with the receive map and false with the transmit map.
    b << Byte_Map_Blocks(map.receive, Receive_Table.msg, M::Receive_Row);
    b << Report_Field_Blocks(confDir, map, startWord, true);
    b << Byte_Map_Blocks(map.transmit, Send_Table.msg, M::Transmit_Row);
    b << Report_Field_Blocks(confDir, map, startWord, false);

    b << Block(K::Heading, Msg(M::Warnings));
    if (warnings.isEmpty())
        b << Block(K::Line, Msg(M::None));
    for (const QString& w : warnings)
        b << Block(K::Line, w);

    b << File_Blocks(confDir);
    QList<Report_Block> appendix;
    b << Update_Log_Blocks(confDir, appendix);
    b << Signature_Blocks(details);
    // The appendix, filled while the update section was built, follows the signatures, and the
    // folder note closes the report.
    b << appendix;
    b << Folder_Note(confDir);
    return doc;
}
