#pragma once

#include <QString>

// The report printer the build made, run for real on a program folder of a
// test's own, and what it printed read back.

// Copies into folder the report templates the build ships.
void copyShippedTemplates(const QString &folder);

// Runs the build's report printer in folder until it ends; its exit code,
// or -1 when it had to be stopped (a window waiting for the user).
int runStampa(const QString &folder);

// The text of a PDF file as pdftotext reads it; empty when it is no PDF.
QString pdfText(const QString &path);
// The same in the order it was drawn, one printed object after the other,
// ligatures spelt out: the lines a value was wrapped onto come together.
QString pdfDrawnText(const QString &path);
