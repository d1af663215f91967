/*
 * Fills a fresh database with two tables, connects to it and leaves both datasets open for the
 * tests. openPersons can be called again later to show other rows in the same dataset.
 */
#include "FormFixture.h"

FormFixture::FormFixture()
{
    // The rows include awkward values on purpose: nulls, an empty note, a birth date that is not a
    // date and a Privacy of 7 where 0 or 1 is usual.
    database.exec(QStringLiteral(
        "create table ProvaCategorie (ID integer primary key autoincrement, Descrizione TEXT(50), Colore INTEGER);"
        "create table ProvaPersone (Id integer primary key autoincrement, Cognome TEXT(20), Nome TEXT(20),"
        " Categoria_ID INTEGER, DataNascita DATETIME, Privacy BOOLEAN not null default 0, Note LONGTEXT,"
        " Colore INTEGER, Foto BLOB, Sesso TEXT(1));"
        "insert into ProvaCategorie (Descrizione, Colore) values ('Alfa', 255), ('Beta', 65280), ('Gamma', 0);"
        "insert into ProvaPersone (Cognome, Nome, Categoria_ID, DataNascita, Privacy, Note, Colore, Sesso) values"
        " ('Rossi', 'Anna', 1, '1980-02-01 00:00:00', 1, 'prima', 255, 'F'),"
        " ('Bianchi', 'Bruno', 2, '1975-12-31 00:00:00', 0, '', 16777215, 'M'),"
        " ('Verdi', 'Carla', null, null, 0, null, 0, 'F'),"
        " ('Neri', 'Dario', 3, 'non è una data', 7, 'x', null, 'M');"));
    connection = database.connect();
    // Both datasets need their connection before they are opened below.
    persons.setConnection(connection.get());
    categories.setConnection(connection.get());
    openPersons();
    categories.SQL().Add(QStringLiteral("select * from ProvaCategorie order by Descrizione"));
    categories.Open();
}

void FormFixture::openPersons(const QString &sql)
{
    // Closed and cleared first, since Add would otherwise append the new query to the old one.
    persons.Close();
    persons.SQL().Clear();
    persons.SQL().Add(sql);
    persons.Open();
}
