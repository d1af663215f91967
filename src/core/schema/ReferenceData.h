#pragma once

namespace db {
class SeedWriter;
}

// Writes the Italian reference rows of a new database: the regions, the
// provinces, the countries, and in Comuni the current municipalities, the
// foreign states (province "EE", with their "Z" cadastral codes) and the
// suppressed municipalities, whose names are marked. Throws db::Error when
// the shipped data cannot be read, so that no database is made without it.
void WriteReferenceData(db::SeedWriter &database);
