// One keystroke's live check in the receive editor (56 rows, 54 of them with J1939 advice): a
// cell committed and the window brought up to date, against setText on one cell of a plain
// table of the same size and its repaint.
// Usage: bench_keystroke [ITERATIONS] [pgn|mnemonic|clean]
//   pgn       the PGN of row 10 typed as two values in turn, each the PGN of a later row, so the
//             duplicate advice moves and the list of warnings changes on every keystroke
//   mnemonic  a text typed into the Mnemonic of row 10: the lists stay as they are
//   clean     the PGN typed as for pgn, into 56 rows without any advice
// (QT_QPA_PLATFORM=offscreen unless a display is wanted)

#include "BenchSupport.h"
#include "EditorFixture.h"
#include "editors/UReceive_J1939_Frames.h"
#include "widgets/FrameGrid.h"

#include <QApplication>
#include <QTableWidget>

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
    int flip = 0;
    Bench_Case c;
    c.title = QStringLiteral("one keystroke's live check (%1), 56 rows with %2 warnings")
                  .arg(mode)
                  .arg(editor.Live_Warnings().size());
    c.path = QStringLiteral("cell committed + repaint");
    c.baseline = QStringLiteral("setText + repaint");
    c.goal = QStringLiteral("at most 0.3 ms with or without warnings");
    c.run_path = [&] {
        static_cast<QAbstractItemModel*>(editor.sga->Model())
            ->setData(cell, (++flip & 1) ? other : one);
        QApplication::processEvents();
    };
    c.run_baseline = [&] {
        plain.item(10, 1)->setText((++flip & 1) ? other : one);
        QApplication::processEvents();
    };
    return Bench_Run(c, Bench_Iterations(argc, argv, 500));
}
