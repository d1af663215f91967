#pragma once

#include "TestDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

#include <memory>

// A database with two small tables of our own, people and their
// categories, open in two datasets with their data sources, and a window
// to put controls on.
class FormFixture {
public:
    FormFixture();

    QString stored(const QString &sql) const { return database.scalar(sql); }
    void openPersons(const QString &sql = QStringLiteral("select * from ProvaPersone order by Id"));

    TestDatabase database;
    std::unique_ptr<db::Connection> connection;
    db::Dataset persons;
    db::Dataset categories;
    ui::DataSource personsSource{&persons};
    ui::DataSource categoriesSource{&categories};
};
