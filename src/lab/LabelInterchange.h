#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The text file the outside label program reads the patients of a work plan
// from, and the start of that program.

// One patient line of the file.
struct LabelPatient {
    QString numero;
    QString cognome;
    QString nome;
    QString codFiscale;
};

// The whole file: the header line "numero", "paziente", "codicebarre",
// "c.f.", then one line per patient (number, surname and name joined by a
// blank, fiscal code), every value followed by the separator exactly as
// stored (any length, also empty) and every line ended by CR LF. Nothing is
// quoted: the characters of a separator or a line break inside a value are
// written as blanks, so that the columns never shift. The bytes are the
// Windows-1252 code page the label program reads; a character that page
// lacks becomes one "?".
QByteArray LabelInterchangeBytes(const QList<LabelPatient> &patients, const QString &separator);

// The layout file the label program is started with, in the program folder.
QString LabelLayoutPath();
