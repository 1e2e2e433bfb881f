/*
 * Runs pdftotext, found on the PATH, over a PDF and splits what it prints into one string per
 * page; each call looks the tool up again.
 */
#include "tests/support/PdfText.h"
#include <QProcess>
#include <QStandardPaths>

namespace {
QString pdfToText()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}
} // namespace

bool havePdfToText()
{
    return !pdfToText().isEmpty();
}

QStringList pdfPageTexts(const QString& path, bool layout)
{
    const QString tool = pdfToText();
    if (tool.isEmpty())
        return {};
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The output name "-" sends the text to standard output. That output is read whole once the
    // process has ended.
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(tool, args);
    // Waits two minutes at most; a run that has not finished by then gives an empty list, as a
    // missing tool does.
    if (!p.waitForFinished(120000))
        return {};
    // Pages end with a form feed; the text after the last one is empty.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
