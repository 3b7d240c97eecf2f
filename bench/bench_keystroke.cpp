// One keystroke in the receive editor (56 rows, 54 of them with J1939 advice), against setText on
// one cell of a plain table of the same size. Two figures of each: the live check alone (the
// cell committed until the marks, tooltips, lists and counts are set; nothing painted yet) and
// the keystroke with the repaint that follows it.
// Usage: bench_keystroke [ITERATIONS] [pgn|mnemonic|clean]
//   pgn       the PGN of row 10 typed as two values in turn, each the PGN of a later row, so the
//             duplicate advice moves and the list of warnings changes on every keystroke
//   mnemonic  a text typed into the Mnemonic of row 10: the lists stay as they are
//   clean     the PGN typed as for pgn, into 56 rows without any advice
// Wall times are medians (and 90th percentiles) of single keystrokes, the path's and the
// baseline's taken in turn.
// bench/instructions.sh counts the whole keystroke as the path and the live check as its part
// (bench_path_part; setText alone is the baseline's part); divide by ITERATIONS. A few
// keystrokes before the measured ones pay the window's first paint.
// (QT_QPA_PLATFORM=offscreen unless a display is wanted)

#include "BenchSupport.h"
#include "EditorFixture.h"
#include "editors/UReceive_J1939_Frames.h"
#include "widgets/FrameGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTextStream>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <vector>

namespace {

// The median and the 90th percentile: on a busy machine some keystrokes wait for the processor,
// which the median leaves out and the percentile shows.
std::pair<double, double> Spread_Ms(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    const size_t n = ns.size();
    const double median = (n % 2 ? double(ns[n / 2]) : (ns[n / 2 - 1] + ns[n / 2]) / 2.0) / 1e6;
    return {median, double(ns[std::min(n - 1, n * 9 / 10)]) / 1e6};
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("pgn");
    if (mode != QLatin1String("pgn") && mode != QLatin1String("mnemonic") &&
        mode != QLatin1String("clean")) {
        qWarning("usage: bench_keystroke [ITERATIONS] [pgn|mnemonic|clean]");
        return 2;
    }
    const int iterations = Bench_Iterations(argc, argv, 500);
    Editor_Fixture fixture(mode != QLatin1String("clean"));
    TFReceive_J1939_Frame editor;
    editor.show();
    QApplication::processEvents();

    QTableWidget plain(56, 10);
    for (int r = 0; r < 56; ++r)
        for (int c = 0; c < 10; ++c)
            plain.setItem(r, c, new QTableWidgetItem(QStringLiteral("0")));
    plain.resize(editor.size());
    plain.show();
    QApplication::processEvents();

    const bool mnemonic = mode == QLatin1String("mnemonic");
    const QModelIndex cell = editor.sga->Index_Of(mnemonic ? 10 : 2, 10);
    const QString one = mnemonic ? QStringLiteral("Receive frame 10a") : QStringLiteral("65040");
    const QString other = mnemonic ? QStringLiteral("Receive frame 10b") : QStringLiteral("65041");
    int flip = 0, plainFlip = 0;
    auto* model = static_cast<QAbstractItemModel*>(editor.sga->Model());
    const std::function<void()> check = [&] { model->setData(cell, (++flip & 1) ? other : one); };
    const std::function<void()> setText = [&] {
        plain.item(10, 1)->setText((++plainFlip & 1) ? other : one);
    };
    const std::function<void()> keystroke = [&] {
        bench_path_part(&check);
        QApplication::processEvents();
    };
    const std::function<void()> baseline = [&] {
        bench_baseline_part(&setText);
        QApplication::processEvents();
    };
    for (int i = 0; i < 4; ++i) {
        keystroke();
        baseline();
    }

    QTextStream out(stdout);
    out << "one keystroke (" << mode << "), 56 rows with " << editor.Live_Warnings().size()
        << " warnings\n";
    if (RUNNING_ON_VALGRIND) {
        for (int i = 0; i < iterations; ++i)
            bench_path(&keystroke);
        for (int i = 0; i < iterations; ++i)
            bench_baseline(&baseline);
        out << "(under valgrind: " << iterations
            << " keystrokes of each, no times; path = keystroke with repaint, its part = the "
               "live check; baseline = setText + repaint, its part = setText)\n";
        return 0;
    }
    // Each keystroke timed alone, its check apart from its repaint; the editor's and the
    // plain table's in turn, so that both see the same load.
    std::vector<qint64> checkNs, keyNs, setNs, plainNs;
    QElapsedTimer t;
    for (int i = 0; i < iterations; ++i) {
        t.start();
        check();
        checkNs.push_back(t.nsecsElapsed());
        QApplication::processEvents();
        keyNs.push_back(t.nsecsElapsed());
        t.start();
        setText();
        setNs.push_back(t.nsecsElapsed());
        QApplication::processEvents();
        plainNs.push_back(t.nsecsElapsed());
    }
    const auto checkMs = Spread_Ms(checkNs), keyMs = Spread_Ms(keyNs);
    const auto setMs = Spread_Ms(setNs), plainMs = Spread_Ms(plainNs);
#ifdef NDEBUG
    out << "optimised build; ";
#else
    out << "debug build (figures for an optimised build differ); ";
#endif
    out << iterations << " keystrokes, wall time: median (90th percentile)\n";
    const auto row = [&](const char* name, std::pair<double, double> ms, double base) {
        out << qSetFieldWidth(44) << Qt::left << QString::fromLatin1(name) << qSetFieldWidth(0)
            << QString::number(ms.first, 'f', 3) << " ms (" << QString::number(ms.second, 'f', 3)
            << ")";
        if (base > 0)
            out << "  " << QString::number(ms.first / base, 'f', 2) << "x baseline";
        out << '\n';
    };
    // Both against the same baseline: setText on a cell as the user sees it, repainted.
    row("live check (no painting)", checkMs, plainMs.first);
    row("keystroke with its repaint", keyMs, plainMs.first);
    row("baseline: setText on one cell", setMs, 0);
    row("baseline: setText + repaint of that cell", plainMs, 0);
    out << "goal: at most 0.3 ms with or without warnings; median of the live check "
        << (checkMs.first <= 0.3 ? "within" : "above") << " it, of the keystroke with repaint "
        << (keyMs.first <= 0.3 ? "within" : "above") << " it\n";
    return 0;
}
