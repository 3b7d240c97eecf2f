#pragma once

#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QTemporaryDir>

// A program folder with an active configuration whose receive table holds 56 rows; with
// `warnings`, 54 of them come from the global address 255, which draws J1939 advice.
struct Editor_Fixture {
    QTemporaryDir dir;

    explicit Editor_Fixture(bool warnings)
    {
        Load_Default_Language();
        Shared.Dir_Program = dir.path();
        Shared.Conf_Name = QStringLiteral("Bench");
        Shared.Conf_Dir = QDir(dir.path()).filePath(QStringLiteral("PROJECTS/Bench"));
        QDir().mkpath(Shared.Conf_Dir);
        Set_Files();
        Write_Rows(warnings);
    }

    static void Write_Rows(bool warnings)
    {
        Write_ParGen(Shared.File_ParGen, ParGen_Defaults_Missing_File());
        QList<Receive_Frame_Row> rows;
        for (int i = 0; i < 56; ++i) {
            const QString sa = warnings && i >= 2 ? QStringLiteral("255") : QString::number(i);
            rows.append({"0", QString::number(0xFE00 + i), sa, "N", "0", "8", "N", "N", "1000",
                         QStringLiteral("Receive frame %1").arg(i + 1)});
        }
        Write_Receive_Frames(Shared.File_Receive_Frame, rows);
    }
};
