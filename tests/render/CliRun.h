#pragma once
// Runs ovrin8-cli as a child process with a time limit, so that a command that hangs fails its
// test instead of stopping the run.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fixture {

struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
    bool crashed = false;
    bool timedOut = false;
};

#ifdef OVRIN8_CLI
// inChild, when given, runs in the child before the tool starts (to change its user, say).
inline CliRun Cli(const QStringList& args, int timeoutMs = 60000,
    const std::function<void()>& inChild = std::function<void()>())
{
    QProcess p;
#ifndef _WIN32
    if (inChild)
        p.setChildProcessModifier(inChild);
#endif
    p.start(QStringLiteral(OVRIN8_CLI), args);
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        r.timedOut = p.state() != QProcess::NotRunning;
        p.kill();
        p.waitForFinished(5000);
    }
    EXPECT_FALSE(r.timedOut) << "ovrin8-cli " << args.join(QLatin1Char(' ')).toStdString()
                             << " did not finish within " << timeoutMs << " ms";
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.code = r.timedOut || p.error() == QProcess::FailedToStart ? -1 : p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}
#endif

inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace fixture
