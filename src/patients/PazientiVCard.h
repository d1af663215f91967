#pragma once

class QWidget;

namespace ui {
class DBGrid;
struct FileDialogOptions;
} // namespace ui

// The patient register's exchange with address books as vCard files.

// Writes the patients of the grid's selected rows, one card each, into the
// file the user chooses in `dialog` (".vcf" added to a name without an
// extension). The grid shows form_DB->TablePazienti; its current record
// ends on the last selected row.
void ExportPatientsVCard(QWidget *owner, ui::DBGrid &grid, const ui::FileDialogOptions &dialog);

// Reads every card of the file the user chooses in `dialog` into Pazienti. A card of
// a patient already in the register (by the key this program writes as
// UID, or by surname, name and birth date) is skipped or updated as the
// option AzioneImportazioneVCard says (0 ask, 1 skip, 2 update). A card
// that cannot be stored is skipped and named in one message at the end;
// the others are imported. The register is re-read unfiltered at the end.
void ImportPatientsVCard(QWidget *owner, const ui::FileDialogOptions &dialog);
