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
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

namespace {

void Write_Send_Rows()
{
    QList<Send_Frame_Row> send;
    for (int i = 0; i < 56; ++i)
        send.append({"6", "0", QString::number(0xFF00 + i), "128", "8", "N", "Y", "Y", "100",
                     QStringLiteral("Transmit frame %1").arg(i + 1)});
    Write_Send_Frames(Shared.File_Send_Frame, send);
}

// Every text of the document in rows of cells, a line per text or table row.
QByteArray Plain_Pdf(const Report_Document& doc)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter p(&pdf);
    const QRect page = p.viewport();
    const int line = p.fontMetrics().height() * 3 / 2;
    int y = 0;
    const auto next_line = [&] {
        y += line;
        if (y + line > page.height()) {
            pdf.newPage();
            y = 0;
        }
    };
    const auto cells = [&](const QStringList& texts) {
        const int width = page.width() / int(qMax<qsizetype>(1, texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QRect cell(int(i) * width, y, width, line);
            p.drawRect(cell);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        }
        next_line();
    };
    for (const Report_Block& b : doc.blocks) {
        if (!b.text.isEmpty())
            cells({b.text});
        if (!b.headers.isEmpty())
            cells(b.headers);
        for (const QStringList& row : b.rows)
            cells(row);
    }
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

    Bench_Case c;
    c.title = QStringLiteral("commissioning report as PDF, 56 + 56 rows");
    c.path = QStringLiteral("report (gathered + drawn)");
    c.baseline = QStringLiteral("QPdfWriter, same cells");
    c.goal = QStringLiteral("at most 1.3");
    c.run_path = [&] { Report_Pdf(Make_Report(Shared.Conf_Dir, when)); };
    c.run_baseline = [&] { Plain_Pdf(doc); };
    return Bench_Run(c, Bench_Iterations(argc, argv, 20));
}
