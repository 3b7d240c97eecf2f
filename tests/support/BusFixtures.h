#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A receive row as the editor stores it, cells as typed.
struct Rx_Row {
    QString dp, pgn, sa, tp = QStringLiteral("N"), start = QStringLiteral("0"), num = {},
                         del = QStringLiteral("N");
};

// Writes PROJECTS/C with these receive rows (the converter at address 128, data time-out
// `timeoutS` seconds) and returns the folder.
QString Write_Bus_Config(const Program_Folder& folder, const QList<Rx_Row>& rows,
                         bool peer = false, const QString& timeoutS = QStringLiteral("5"));

// One line of a candump -l log: "(<seconds>) can0 <ID>#<hex>".
QByteArray Candump_Line(double seconds, quint32 id, const QByteArray& data);

// The candump lines of one transport transfer (BAM when `to` is 255, else RTS and data
// packets), the announcement at `seconds` and each data packet `step` seconds later.
QByteArray Candump_Transfer(double seconds, double step, quint8 from, quint8 to, quint32 pgn,
                            const QByteArray& payload);
