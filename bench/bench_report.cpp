// The commissioning report as PDF (56 receive and 56 transmit rows), against QPdfWriter
// drawing the same texts in plain rows of cells on pages of the same size.
// Usage: bench_report [ITERATIONS] (QT_QPA_PLATFORM=offscreen unless a display is wanted)

#include "BenchSupport.h"
#include "EditorFixture.h"
#include "report/CommissioningReport.h"
#include "report/ReportPages.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <algorithm>

namespace {

void Write_Send_Rows()
{
    QList<Send_Frame_Row> send;
    for (int i = 0; i < 56; ++i)
        send.append({"6", "0", QString::number(0xFF00 + i), "128", "8", "N", "Y", "Y", "100",
                     QStringLiteral("Transmit frame %1").arg(i + 1)});
    Write_Send_Frames(Shared.File_Send_Frame, send);
}

// What the report draws, drawn plainly: the same page layout and resolution, the same fonts
// (the text's, bold for titles and headings, small for table cells, tiny in the data-area
// bar), every table cell and every byte of the bar as a filled box with the same hairline
// and its text, page numbers. Nothing is measured: equal columns, one line per row.
QByteArray Plain_Pdf(const Report_Document& doc)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    QFont text(QStringLiteral("Sans Serif"));
    text.setPointSizeF(9);
    QFont bold = text;
    bold.setBold(true);
    QFont small = text;
    small.setPointSizeF(7.5);
    QFont tiny = text;
    tiny.setPointSizeF(5.5);
    QPainter p(&pdf);
    const QRect page = p.viewport();
    const int line = QFontMetrics(text, &pdf).height() * 3 / 2;
    const QPen hairline(QColor(0xA0, 0xA0, 0xA0), 0);
    int y = 0;
    int pageNo = 1;
    const auto footer = [&] {
        p.setFont(small);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(0, page.height() - line, page.width(), line),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pageNo));
    };
    const auto next_line = [&] {
        y += line;
        if (y + 2 * line > page.height()) {
            footer();
            pdf.newPage();
            ++pageNo;
            y = 0;
        }
    };
    const auto cells = [&](const QStringList& texts, const QFont& font, const QColor& fill) {
        p.setFont(font);
        const int width = page.width() / int(qMax<qsizetype>(1, texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QRect cell(int(i) * width, y, width, line);
            p.setPen(hairline);
            p.setBrush(fill);
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        }
        next_line();
    };
    const auto text_line = [&](const QString& t, const QFont& font) {
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, t);
        next_line();
    };
    for (const Report_Block& b : doc.blocks) {
        using K = Report_Block::Kind;
        if (!b.text.isEmpty())
            text_line(b.text, b.kind == K::Line || b.kind == K::Note ? text : bold);
        if (b.kind == K::Table) {
            cells(b.headers, bold, QColor(0xDD, 0xE4, 0xF0));
            for (qsizetype r = 0; r < b.rows.size(); ++r)
                cells(b.rows[r], small, r % 2 ? QColor(0xF4, 0xF4, 0xF4) : QColor(Qt::white));
        } else if (b.kind == K::Bar) {
            const quint32 bytes = std::max(b.budget, b.used);
            for (quint32 first = 0; first < bytes; first += 32) {
                QStringList labels(32);
                for (const Report_Bar_Box& box : b.boxes)
                    if (box.offset >= first && box.offset < first + 32)
                        labels[box.offset - first] = box.label;
                cells(labels, tiny, Qt::white);
            }
        } else if (b.kind == K::Signatures) {
            cells(b.headers, bold, Qt::white);
            cells(b.rows.value(0), text, Qt::white);
        }
    }
    footer();
    p.end();
    return out.data();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Editor_Fixture fixture(false);
    Write_Send_Rows();
    const QDateTime when(QDate(2026, 1, 1), QTime(12, 0));
    const Report_Document doc = Make_Report(Shared.Conf_Dir, when);

    // For a look at both (pages, fonts): BENCH_REPORT_OUT=DIR writes report.pdf and plain.pdf.
    if (const QString out = qEnvironmentVariable("BENCH_REPORT_OUT"); !out.isEmpty()) {
        for (const auto& [name, bytes] :
             {std::pair{"report.pdf", Report_Pdf(doc)}, std::pair{"plain.pdf", Plain_Pdf(doc)}}) {
            QFile f(out + QLatin1Char('/') + QLatin1String(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
        }
    }

    // The font database and the font engines are set up by the first drawing, whichever it
    // is; neither side pays for them.
    Report_Pdf(doc);
    Plain_Pdf(doc);

    Bench_Case c;
    c.title = QStringLiteral("commissioning report as PDF, 56 + 56 rows");
    c.path = QStringLiteral("report (gathered + drawn)");
    c.baseline = QStringLiteral("QPdfWriter, same cells");
    c.goal = QStringLiteral("at most 1.3");
    c.run_path = [&] { Report_Pdf(Make_Report(Shared.Conf_Dir, when)); };
    c.run_baseline = [&] { Plain_Pdf(doc); };
    return Bench_Run(c, Bench_Iterations(argc, argv, 20));
}
