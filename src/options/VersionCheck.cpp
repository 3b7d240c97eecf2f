/*
 * Asks the version service over plain HTTP and tells whether its answer names a newer version than
 * this program's. Check_Version chains three steps: the request, the parse of the raw answer and
 * the comparison. A failure at any step yields an empty body, which counts as no newer version.
 */
#include "options/VersionCheck.h"

#include "app/UComon.h"
#include "options/NetModule.h"

#include <QUrl>

QString Version_Service_Url = Default_Version_Service_Url;

QString Http_Get_Body(const QString& url, int limitMs)
{
    const QUrl u(url);
    // Only an http URL with a host goes out; anything else returns empty without loading the
    // network module.
    if (!u.isValid() || u.scheme() != QLatin1String("http") || u.host().isEmpty())
        return {};
    // Qt Network is loaded with the first request, not at every start.
    QString why;
    const Net_Module* net = Load_Module<Net_Module>(&why);
    if (!net) {
        qWarning("the version request cannot be made: %s", qPrintable(why));
        return {};
    }
    QByteArray received;
    if (!net->Http_Get(u, limitMs, &received))
        return {};
    return Http_Answer_Body(received);
}

QString Http_Answer_Body(const QByteArray& received)
{
    const Http_Response r = Parse_Http_Response(received);
    if (!r.headComplete || r.status < 200 || r.status > 299)
        return {};
    QByteArray body = r.body;
    // When a Content-Length is given, the body must have at least that many bytes and is cut to
    // that length. Without one, every byte received counts.
    if (r.contentLength >= 0) {
        if (body.size() < r.contentLength)
            return {}; // cut short
        body.truncate(r.contentLength);
    }
    return QString::fromUtf8(body);
}

int Conv_Version(const QString& Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString T = Trim_Ctrl(blank < 0 ? Ver_str : Ver_str.mid(blank + 1));
    if (T.size() < 5)
        return -1;
    // One digit, a separator, three digits; whatever follows is ignored.
    const QString digits = QString(T.at(0)) + T.at(2) + T.at(3) + T.at(4);
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool Is_Newer_Version(const QString& answer)
{
    const QString U = Trim_Ctrl(answer.toUpper());
    if (U.isEmpty() || U == QLatin1String("VER. 0.000"))
        return false;
    const int own = Conv_Version(SW_Version_Text);
    const int remote = Conv_Version(Trim_Ctrl(answer));
    return own != -1 && remote != -1 && remote > own;
}

bool Check_Version()
{
    return Is_Newer_Version(Http_Get_Body(Version_Service_Url));
}

QString Download_Link_Html(const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(Download_Page_Url, text.toHtmlEscaped());
}
