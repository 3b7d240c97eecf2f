#pragma once

#include <QByteArray>
#include <QString>

// Every file the program reads is bounded before it is parsed, so that a file far beyond any
// real one is refused at once with its reason instead of taking minutes and gigabytes. The
// limits are generous: a full configuration file is some ten kilobytes, a large vehicle DBC a
// few megabytes.
enum class Input_Kind {
    Configuration, // ParGen.xml, Receive_Frame.xml, Send_Frame.xml
    Settings,      // Tessaform.xml, LocalSettings.ini
    Language,      // LANGUAGE/*.lng
    Dbc,
    Csv,
    Log, // CAN logs are read as a stream; the limit only stops a mistaken giant
};

qint64 Input_Size_Limit(Input_Kind kind);

// Real configuration files are three elements deep. The DOM parser's time grows with the
// square of the depth; this limit keeps it to microseconds.
inline constexpr int Xml_Depth_Limit = 32;

// Throws App_Error when `size` bytes are beyond the kind's limit:
// "Receive_Frame.xml is 130 MB; a configuration file is at most 4 MB".
void Check_Input_Size(const QString& path, qint64 size, Input_Kind kind);

// Reads a whole file after that check; a file that grows while it is read is cut off at the
// limit and refused the same way. Throws App_Error naming the file and the reason.
QByteArray Read_Input_File(const QString& path, Input_Kind kind);

// Throws App_Error when elements are nested deeper than the limit, naming the file and the
// line where the limit is passed. Bytes that are not well-formed XML pass: the parser names
// their fault.
void Check_Xml_Depth(const QByteArray& bytes, const QString& name);
