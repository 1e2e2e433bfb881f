#pragma once
#include <QString>
#include <QStringList>

// The text of a PDF file, page by page, as pdftotext (poppler-utils, installed
// by scripts/install-deps) reads it. `layout` keeps the columns of a page in
// place (pdftotext -layout). Without pdftotext the list is empty: a test
// checks havePdfToText() first and skips with QSKIP_MISSING_TOOL("pdftotext").
bool havePdfToText();
QStringList pdfPageTexts(const QString& path, bool layout = false);
