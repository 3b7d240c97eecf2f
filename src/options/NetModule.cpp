/*
 * Performs a plain HTTP/1.0 GET over a raw TCP socket and exposes it through an exported module
 * table. Request_Bytes builds the request text. Http_Get connects, sends that text once connected,
 * and gathers the reply until it is complete, the server closes, an error occurs or the time limit
 * passes. All of this runs inside a local event loop, so the call blocks, and the gathered bytes
 * go back to the caller unparsed.
 */
#include "options/NetModule.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray Request_Bytes(const QUrl& url)
{
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // Port 80 is the default and is left out of Host; port 8080 gives "h:8080".
    if (url.port() != -1 && url.port() != 80)
        host += ':' + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.0\r\n" + "Host: " + host + "\r\n" +
           "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n" +
           "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n" + "\r\n";
}

bool Http_Get(const QUrl& u, int limitMs, QByteArray* out)
{
    QTcpSocket socket;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QByteArray received;
    bool done = false;
    bool failed = false;

    // Only the first outcome counts; later signals, such as disconnected after a timeout, change
    // nothing.
    const auto finish = [&](bool failure) {
        if (done)
            return;
        done = true;
        failed = failure;
        loop.quit();
    };
    const auto take = [&] {
        if (socket.isOpen()) // closed once the server has ended and everything was read
            received += socket.readAll();
        if (received.size() > Max_Http_Response_Bytes) {
            finish(true);
            return;
        }
        const Http_Response r = Parse_Http_Response(received);
        // An early end is detected only when Content-Length is known; otherwise reading goes on
        // until the server closes or the limit passes.
        if (r.headComplete && r.contentLength >= 0 && r.body.size() >= r.contentLength)
            finish(false);
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop,
                     [&] { socket.write(Request_Bytes(u)); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, take);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        take();
        finish(false);
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         // The server ending the answer by closing is the normal end.
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             take();
                             finish(false);
                         } else {
                             finish(true);
                         }
                     });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { finish(true); });

    limit.start(limitMs);
    socket.connectToHost(u.host(), quint16(u.port(80)));
    // The loop is skipped if a handler has already finished the request.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Detaching before abort keeps abort's own signals from running take again.
    QObject::disconnect(&socket, nullptr, &loop, nullptr); // the answer is complete
    socket.abort();

    if (failed)
        return false;
    *out = received;
    return true;
}


const Net_Module Module{SW38591_MODULE_HEAD(Net_Module), &Http_Get};

} // namespace

// C linkage lets the loader find this entry point by its plain name.
extern "C" Q_DECL_EXPORT const Net_Module* sw38591_net_module()
{
    return &Module;
}
