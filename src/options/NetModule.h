#pragma once

#include "app/ProgramModules.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

// The version request's exchange with the server, in sw38591-net: the windows load Qt Network
// with the first request.
struct Net_Module {
    static constexpr const char* Name = "sw38591-net";
    static constexpr const char* Entry = "sw38591_net_module";
    static constexpr int Version = 1;
    Module_Head head;
    // One HTTP/1.0 GET of `url` (http, a host): false when it fails in any way (no connection,
    // more than a version answer's size, no complete answer within `limitMs`); else what the
    // server sent. Blocks the caller; user input to the windows waits meanwhile.
    bool (*Http_Get)(const QUrl& url, int limitMs, QByteArray* received);
};

// An HTTP answer as far as it has arrived.
struct Http_Response {
    bool headComplete = false;
    int status = 0;
    qint64 contentLength = -1; // -1: the body ends when the server closes
    QByteArray body;
};

// A version answer is one short line; anything this large is not one.
inline constexpr qsizetype Max_Http_Response_Bytes = 64 * 1024;

inline Http_Response Parse_Http_Response(const QByteArray& data)
{
    Http_Response r;
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return r;
    const QList<QByteArray> lines = data.left(end).split('\n');
    // Status line: HTTP/1.x NNN reason
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/"))
        return r;
    bool ok = false;
    r.status = status.at(1).toInt(&ok);
    if (!ok)
        return r;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            const qint64 n = line.mid(colon + 1).trimmed().toLongLong(&ok);
            r.contentLength = ok && n >= 0 ? n : -1;
        }
    }
    r.headComplete = true;
    r.body = data.mid(end + 4);
    return r;
}
