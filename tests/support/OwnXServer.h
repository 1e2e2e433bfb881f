#pragma once
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QtTest>
#include <functional>

// An X server of the test's own (Xvfb), started here and ended with this
// object, for a child of the test program that runs on the xcb platform
// while the test itself runs offscreen. The server picks a free display
// (-displayfd). Without Xvfb on the machine nothing starts: installed()
// says so, and the test skips (QSKIP_MISSING_TOOL).
class OwnXServer {
public:
    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    explicit OwnXServer(const QString& screen = QStringLiteral("640x480x24"), std::function<void()> startChild = {})
        : m_startChild(std::move(startChild))
    {
        if (!installed())
            return;
        if (m_startChild)
            m_server.setChildProcessModifier(m_startChild);
        // -displayfd 1: the server picks a free display and writes its number.
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        QByteArray display;
        (void)QTest::qWaitFor([&] {
            m_server.waitForReadyRead(50);
            display += m_server.readAllStandardOutput();
            return display.contains('\n') || m_server.state() == QProcess::NotRunning;
        }, 20000);
        if (display.contains('\n'))
            m_display = QStringLiteral(":") + QString::fromLatin1(display.trimmed());
        else
            m_problem = QString::fromLocal8Bit(m_server.readAllStandardError());
    }
    ~OwnXServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished();
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N" once the server runs; empty otherwise (problem() says why).
    QString display() const { return m_display; }
    QString problem() const { return m_problem; }

    // What a child run on the server gave back.
    struct Run {
        bool ended = false;   // within the time given (killed otherwise)
        int exitCode = -1;
        QString out, errors;
    };
    // Runs this test program again with "--child" and `arguments` on the
    // server (DISPLAY, the xcb platform) and waits for its end.
    Run runChild(const QStringList& arguments, int timeoutMs = 60000) const
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("XAUTHORITY"));
        child.setProcessEnvironment(env);
        if (m_startChild)
            child.setChildProcessModifier(m_startChild);
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
        Run run;
        run.ended = child.waitForFinished(timeoutMs);
        if (!run.ended)
            child.kill();
        child.waitForFinished();
        run.exitCode = run.ended && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        run.out = QString::fromUtf8(child.readAllStandardOutput());
        run.errors = QString::fromUtf8(child.readAllStandardError());
        return run;
    }

private:
    std::function<void()> m_startChild;
    QProcess m_server;
    QString m_display, m_problem;
};
