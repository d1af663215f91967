#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace ui {
class DBGrid;
}

// Per-workstation layouts of the list grids, kept in `griglie`: one row per
// workstation and grid key, with the user layout the grid shows and the
// default layout (the grid as the program designed it) the user can reset
// to. Each layout is three parallel lists, each entry followed by "|":
// field names, widths in pixels, titles.

// Stores the grid's columns, in display order, as the user layout, and as
// the default layout too when alsoDefaults is set or the row has none yet.
// A grid without columns writes nothing. A write the database refuses is
// thrown as db::Error, with the layouts dataset left as it was.
void SaveGridLayout(const QString &key, ui::DBGrid &grid, db::Dataset &layouts,
                    const QString &computer, bool alsoDefaults);

// Rebuilds the grid's columns from the user layout (the default layout with
// useDefaults). A missing row, a stored layout made for another number of
// designed columns, or lists that do not read (a width that is no number)
// are mended silently: the grid as it then stands becomes both layouts.
// With colourStock a column on the field "Giacenza" gets the stock colour.
void RestoreGridLayout(const QString &key, ui::DBGrid &grid, db::Dataset &layouts,
                       const QString &computer, bool colourStock, bool useDefaults);

// The grid popup's reset: the default layout back in the grid, stored as the
// user layout too.
void ResetGridLayout(const QString &key, ui::DBGrid &grid, db::Dataset &layouts, const QString &computer,
                     bool colourStock);

// The grid popup's "Elimina Colonna": the current column goes; the stored
// layout changes only when the layout is saved.
void RemoveGridColumn(ui::DBGrid &grid);

// The grids restored once at start-up. A form registers its grid under its
// key when it is built; RestoreStartupGridLayouts then restores, in the
// start-up order of the keys, every registered grid that still exists, so
// grids of forms that are not built are simply skipped. Only the keys of
// the start-up list are restored.
void RegisterStartupGrid(const QString &key, ui::DBGrid *grid);
void RestoreStartupGridLayouts(db::Dataset &layouts, const QString &computer);
