// One keystroke's live check in the receive editor (56 rows, 54 of them with J1939 advice): a
// number cell committed and the window brought up to date, against setText on one cell of a
// plain table of the same size and its repaint.
// Usage: bench_keystroke [ITERATIONS] (QT_QPA_PLATFORM=offscreen unless a display is wanted)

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
    Editor_Fixture fixture(true);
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

    // The PGN of row 10, typed alternately as two values.
    const QModelIndex pgn = editor.sga->Index_Of(2, 10);
    int flip = 0;
    Bench_Case c;
    c.title = QStringLiteral("one keystroke's live check, 56 rows with %1 warnings")
                  .arg(editor.Live_Warnings().size());
    c.path = QStringLiteral("cell committed + repaint");
    c.baseline = QStringLiteral("setText + repaint");
    c.goal = QStringLiteral("at most 0.3 ms with or without warnings");
    c.run_path = [&] {
        static_cast<QAbstractItemModel*>(editor.sga->Model())->setData(pgn, (++flip & 1) ? QStringLiteral("65041")
                                                       : QStringLiteral("65040"));
        QApplication::processEvents();
    };
    c.run_baseline = [&] {
        plain.item(10, 1)->setText((++flip & 1) ? QStringLiteral("65041")
                                                : QStringLiteral("65040"));
        QApplication::processEvents();
    };
    return Bench_Run(c, Bench_Iterations(argc, argv, 500));
}
