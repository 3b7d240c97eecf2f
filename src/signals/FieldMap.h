#pragma once

#include "compiler/ByteMap.h"
#include "configurations/DbcFile.h"
#include "signals/SignalDecode.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The engineering values a configuration carries: for each row of the byte map, the signals of
// the database message of the same data page and PGN that lie in the bytes the row keeps,
// placed in the DeviceNet data area by the compiled records' Data_Offset.

struct Field {
    bool receive = true;
    int row = 0; // 1-based, as the byte map counts
    QString name;
    QString message;
    std::optional<quint32> spn;
    Signal_Format format;
    QList<Signal_Piece> pieces; // frame bytes
    int shift = 0;              // frame byte + shift = data area byte
    Byte_Span span;             // frame bytes the signal touches
    Byte_Span kept;             // frame bytes the row keeps
    bool cut = false;           // partly outside the kept bytes
    bool multiplexer = false;   // the signal selecting the multiplexed ones
    std::optional<qint64> multiplex_value; // present when the multiplexer reads this
    double minimum = 0, maximum = 0;
    QString unit;
    QMap<qint64, QString> values;

    // The least significant bit in the data area.
    int Area_Byte() const;
    int Area_Bit() const;
    // The pieces with data area bytes.
    QList<Signal_Piece> Area_Pieces() const;
};

struct Field_Map {
    QList<Field> receive;
    QList<Field> transmit;
};

// How the database describes a signal's bits and scaling.
Signal_Format Format_Of_Signal(const Dbc_Signal& s);

// The message a row takes its signals from: same data page and PGN; of several, the one from
// the row's source address, else from 254, else the first (databases in the order given).
const Dbc_Message* Message_For_Row(const QList<Dbc_File>& databases, int dataPage, int pgn,
                                   int sa);

Field_Map Build_Field_Map(const Byte_Map& map, const QList<Dbc_File>& databases);

// "receive row 3: EngineSpeed at byte 11 bit 0, 16 bits, intel, unsigned, factor 0.125,
// offset 0, unit "rpm"" and ", cut" for a cut signal.
QString Field_Line(const Field& f);

// The non-blocking advice for a cut signal, in English:
// "row 3 keeps bytes 0-3, EngineSpeed spans bytes 3-4".
QString Cut_Advice(const Field& f);

// Folder of the databases a configuration carries.
QString Signals_Dir(const QString& confDir);
// Their paths, sorted by name; empty when the folder is missing.
QStringList Signal_Files(const QString& confDir);
// All of them read. Throws App_Error naming the file that cannot be read.
QList<Dbc_File> Read_Signal_Databases(const QString& confDir);

// Keeps a copy of the database `source` in the configuration (the folder made when missing);
// returns the path of the copy. A file of the same name is replaced. Throws App_Error.
QString Keep_Signal_File(const QString& confDir, const QString& source);
// Removes one kept database by file name. Throws App_Error when it cannot.
void Remove_Signal_File(const QString& confDir, const QString& fileName);

// Compiles the active configuration in memory and maps its fields. Throws App_Error.
Field_Map Compile_Field_Map();
