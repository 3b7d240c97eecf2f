// Opening the receive editor on 56 rows of which 54 draw J1939 advice, against the same
// window opening on 56 rows without any.
// Usage: bench_editor_open [ITERATIONS] (QT_QPA_PLATFORM=offscreen unless a display is wanted)

#include "BenchSupport.h"
#include "EditorFixture.h"
#include "editors/UReceive_J1939_Frames.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Editor_Fixture fixture(true);
    // The window exists once and opens again and again, as in the program.
    TFReceive_J1939_Frame editor;
    const auto open = [&editor](bool warnings) {
        Editor_Fixture::Write_Rows(warnings);
        editor.show();
        QApplication::processEvents();
        editor.hide();
    };
    Bench_Case c;
    c.title = QStringLiteral("receive editor opening, 56 rows");
    c.path = QStringLiteral("54 rows with warnings");
    c.baseline = QStringLiteral("no warnings");
    c.goal = QStringLiteral("at most 1.5");
    c.run_path = [&] { open(true); };
    c.run_baseline = [&] { open(false); };
    return Bench_Run(c, Bench_Iterations(argc, argv, 50));
}
