#pragma once
#include <QApplication>
#include <QString>
#include <QtTest>

// A test that cannot run because a tool or driver is missing must show as
// skipped in ctest's summary, not as passed. Inside a test function:
//
//   if (!havePdfToText())
//       QSKIP_MISSING_TOOL("pdftotext");
//
// and the program's main is VELMORA_TEST_MAIN(TestClass) instead of QTEST_MAIN:
// when nothing failed but a tool was missing, it exits with kSkipExitCode,
// which the build gives ctest as the tests' SKIP_RETURN_CODE. A failure
// still fails the program.

constexpr int kSkipExitCode = 77;

void noteMissingTool(const QString& tool);
bool missingToolNoted();
// The program's exit code from QTest::qExec's result.
int skipAwareExitCode(int failures);

#define QSKIP_MISSING_TOOL(tool)                                                              \
    do {                                                                                      \
        noteMissingTool(QStringLiteral(tool));                                                \
        QSKIP(tool " is not installed");                                                      \
    } while (false)

#define VELMORA_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char* argv[])                                                          \
    {                                                                                         \
        QApplication app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                              \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return skipAwareExitCode(QTest::qExec(&tc, argc, argv));                              \
    }
