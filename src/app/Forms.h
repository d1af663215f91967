#pragma once

class ApplicationForms;

// Every form of the main program, in the order they are created; the first
// is the main window, the second the data module.
void CreateProgramForms(ApplicationForms &forms);
