/*
 * Defines the shared program state with its initial, empty values.
 */
#include "core/Globals.h"

bool ModalitaStorico = false;
QString WhereStorico;
QString HelpFilePath;
std::function<QStringList()> MainWindowPageCaptions;
