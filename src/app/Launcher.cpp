/*
 * Starts external tools through a Process_Launcher: Launcher() gives the one installed with
 * Set_Launcher, else a built-in one based on QProcess. On Windows the arguments go as one native
 * command line built by Windows_Command_Line, and elsewhere as a list. Start_And_Wait polls the
 * tool up to a time limit, calling back while it waits. When the limit passes it leaves the tool
 * running and returns a check of whether it still runs.
 */
#include "app/Launcher.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>

#if defined(__SANITIZE_ADDRESS__)
#define SW38591_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW38591_LEAK_CHECK 1
#endif
#endif
#ifdef SW38591_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

void Set_Arguments(QProcess& p, const QStringList& args)
{
#ifdef Q_OS_WIN
    p.setNativeArguments(Windows_Command_Line(args));
#else
    p.setArguments(args);
#endif
}

class Qt_Process_Launcher final : public Process_Launcher {
public:
    Start_Result Start_Detached(const QString& program, const QStringList& args,
                                const QString& workDir) override
    {
        QProcess p;
        p.setProgram(program);
        Set_Arguments(p, args);
        p.setWorkingDirectory(workDir);
        Start_Result r;
        // The local QProcess only launches the tool; the detached program is not tied to it, so it
        // may go out of scope.
        r.started = p.startDetached();
        if (!r.started)
            r.error = p.errorString();
        return r;
    }

    Wait_Result Start_And_Wait(const QString& program, const QStringList& args,
                               const QString& workDir, int limitMs,
                               const std::function<void()>& whileWaiting) override
    {
        Wait_Result r;
        auto* p = new QProcess;
        p->setProgram(program);
        Set_Arguments(*p, args);
        p->setWorkingDirectory(workDir);
        // A pipe would die with the configurator and take the tool with it at its next write.
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start();
        r.started = p->waitForStarted();
        if (!r.started) {
            r.error = p->errorString();
            delete p;
            return r;
        }
        QElapsedTimer clock;
        clock.start();
        // Waits in 10 ms steps, so whileWaiting runs about every 10 ms. A limitMs of 0 or less
        // stops after the first step.
        while (p->state() != QProcess::NotRunning && !p->waitForFinished(10)) {
            if (p->state() == QProcess::NotRunning || clock.elapsed() >= limitMs)
                break;
            if (whileWaiting)
                whileWaiting();
        }
        r.finished = p->state() == QProcess::NotRunning;
        if (r.finished) {
            r.crashed = p->exitStatus() == QProcess::CrashExit;
            r.exitCode = p->exitCode();
            delete p;
        } else {
            // The tool goes on by itself; we only stop waiting for it.
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
#ifdef SW38591_LEAK_CHECK
            // Kept on purpose while the tool runs: deleting it would end the tool.
            __lsan_ignore_object(p);
#endif
            // QPointer turns null once deleteLater has run, so the check never touches a freed
            // QProcess.
            r.stillRunning = [process = QPointer<QProcess>(p)] {
                if (!process || process->state() == QProcess::NotRunning)
                    return false;
                process->waitForFinished(0); // notices an end the event loop has not seen yet
                return process->state() != QProcess::NotRunning;
            };
        }
        return r;
    }
};

Qt_Process_Launcher Qt_Launcher;
Process_Launcher* Current = nullptr;

} // namespace

QString Windows_Command_Line(const QStringList& args)
{
    QStringList parts;
    for (const QString& a : args) {
        // All-digit arguments go bare. An empty one is not a number, so it becomes "".
        bool number = !a.isEmpty();
        for (const QChar c : a)
            number = number && c.isDigit();
        if (number) {
            parts << a;
            continue;
        }
        QString quoted = QStringLiteral("\"");
        int backslashes = 0;
        for (const QChar c : a) {
            if (c == QLatin1Char('\\')) {
                ++backslashes;
                continue;
            }
            // Backslashes count double only before a quote.
            quoted += QString(c == QLatin1Char('"') ? backslashes * 2 + 1 : backslashes,
                              QLatin1Char('\\'));
            backslashes = 0;
            quoted += c;
        }
        quoted += QString(backslashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
        parts << quoted;
    }
    return parts.join(QLatin1Char(' '));
}

Process_Launcher& Launcher()
{
    // Without a launcher set, or after Set_Launcher(nullptr), the built-in QProcess one is used.
    return Current ? *Current : Qt_Launcher;
}

void Set_Launcher(Process_Launcher* l)
{
    // Only the pointer is kept, so the caller must keep the launcher alive while it is set.
    Current = l;
}
