#pragma once
#include "tests/support/KilledChild.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// Another program on the same database folder: this test program run again
// as a child process ("--child" and `arguments`; KilledChild::isChild and
// tell serve the child), which the test talks with while it runs. Killed if
// it still runs when this goes.
class OtherProgram {
public:
    explicit OtherProgram(const QStringList& arguments)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments(QStringList{QStringLiteral("--child")} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_process.waitForStarted(30000);
    }
    ~OtherProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The child's next line, waited for up to `timeoutMs`; "" when none came.
    QString nextLine(int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const qsizetype nl = m_pending.indexOf('\n');
            if (nl >= 0) {
                const QString line = QString::fromUtf8(m_pending.left(nl));
                m_pending.remove(0, nl + 1);
                return line;
            }
            if (timer.elapsed() > timeoutMs)
                return {};
            if (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)
                return {};
            m_process.waitForReadyRead(50);
            m_pending += m_process.readAllStandardOutput();
        }
    }

    // Its exit code once it has ended (-1: still running after `timeoutMs`).
    int finish(int timeoutMs = 30000)
    {
        if (!m_process.waitForFinished(timeoutMs) && m_process.state() != QProcess::NotRunning)
            return -1;
        m_pending += m_process.readAllStandardOutput();
        return m_process.exitCode();
    }

private:
    QProcess m_process;
    QByteArray m_pending;
};
