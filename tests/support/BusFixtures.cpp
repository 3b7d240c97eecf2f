/*
 * Builds test inputs for the bus tooling. Write_Bus_Config lays down a PROJECTS/C configuration, a
 * settings file plus a receive-frame table, under a Program_Folder. Candump_Line and
 * Candump_Transfer produce candump log text to feed it, and Candump_Transfer emits one
 * Candump_Line per CAN frame.
 */
#include "support/BusFixtures.h"

#include "configurations/ConfigFiles.h"

QString Write_Bus_Config(const Program_Folder& folder, const QList<Rx_Row>& rows, bool peer,
                         const QString& timeoutS)
{
    // Starts from the defaults used when the settings file is missing, so only peer mode, device
    // address and data time-out differ from them.
    ParGen_Settings s = ParGen_Defaults_Missing_File();
    s.PeerToPeer = peer ? QStringLiteral("1") : QStringLiteral("0");
    s.J1939_Device_ID = QStringLiteral("128");
    s.TimeOut_Data = timeoutS;
    folder.write(QStringLiteral("PROJECTS/C/ParGen.xml"), ParGen_Xml(s));
    QList<Receive_Frame_Row> table;
    for (const Rx_Row& r : rows) {
        Receive_Frame_Row row;
        row.DataPage = r.dp;
        row.PGN = r.pgn;
        row.SA = r.sa;
        row.TransportProtocol = r.tp;
        row.StartByte = r.start;
        row.NumBytes = r.num;
        row.Delete = r.del;
        // Every row gets the same on-request cells; only the Rx_Row fields vary between tests.
        row.OnRequest = QStringLiteral("N");
        row.OnReq_Time = QStringLiteral("1000");
        table << row;
    }
    folder.write(QStringLiteral("PROJECTS/C/Receive_Frame.xml"), Receive_Frames_Xml(table));
    return folder.file(QStringLiteral("PROJECTS/C"));
}

QByteArray Candump_Line(double seconds, quint32 id, const QByteArray& data)
{
    // Ids are upper-case hex padded to eight digits: id 0x18FEF1 at 1.5 s gives "(1.500000) can0
    // 0018FEF1#" followed by the data.
    return QByteArray("(") + QByteArray::number(seconds, 'f', 6) + ") can0 " +
           QByteArray::number(id, 16).toUpper().rightJustified(8, '0') + '#' +
           data.toHex().toUpper() + '\n';
}

QByteArray Candump_Transfer(double seconds, double step, quint8 from, quint8 to, quint32 pgn,
                            const QByteArray& payload)
{
    // Seven payload bytes per data packet, rounded up: a 9-byte payload needs 2 packets.
    const int packets = int((payload.size() + 6) / 7);
    const bool bam = to == 0xFF;
    QByteArray cm(8, '\0');
    // 32 announces a broadcast and 16 a request to send; bytes 1 and 2 carry the size low byte
    // first, and bytes 5 to 7 the PGN low byte first.
    cm[0] = char(bam ? 32 : 16);
    cm[1] = char(payload.size() & 0xFF);
    cm[2] = char(payload.size() >> 8);
    cm[3] = char(packets);
    cm[4] = char(bam ? 0xFF : packets);
    cm[5] = char(pgn & 0xFF);
    cm[6] = char((pgn >> 8) & 0xFF);
    cm[7] = char(pgn >> 16);
    // The destination sits in bits 8 to 15 and the source in bits 0 to 7: from 0x10 to 0xFF gives
    // 0x1CECFF10.
    QByteArray out = Candump_Line(seconds, 0x1CEC0000u | quint32(to) << 8 | from, cm);
    for (int seq = 1; seq <= packets; ++seq) {
        QByteArray dt(8, char(0xFF));
        dt[0] = char(seq);
        const QByteArray part = payload.mid((seq - 1) * 7, 7);
        // A short last part leaves the 0xFF filling after it: a 9-byte payload's packet 2 holds
        // bytes 7 and 8, then five 0xFF.
        dt.replace(1, part.size(), part);
        out += Candump_Line(seconds + seq * step, 0x1CEB0000u | quint32(to) << 8 | from, dt);
    }
    return out;
}
