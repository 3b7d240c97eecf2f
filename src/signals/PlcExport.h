#pragma once

#include "signals/FieldMap.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// PLC tags for the fields of a configuration: IEC 61131-3 Structured Text, the same as PLCopen
// XML, and a Logix data type with an Add-On Instruction. All three are written from one
// description, and every decode statement comes from the pieces the core decodes with.

struct Plc_Field {
    QString name;     // safe identifier, unique in its structure
    QString original; // the signal's name
    int row = 0;
    Signal_Format format;
    QList<Signal_Piece> pieces; // data area bytes
    std::optional<Reserved_Ranges> reserved;
    QString unit;
    std::optional<quint32> spn;
    QString multiplexer;                   // safe name of the selecting field
    std::optional<qint64> multiplex_value; // with it
};

struct Plc_Rename {
    bool receive = true;
    int row = 0;
    QString original, name;
};

struct Plc_Description {
    QString configuration;
    quint32 checksum = 0; // of the bank 2 image compiled from the configuration
    QDateTime date;
    int start_word = 0;
    int input_size = 0, output_size = 0; // data area bytes
    QList<Plc_Field> inputs, outputs;
    QList<Plc_Rename> renames;
    QStringList left_out; // fields no PLC block handles, with the reason
};

// At most this long, also with the suffixes "_Valid" and "_Raw" that the members add.
inline constexpr int Plc_Name_Limit = 32;

// A name of letters, digits and single underscores, starting with a letter, no keyword, at
// most `limit` characters, not in `taken` (compared ignoring case); added to `taken`.
QString Safe_Plc_Name(const QString& name, QStringList& taken, int limit);

// Cut signals, signals of more than 32 bits and 64-bit floats are left out (named in
// left_out); a multiplexed field keeps the name of its multiplexer.
Plc_Description Describe_Fields(const Field_Map& map, const Byte_Map& bytes,
                                const QString& configuration, quint32 checksum,
                                const QDateTime& date, int startWord);

// The statements of the decode block for one field, from the data area array `data` into the
// structure `out` (the local DWORD "Raw" holds the raw bits).
QStringList St_Decode_Statements(const Plc_Field& f, const QString& data, const QString& out);
// And of the encode block, from the structure `in` into `data`.
QStringList St_Encode_Statements(const Plc_Field& f, const QString& in, const QString& data);

QByteArray Plc_St(const Plc_Description& d);
QByteArray Plc_Open_Xml(const Plc_Description& d);
QByteArray Plc_L5x(const Plc_Description& d);

enum class Plc_Format { St, PlcOpen, L5x };
// "st", "plcopen", "l5x"; nothing for another text.
std::optional<Plc_Format> Plc_Format_Named(const QString& name);
QByteArray Plc_Export(const Plc_Description& d, Plc_Format format);

// Compiles the active configuration in memory and describes its fields. Throws App_Error.
Plc_Description Compile_Plc_Description(const QDateTime& date, int startWord);
