#pragma once

namespace db {
class SeedWriter;
}

// The branches of the national catalogue of outpatient specialist services,
// under their numbers in that catalogue: the reference rows of `Branche`.
void SeedBranche(db::SeedWriter &database);
