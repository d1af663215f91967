#pragma once

class QWidget;

// Builds the exam and work-plan forms in their start-up order and sets their global
// pointers; the data module (form_DB) must exist already. DeleteLabForms
// destroys them and sets the pointers back to null.
void CreateLabForms(QWidget *owner);
void DeleteLabForms();
