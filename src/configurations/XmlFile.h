#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QString>

#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"

// Loads an XML file into a DOM tree. Throws App_Error naming the file, the parser's reason,
// the line and the beginning of the offending text when it is not well-formed, or the
// reason when it cannot be read.
// The file is refused before parsing when it is beyond the size of its kind or nested deeper
// than real files are (see InputLimits.h).
QDomDocument Load_Xml_File(const QString& path, Input_Kind kind = Input_Kind::Configuration);

// While one lives, Load_Xml_File on this thread reads and parses each file once and hands the
// same tree to every later reader: an operation that runs several readers over the same files
// (the report compiles them, checks them and shows them) parses each file once. The trees
// must only be read. A file that fails is not kept: the next reader gets the same error.
// An inner one leaves the work to the outermost.
class Xml_Parse_Once final {
public:
    Xml_Parse_Once();
    ~Xml_Parse_Once();
    Xml_Parse_Once(const Xml_Parse_Once&) = delete;
    Xml_Parse_Once& operator=(const Xml_Parse_Once&) = delete;

private:
    friend QDomDocument Load_Xml_File(const QString& path, Input_Kind kind);
    bool m_active;
    QHash<QPair<QString, int>, QDomDocument> m_trees;
};

// Same for bytes already read; `name` is the file name used in the message.
QDomDocument Parse_Xml_Bytes(const QByteArray& bytes, const QString& name);


// Text of the first child element `name` of `parent`; nullopt-like: `found` tells presence.
QString Child_Text(const QDomNode& parent, const QString& name, bool* found = nullptr);

// The text on one line, for a message or a line of output: line breaks, tabs and other
// control characters written as escapes (\n, \r, \t, \xHH).
QString One_Line_Text(const QString& text);
