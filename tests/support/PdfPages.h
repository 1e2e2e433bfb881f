#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// The number of pages of a PDF file written by Qt (-1 when it cannot be read).
inline int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page>") + pdf.count("/Type/Page\n"));
}
